// The frame's fit in windows of every size, the pointer's way back to game
// pixels, and the window options that choose the size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/frame_fit.h"
#include "host/window_options.h"

namespace {

TEST(FrameFit, WholeScaleCentredOrIdentityForSmallWindows) {
    struct Case {
        int width, height;
        FrameFit fit;
    };
    const Case cases[] = {
        {800, 480, {1, 0, 0}},        // the plain window: drawn as it always was
        {1600, 960, {2, 0, 0}},       // --scale 2
        {1920, 1080, {2, 160, 60}},   // full screen on a 1080p monitor
        {2560, 1440, {3, 80, 0}},     // 1440p: 2400 x 1440
        {3840, 2160, {4, 320, 120}},  // 4K: 3200 x 1920
        {1024, 768, {1, 112, 144}},   // larger, but not twice the frame
        {1599, 959, {1, 399, 239}},   // one short of scale 2: odd border, extra pixel right and below
        {1600, 959, {1, 400, 239}},   // wide enough for 2 but not tall enough
        {2400, 961, {2, 400, 0}},
        {799, 480, {1, 0, 0}},        // smaller than the frame: top-left, unscaled
        {800, 479, {1, 0, 0}},
        {0, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        FrameFit fit = FitFrame(c.width, c.height);
        EXPECT_EQ(fit.scale, c.fit.scale);
        EXPECT_EQ(fit.left, c.fit.left);
        EXPECT_EQ(fit.top, c.fit.top);
        EXPECT_LE(fit.left + fit.Width(), std::max(c.width, kFrameWidth));
        EXPECT_LE(fit.top + fit.Height(), std::max(c.height, kFrameHeight));
    }
    EXPECT_TRUE(FitFrame(800, 480).Identity());
    EXPECT_TRUE(FitFrame(801, 480).Identity());  // the spare column is the window's own
    EXPECT_FALSE(FitFrame(802, 480).Identity());
}

TEST(FrameFit, PointerMapsBackThroughTheSameFit) {
    const FrameFit full = FitFrame(1920, 1080);  // scale 2 at (160, 60)
    struct Case {
        FrameFit fit;
        double x, y;
        int gameX, gameY;
    };
    const Case cases[] = {
        {FitFrame(800, 480), 0, 0, 0, 0},
        {FitFrame(800, 480), 799, 479, 799, 479},
        {FitFrame(1600, 960), 0, 0, 0, 0},
        {FitFrame(1600, 960), 1, 1, 0, 0},        // the four window pixels of game pixel (0, 0)
        {FitFrame(1600, 960), 2, 3, 1, 1},
        {FitFrame(1600, 960), 1599, 959, 799, 479},
        {FitFrame(1600, 960), 1599.9, 959.9, 799, 479},
        {full, 160, 60, 0, 0},                    // the frame's corners
        {full, 1759, 1019, 799, 479},
        {full, 1760, 1020, 800, 480},             // just past them: off the frame
        {full, 159, 59, -1, -1},                  // the border left and above: negative, not 0
        {full, 0, 0, -80, -30},
        {full, 1919, 1079, 879, 509},
        {FitFrame(2560, 1440), 80 + 3 * 400 + 2, 3 * 240 + 1, 400, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " at scale " + std::to_string(c.fit.scale));
        int gx = 0, gy = 0;
        WindowToGame(c.fit, c.x, c.y, &gx, &gy);
        EXPECT_EQ(gx, c.gameX);
        EXPECT_EQ(gy, c.gameY);
    }
    // Both directions agree on every block of a scaled frame.
    for (int s : {1, 2, 3}) {
        FrameFit fit = FitFrame(800 * s + 37, 480 * s + 11);
        for (int x : {0, 1, 399, 799})
            for (int y : {0, 240, 479}) {
                int wx = 0, wy = 0, gx = 0, gy = 0;
                GameToWindow(fit, x, y, &wx, &wy);
                for (int dx : {0, s - 1}) {
                    WindowToGame(fit, wx + dx, wy + dx, &gx, &gy);
                    EXPECT_EQ(gx, x);
                    EXPECT_EQ(gy, y);
                }
            }
    }
}

// Runs the option reader over [args] (after the program's name).
bool Parse(std::vector<std::string> args, WindowOptions* options, std::string* error) {
    std::vector<char*> argv{const_cast<char*>("gravenhull")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return ParseWindowOptions(static_cast<int>(argv.size()) - 1, argv.data(), options, error);
}

TEST(WindowOptions, ScaleAndFullScreenAreReadBadScalesRefused) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int scale;
        bool fullscreen;
    };
    const Case cases[] = {
        {{}, true, 0, false},
        {{"--scale", "2"}, true, 2, false},
        {{"--scale=3"}, true, 3, false},
        {{"--fullscreen"}, true, 0, true},
        {{"--fullscreen", "--scale", "1"}, true, 1, true},
        {{"--other", "x"}, true, 0, false},  // not ours: left alone
        {{"--scale", "0"}, false, 0, false},
        {{"--scale", "-2"}, false, 0, false},
        {{"--scale", "1.5"}, false, 0, false},
        {{"--scale", "two"}, false, 0, false},
        {{"--scale", ""}, false, 0, false},
        {{"--scale="}, false, 0, false},
        {{"--scale"}, false, 0, false},
        {{"--scale", "99999999999"}, false, 0, false},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        WindowOptions options;
        std::string error;
        EXPECT_EQ(Parse(c.args, &options, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(options.scale, c.scale);
            EXPECT_EQ(options.fullscreen, c.fullscreen);
        } else {
            EXPECT_NE(error.find("--scale takes a whole number of 1 or more"), std::string::npos) << error;
        }
    }
}

TEST(WindowOptions, ScaleFollowsTheMonitorAndGivesWayToTheWorkArea) {
    struct Case {
        int asked;
        float contentScale;
        int workWidth, workHeight;
        int scale;
        bool lowered;
    };
    const Case cases[] = {
        {0, 1, 1920, 1050, 1, false},    // an ordinary screen: the plain 800 x 480 window
        {0, 2, 3840, 2100, 2, false},    // 4K laptop at 200 %
        {0, 1.5f, 2560, 1400, 1, false}, // rounded down
        {0, 0.5f, 1920, 1050, 1, false}, // never below 1
        {0, 3, 1920, 1050, 2, false},    // the monitor's wish gives way quietly
        {2, 1, 1920, 1050, 2, false},
        {3, 1, 1920, 1050, 2, true},     // asked for: said so
        {2, 1, 1600, 959, 1, true},      // one row short
        {3, 1, 2560, 1400, 2, true},
        {2, 1, 700, 400, 1, true},       // a desktop smaller than the frame still gets 1
        {1, 2, 3840, 2100, 1, false},    // asked for 1 on a HiDPI monitor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + " on " + std::to_string(c.workWidth) + " x " +
                     std::to_string(c.workHeight));
        WindowOptions options;
        options.scale = c.asked;
        bool lowered = false;
        EXPECT_EQ(ChooseScale(options, c.contentScale, c.workWidth, c.workHeight, &lowered), c.scale);
        EXPECT_EQ(lowered, c.lowered);
    }
}

}  // namespace
