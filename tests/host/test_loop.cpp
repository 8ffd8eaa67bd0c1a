// The host's main loop against the scripted window: the update schedule and
// its catch-up limit, suspension on iconify, focus changes, event-driven
// mode, the hand-over from timed to event-driven mode, what input the
// updates see, and frames captured from the real OpenGL context.
#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "host/keycodes.h"
#include "tests/host/test_loop_app.h"

using looptest::LoopTest;

namespace {

constexpr double kPeriod = 1.0 / 60;
// The schedule is compared in single precision, so an update may come a
// float's rounding step early or late.
constexpr double kSlack = 1e-4;

}  // namespace

TEST_F(LoopTest, SixtyUpdatesASecondEachFollowedByOneRender) {
    rec.onCreate = [&] { app->SetUpdateRate(60); };
    win.CloseAfterUpdates(60);
    Run();

    EXPECT_EQ(rec.log, "CR" + Times("UR", 60));
    ASSERT_EQ(rec.updateTimes.size(), 60u);
    for (int k = 0; k < 60; ++k) EXPECT_NEAR(rec.updateTimes[k], (k + 1) * kPeriod, kSlack) << "update " << k + 1;
    // The time between updates was spent asleep, not polling.
    EXPECT_NEAR(win.SleptSeconds(), 1.0, kSlack);
    EXPECT_EQ(win.Polls(), 60);
}

TEST_F(LoopTest, StallRunsSevenUpdatesThenDropsTheBacklog) {
    rec.onCreate = [&] { app->SetUpdateRate(60); };
    bool stalled = false;
    rec.onRender = [&] {
        if (rec.updateTimes.size() == 10 && !stalled) {
            stalled = true;
            win.Advance(1.0);  // this frame took a whole second
            win.KeyPress(KEY_SPACE);
        }
    };
    std::vector<std::pair<Int, Int>> space;  // (KeyHit, KeyDown) per update
    rec.onUpdate = [&] { space.emplace_back(app->input->KeyHit(32), app->input->KeyDown(32)); };
    win.CloseAfterUpdates(10 + 7 + 30);
    Run();

    EXPECT_EQ(rec.log, "CR" + Times("UR", 10) + Times("U", 7) + "R" + Times("UR", 30));
    // The schedule restarts at the end of the batch: the next update is due
    // at once, then one period apart; the skipped second is never made up.
    double stallEnd = 10 * kPeriod + 1.0;
    EXPECT_NEAR(rec.updateTimes[16], stallEnd, kSlack);
    EXPECT_NEAR(rec.updateTimes[17], stallEnd, kSlack);
    EXPECT_NEAR(rec.updateTimes[18], stallEnd + kPeriod, kSlack);
    EXPECT_NEAR(win.Time(), stallEnd + 29 * kPeriod, kSlack);
    // A key pressed during the stall is one hit for the first update of the
    // batch only; the others see it held.
    EXPECT_EQ(space[10], std::make_pair(1, 1));
    for (int k = 11; k < 17; ++k) EXPECT_EQ(space[k], std::make_pair(0, 1)) << "update " << k + 1;
}

TEST_F(LoopTest, IconifySuspendsOnceAndFocusAfterRestoreResumesOnce) {
    rec.onCreate = [&] { app->SetUpdateRate(60); };
    win.AtUpdate(30, [&] { win.Iconify(); });
    win.At(5.0, [&] { win.Restore(); });  // back on screen but not focused
    win.At(6.0, [&] { win.Focus(); });
    win.CloseAfterUpdates(40);
    Run();

    // The pass that delivers the iconify still runs its update and frame;
    // nothing runs from the suspend until the window is focused again.
    EXPECT_EQ(rec.log, "CR" + Times("UR", 31) + "SE" + Times("UR", 9));
    EXPECT_EQ(rec.audioSuspends, 1);
    EXPECT_EQ(rec.audioResumes, 1);
    EXPECT_EQ(app->updateRate, 60);
    // Timing restarts at the resume: the first update is one period later.
    EXPECT_NEAR(rec.updateTimes[31], 6.0 + kPeriod, kSlack);
    // The loop blocked in the event wait while suspended instead of sleeping.
    EXPECT_NEAR(win.SleptSeconds(), 40 * kPeriod, 10 * kSlack);
}

TEST_F(LoopTest, LosingFocusWithoutIconifyKeepsUpdating) {
    rec.onCreate = [&] { app->SetUpdateRate(60); };
    win.AtUpdate(10, [&] { win.Unfocus(); });
    win.CloseAfterUpdates(30);
    Run();

    EXPECT_EQ(rec.log, "CR" + Times("UR", 30));
    EXPECT_NEAR(rec.updateTimes.back(), 30 * kPeriod, kSlack);
}

TEST_F(LoopTest, RateZeroInsideAnUpdateEndsTheBatchAndSwitchesToEventMode) {
    rec.onCreate = [&] { app->SetUpdateRate(60); };
    rec.onUpdate = [&] {
        if (rec.updateTimes.size() == 5) {
            app->SetUpdateRate(0);
            win.Advance(0.5);  // a backlog that would otherwise be caught up
        }
    };
    win.At(10.0, [&] { win.KeyPress(KEY_A); });
    Run();

    // The batch ends at once but its frame renders; then one frame at the
    // start of event mode and one after the key; the used-up script closes.
    EXPECT_EQ(rec.log, "CR" + Times("UR", 5) + "RR");
    EXPECT_EQ(app->input->KeyDown(65), 1);
    EXPECT_EQ(win.Time(), 10.0);
    EXPECT_NEAR(win.SleptSeconds(), 5 * kPeriod, kSlack);
}

TEST_F(LoopTest, EventModeRendersPerBatchOfEventsAndNeverUpdates) {
    win.At(1.0, [&] {
        win.Press(0);
        win.Release(0);
    });
    win.At(2.0, [&] { win.KeyPress(KEY_B); });
    Run();

    // First frame, the frame before the first wait, then one per batch.
    EXPECT_EQ(rec.log, "CRRRR");
    EXPECT_EQ(win.Waits(), 3);
    EXPECT_EQ(win.Sleeps(), 0);
    // Without updates nothing clears the hits.
    EXPECT_EQ(app->input->KeyHit(1), 1);
    EXPECT_EQ(app->input->KeyHit(66), 1);
}

TEST_F(LoopTest, UpdatesSeeInputDeliveredBeforeThemAndHitsLastOneUpdate) {
    rec.onCreate = [&] { app->SetUpdateRate(60); };
    struct Seen {
        Int down, hit;
        Float x, y;
    };
    std::vector<Seen> seen;
    rec.onUpdate = [&] {
        vivaInput* in = app->input;
        seen.push_back({in->KeyDown(1), in->KeyHit(1), in->MouseX(), in->MouseY()});
    };
    win.AtUpdate(3, [&] { win.Click(100, 50); });
    win.CloseAfterUpdates(6);
    Run();

    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[2].down + seen[2].hit, 0);
    EXPECT_EQ(seen[3].down, 1);
    EXPECT_EQ(seen[3].hit, 1);
    EXPECT_EQ(seen[3].x, 100);
    EXPECT_EQ(seen[3].y, 50);
    EXPECT_EQ(seen[4].down, 0);  // released before update 5; the hit is gone
    EXPECT_EQ(seen[4].hit, 0);
}

TEST_F(LoopTest, HostAndDevicesSurviveCollectionsBetweenCallbacks) {
    rec.onCreate = [&] { app->SetUpdateRate(60); };
    rec.onUpdate = [] {
        for (int i = 0; i < 1000; ++i) new Object();  // garbage for every step
    };
    win.CloseAfterUpdates(20);
    Run();
    app = nullptr;
    gc_collect_all();
    vivaApp* host = hostApp;
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->graphics->Width(), 800);
    EXPECT_EQ(host->input->KeyDown(1), 0);
    EXPECT_EQ(rec.log, "CR" + Times("UR", 20));
}

TEST(LoopDeathTest, WindowWithoutSizeAbortsAtStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ScriptedWindow win;  // never opened: size 0 x 0
            SetWindowSystem(&win);
            looptest::Record rec;
            (new looptest::RecordingApp(&rec))->Run();
        },
        "");
}

TEST_F(LoopTest, FramesRenderIntoARealContextAndCaptureToPng) {
    ASSERT_TRUE(win.HasContext()) << "no display: run the tests under xvfb-run";
    std::string path = std::string(GRAVENHULL_BINARY_DIR) + "/loop_capture.png";
    std::remove(path.c_str());
    rec.onCreate = [&] { app->SetUpdateRate(60); };
    rec.onRender = [&] {
        // Orange in the bottom-left quarter on blue, to see the orientation.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 400, 240);  // OpenGL's origin is bottom-left
        glClearColor(1, 0.5f, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    win.CaptureFrame(3, path);
    win.CloseAfterUpdates(3);
    Run();

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << path;
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 480);
    const unsigned char* bottom = pixels + (400 * 800 + 100) * 3;   // bottom left
    const unsigned char* top = pixels + (100 * 800 + 100) * 3;  // top left
    EXPECT_EQ(bottom[0], 255);
    EXPECT_NEAR(bottom[1], 128, 1);
    EXPECT_EQ(bottom[2], 0);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[2], 255);
    stbi_image_free(pixels);
}
