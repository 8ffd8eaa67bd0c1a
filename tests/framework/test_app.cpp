// The application framework: FixDataPath, what creating an App wires up,
// the callbacks as the game sees them (drawing only inside OnRender), the
// update rate, the clock and loading text from the data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/app.h"
#include "framework/audio.h"
#include "framework/graphics.h"
#include "framework/input.h"
#include "host/keycodes.h"
#include "host/scripted_window.h"

namespace fs = std::filesystem;

namespace {

/// What the game's App saw.
struct Seen {
    // One letter per callback in call order: C create, U update, R render, S suspend, E resume;
    // the callbacks test compares the whole string.
    std::string log;
    // One entry per update or per render, so each vector's length is also a count of those calls.
    std::vector<bool> renderTargetInUpdate, renderTargetInRender;
    std::vector<Int> millis;
    // Sum of KeyHit(KEY_W) over every update; a single tap is expected to count in exactly one of
    // them.
    Int hitsOfW = 0;
};

class GameApp : public App {
public:
    explicit GameApp(Seen* seen) : seen_(seen) {}
    Int OnCreate() override {
        seen_->log += 'C';
        SetUpdateRate(60);
        return 0;
    }
    Int OnUpdate() override {
        seen_->log += 'U';
        // True here would mean a render target was open during an update; the test expects none.
        seen_->renderTargetInUpdate.push_back(renderDevice.get() != nullptr);
        seen_->millis.push_back(MilliSecs());
        seen_->hitsOfW += KeyHit(KEY_W);
        return 0;
    }
    Int OnRender() override {
        seen_->log += 'R';
        // Inside OnRender the open target must be the module's graphicsDevice.
        seen_->renderTargetInRender.push_back(renderDevice.get() == graphicsDevice.get());
        return 0;
    }
    // The comma expression appends the letter, then yields 0 as the return value.
    Int OnSuspend() override { return seen_->log += 'S', 0; }
    Int OnResume() override { return seen_->log += 'E', 0; }

private:
    Seen* seen_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowSystem(&win);
        ASSERT_TRUE(win.Init());
        ASSERT_TRUE(win.OpenWindow(800, 480));
    }
    void TearDown() override {
        win.Terminate();
        SetWindowSystem(nullptr);
        // Clears every global that creating an App fills in, so the next test again starts with
        // device null, as the creation test checks first.
        device = nullptr;
        hostApp = nullptr;
        runHook = nullptr;
    }

    ScriptedWindow win;
    Seen seen;
};

}  // namespace

TEST(FixDataPath, RelativePathsGoToTheDataFolder) {
    // Kept as is: paths starting with "./" or "/", and paths whose first "/" sits right after a
    // ":/"; everything else, even "" and "../", gets the data prefix.
    struct Case {
        const char* path;
        const char* fixed;
    } cases[] = {
        {"images/menu.png", "zolvan://data/images/menu.png"},
        {"zolvan://internal/x", "zolvan://internal/x"},
        {"C:/x", "C:/x"},          // ":/" at 1, first "/" at 2: a URL
        {"./x", "./x"},
        {"/x", "/x"},
        {"a:b/c", "zolvan://data/a:b/c"},              // no ":/"
        {"x:y/z:/w", "zolvan://data/x:y/z:/w"},        // first "/" not right behind ":/"
        {"", "zolvan://data/"},
        {"../up.txt", "zolvan://data/../up.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(FixDataPath(String(c.path)), String(c.fixed)) << c.path;
}

TEST_F(AppTest, CreatingTheAppCreatesTheHostAndHandsOutItsDevices) {
    EXPECT_EQ(device.get(), nullptr);
    Global<App*> app = new App();
    ASSERT_NE(device.get(), nullptr);
    EXPECT_EQ(device->app.get(), app.get());
    EXPECT_EQ(static_cast<vivaApp*>(device.get()), hostApp.get());
    EXPECT_EQ(graphicsDevice.get(), device->graphics.get());
    EXPECT_EQ(inputDevice.get(), device->input.get());
    EXPECT_EQ(audioDevice.get(), device->audio.get());
    EXPECT_NE(runHook, nullptr);
    // updateRate stays 0 until SetUpdateRate is called, which a plain App has not done here.
    EXPECT_EQ(device->updateRate, 0);
    gc_collect_all();  // the globals keep the app and its devices
    EXPECT_EQ(device->app.get(), app.get());
    EXPECT_EQ(inputDevice->KeyDown(1), 0);
}

TEST_F(AppTest, CallbacksReachTheGameAndDrawingWorksOnlyInsideRender) {
    // Not held in a variable: the host device keeps it as device->app.
    new GameApp(&seen);
    win.AtUpdate(2, [&] { win.TapKey(KEY_W); });
    win.AtUpdate(5, [&] { win.Iconify(); });
    win.At(3.0, [&] {
        win.Restore();
        win.Focus();
    });
    win.CloseAfterUpdates(8);
    runHook();

    // Creation is followed by a render before any update, each update by a render, and iconify
    // then restore give S and E with nothing between them; 8 updates in all.
    EXPECT_EQ(seen.log, "CRURURURURURURSEURUR");
    EXPECT_EQ(device->updateRate, 60);
    EXPECT_EQ(static_cast<vivaApp*>(device.get())->updateRate, 60);
    for (bool inUpdate : seen.renderTargetInUpdate) EXPECT_FALSE(inUpdate);
    for (bool inRender : seen.renderTargetInRender) EXPECT_TRUE(inRender);
    EXPECT_EQ(renderDevice.get(), nullptr);
    EXPECT_EQ(seen.hitsOfW, 1);
    // The clock in whole milliseconds: update 1 at 1/60 s, the first after
    // the resume at 3 s + 1/60 s.
    ASSERT_EQ(seen.millis.size(), 8u);
    // Truncated, not rounded: 16.67 ms reads 16.
    EXPECT_EQ(seen.millis[0], 16);
    EXPECT_EQ(seen.millis[6], 3016);
}

TEST_F(AppTest, MilliSecsTruncatesTheTimer) {
    new App();
    struct Case {
        double advance;
        Int total;
    } cases[] = {{0, 0}, {0.0169, 16}, {1.2176, 1234}, {58.7654, 59999}};
    for (const Case& c : cases) {
        win.Advance(c.advance);
        EXPECT_EQ(MilliSecs(), c.total) << "at " << win.Time();
    }
}

TEST_F(AppTest, LoadStringReadsFromTheDataFolder) {
    fs::path old = fs::current_path();
    // A fresh directory per process id becomes the working directory, so "data/" resolves into it;
    // the old one is restored before any expectation runs.
    fs::path dir = fs::temp_directory_path() / ("gravenhull_app_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "missions");
    fs::current_path(dir);
    std::ofstream("data/missions/1.txt") << "mission one";
    std::ofstream("beside.txt") << "beside";
    new App();

    ::testing::internal::CaptureStdout();
    // Stdout is captured around the loads to show that a missing file prints nothing here, unlike
    // LoadImage, which prints the path it tried.
    String mission = LoadString(String("missions/1.txt"));
    // A "./" path is read relative to the working directory, not from data/.
    String beside = LoadString(String("./beside.txt"));
    String missing = LoadString(String("missions/9.txt"));
    std::string out = ::testing::internal::GetCapturedStdout();
    fs::current_path(old);
    fs::remove_all(dir);

    EXPECT_EQ(mission, String("mission one"));
    EXPECT_EQ(beside, String("beside"));
    EXPECT_EQ(missing.Length(), 0);
    EXPECT_EQ(out, "") << "a missing data file is not reported here";
}
