// The real game in a window larger than its frame: opened with --scale 2 and
// switched to full screen on a 1080p desktop. The picture must be the plain
// 800 x 480 frame with every pixel drawn as a sharp 2 x 2 block, centred on
// black, and the mouse must land on what is drawn under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/menus.h"
#include "tests/game/harness.h"

namespace {

constexpr int kArcadeX = 80, kArcadeY = 124;  // the Arcade button's centre, in game pixels

Int arcadeAsked = 0;
GameState* ProbeArcade() {
    ++arcadeAsked;
    return new GameState();
}

/// The last frame's pixels, row by row from the top.
std::vector<std::uint32_t> Frame(const Harness& h) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < h.FrameHeight(); ++y)
        for (int x = 0; x < h.FrameWidth(); ++x) pixels.push_back(h.Pixel(x, y));
    return pixels;
}

/// How many game pixels of [plain] (800 x 480) differ from the [scale]
/// times larger picture in [big] at ([left], [top]), or have a block that
/// is not one colour.
int DifferingBlocks(const std::vector<std::uint32_t>& plain, const Harness& big, int scale, int left, int top) {
    int differing = 0;
    for (int y = 0; y < Harness::kHeight; ++y)
        for (int x = 0; x < Harness::kWidth; ++x) {
            std::uint32_t want = plain[static_cast<size_t>(y) * Harness::kWidth + x];
            bool same = true;
            for (int dy = 0; dy < scale && same; ++dy)
                for (int dx = 0; dx < scale && same; ++dx)
                    same = big.Pixel(left + x * scale + dx, top + y * scale + dy) == want;
            differing += !same;
        }
    return differing;
}

class WindowScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        newArcadeBattle = ProbeArcade;
        arcadeAsked = 0;
        h.Window().SetDesktopSize(1920, 1080);
    }
    /// Runs through the first fade-in and one more update.
    void SettleOnLevelSelect() { h.RunUpdates(2 * kFadeUpdates + 1); }
    Harness h;
};

TEST_F(WindowScaleTest, ScaleTwoDrawsEveryGamePixelAsABlockAndClicksLandWhereDrawn) {
    h.SetArguments({"--scale", "2"});
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(h.Window().OpenedWidth(), 1600);
    EXPECT_EQ(h.Window().OpenedHeight(), 960);
    EXPECT_EQ(h.Window().WindowX(), 160);
    EXPECT_EQ(h.Window().WindowY(), 60);
    SettleOnLevelSelect();
    ASSERT_TRUE(h.HasFrames());
    ASSERT_EQ(h.FrameWidth(), 1600);
    h.Capture("scale2_level_select.png");

    // Halved, the picture is a frame of the game: every 2 x 2 block is one
    // colour (no blur), and the frame is not black.
    std::vector<std::uint32_t> halved;
    for (int y = 0; y < Harness::kHeight; ++y)
        for (int x = 0; x < Harness::kWidth; ++x) halved.push_back(h.Pixel(2 * x, 2 * y));
    EXPECT_EQ(DifferingBlocks(halved, h, 2, 0, 0), 0);
    EXPECT_GT(std::count_if(halved.begin(), halved.end(), [](std::uint32_t c) { return c != 0; }), 100000);

    // The mouse is read in game pixels: a click on the doubled position of
    // Arcade presses Arcade.
    h.Click(2 * kArcadeX, 2 * kArcadeY);
    EXPECT_EQ(arcadeAsked, 1);
}

TEST_F(WindowScaleTest, FullScreenShowsTheSameFrameDoubledCentredOnBlackAndBack) {
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(h.Window().OpenedWidth(), 800);  // the plain window by default
    SettleOnLevelSelect();
    ASSERT_TRUE(h.HasFrames());
    ASSERT_EQ(h.FrameWidth(), 800);
    const std::vector<std::uint32_t> plain = Frame(h);

    h.Window().SetFullscreen(true);
    h.RunUpdates(1);
    ASSERT_EQ(h.FrameWidth(), 1920);
    ASSERT_EQ(h.FrameHeight(), 1080);
    h.Capture("fullscreen_level_select.png");
    // Scale 2 is the largest that fits 1080 rows: 1600 x 960 at (160, 60).
    EXPECT_EQ(DifferingBlocks(plain, h, 2, 160, 60), 0);
    int border = 0;
    for (int y = 0; y < 1080; y += 3)
        for (int x = 0; x < 1920; x += 3) {
            bool inside = x >= 160 && x < 1760 && y >= 60 && y < 1020;
            border += !inside && h.Pixel(x, y) != 0;
        }
    EXPECT_EQ(border, 0) << "the border around the frame is black";

    // A click on the border is on nothing; one on the doubled, shifted
    // Arcade button presses it.
    h.Click(100, 300);
    EXPECT_EQ(arcadeAsked, 0);
    h.RunUpdates(2);
    h.Click(160 + 2 * kArcadeX, 60 + 2 * kArcadeY);
    EXPECT_EQ(arcadeAsked, 1);

    h.Window().SetFullscreen(false);
    h.RunUpdates(1);
    EXPECT_EQ(h.FrameWidth(), 800);
    EXPECT_EQ(h.FrameHeight(), 480);
}

}  // namespace
