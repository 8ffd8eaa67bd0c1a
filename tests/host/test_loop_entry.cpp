// The program entry against the scripted window: start-up failures and their
// lines, the window's place and title, the three audio failures, the guard
// around the runtime and the orderly shut-down.
#include <string>
#include <vector>

#include "host/entry.h"
#include "tests/host/test_loop_app.h"

namespace {

// A pretend OpenAL that fails at a chosen step and counts the releases.
struct FakeAl {
    // Each fake checks its own step number, so one value fails exactly one step and lets the steps
    // before it succeed; 0 matches none of them.
    int failAt = 0;  // 0 none, 1 open device, 2 create context, 3 make current
    int contextsDestroyed = 0, devicesClosed = 0;
    // Only the addresses of these two bytes are used, as the device and context handles the fakes
    // hand out.
    char device, context;
};
// The fakes are plain functions stored in alcCalls and cannot capture anything, so their state
// lives in this global, reset in SetUp and per case.
FakeAl fakeAl;

ALCdevice* FakeOpen(const ALCchar*) {
    return fakeAl.failAt == 1 ? nullptr : reinterpret_cast<ALCdevice*>(&fakeAl.device);
}
ALCcontext* FakeCreate(ALCdevice*, const ALCint*) {
    return fakeAl.failAt == 2 ? nullptr : reinterpret_cast<ALCcontext*>(&fakeAl.context);
}
// Only a non-null context can fail here; a call with null returns ALC_TRUE even when failAt is 3.
ALCboolean FakeMakeCurrent(ALCcontext* context) { return context && fakeAl.failAt == 3 ? ALC_FALSE : ALC_TRUE; }
void FakeDestroy(ALCcontext*) { ++fakeAl.contextsDestroyed; }
ALCboolean FakeClose(ALCdevice*) { return ++fakeAl.devicesClosed, ALC_TRUE; }

// CreateApp is passed to zolvan_main as a plain function pointer, so it reaches the fixture's
// Record through this global, set in SetUp.
looptest::Record* record = nullptr;
int appsCreated = 0;

void CreateApp() {
    // Counted so that failure cases can show the entry stopped before it created the app.
    ++appsCreated;
    new looptest::RecordingApp(record);
}

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeAl = FakeAl();
        // The real calls are kept and put back in TearDown, so later tests do not run against
        // these fakes.
        saved = alcCalls;
        alcCalls = {FakeOpen, FakeCreate, FakeMakeCurrent, FakeDestroy, FakeClose};
        record = &rec;
        appsCreated = 0;
        // A rate of 60 makes updates run, and closing after 3 updates gives the log "CRURURUR":
        // create, first frame, then three update-frame pairs.
        rec.onCreate = [] { hostApp->SetUpdateRate(60); };
        win.CloseAfterUpdates(3);
        // Cases that build their own ScriptedWindow install it over this one.
        SetWindowSystem(&win);
    }
    void TearDown() override {
        alcCalls = saved;
        SetWindowSystem(nullptr);
        hostApp = nullptr;
        runHook = nullptr;
    }
    /// Runs the entry with [args] after the program's name; returns its
    /// status and leaves its output in [out] and [err].
    int Main(void (*create)() = CreateApp, std::vector<std::string> args = {}) {
        // Static, so the pointer put into argv_ stays valid after Main returns.
        static char name[] = "gravenhull";
        // The entry keeps the vector for the runtime: it outlives the call.
        args_ = std::move(args);
        // argv_ ends with a null entry like a C main's, and argc leaves it out: for {"--scale",
        // "2"} argv_ has 4 entries and argc is 3.
        argv_ = {name};
        for (std::string& a : args_) argv_.push_back(a.data());
        argv_.push_back(nullptr);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int status = zolvan_main(static_cast<int>(argv_.size()) - 1, argv_.data(), create);
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return status;
    }

    ScriptedWindow win;
    looptest::Record rec;
    AlcCalls saved;
    std::string out, err;
    std::vector<std::string> args_;
    // hostArgv still points into this vector after Main returns, which is when OrderlyRun reads
    // hostArgv[0].
    std::vector<char*> argv_;
};

}  // namespace

TEST_F(EntryTest, WindowFailuresEndWithStatusMinusOneBeforeTheApp) {
    struct Case {
        bool failInit, failOpen;
        const char* line;
    } cases[] = {{true, false, "glfwInit failed\n"}, {false, true, "glfwOpenWindow failed\n"}};
    // Every case sets both flags, so the flag from the case before is cleared on the same window.
    for (const Case& c : cases) {
        win.FailInit(c.failInit);
        win.FailOpen(c.failOpen);
        EXPECT_EQ(Main(), -1);
        EXPECT_EQ(out, c.line);
        EXPECT_EQ(appsCreated, 0);
        EXPECT_EQ(fakeAl.devicesClosed, 0) << "audio opened before the window";
    }
}

TEST_F(EntryTest, OrderlyRunCentresTitlesRunsAndShutsDown) {
    EXPECT_EQ(Main(), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(win.OpenedWidth(), 800);
    EXPECT_EQ(win.OpenedHeight(), 480);
    // With no SetDesktopSize the scripted desktop is 1024 x 768, so the window is placed at 112,
    // 144.
    EXPECT_EQ(win.WindowX(), (1024 - 800) / 2);
    EXPECT_EQ(win.WindowY(), (768 - 480) / 2);
    EXPECT_EQ(win.Title(), "GravenHull");
    EXPECT_EQ(rec.log, "CRURURUR");
    EXPECT_EQ(hostArgc, 1);
    EXPECT_STREQ(hostArgv[0], "gravenhull");
    EXPECT_EQ(fakeAl.contextsDestroyed, 1);
    EXPECT_EQ(fakeAl.devicesClosed, 1);
    EXPECT_FALSE(win.Initialised()) << "the window library was not released";
    EXPECT_EQ(openalDevice, nullptr);
}

// The window is larger than the desktop: (640 - 800) / 2 is -80, and (399 - 480) / 2 is -40
// because C++ integer division truncates rather than rounding down to -41.
TEST_F(EntryTest, SmallDesktopGivesNegativePositionTruncatedTowardZero) {
    win.SetDesktopSize(640, 399);
    EXPECT_EQ(Main(), 0);
    EXPECT_EQ(win.WindowX(), -80);
    EXPECT_EQ(win.WindowY(), -40);  // -81 / 2
}

// Traced from the rows: scale 2 on 1920 x 1080 gives 1600 x 960 at ((1920 - 1600) / 2, (1080 -
// 960) / 2) = (160, 60). Scale 3 needs 2400 x 1440, which does not fit the 1920 x 1040 work area,
// so it falls back to scale 2. Rows with status 2 open nothing, so their size is 0 x 0.
TEST_F(EntryTest, WindowOptionsSizeCentreAndRefuseBeforeAnythingOpens) {
    struct Case {
        std::vector<std::string> args;
        int desktopW, desktopH, workW, workH;
        float contentScale;
        int status, width, height, x, y;
        bool fullscreen;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--scale", "2"}, 1920, 1080, 1920, 1040, 1, 0, 1600, 960, 160, 60, false, "", ""},
        {{}, 3840, 2160, 3840, 2100, 2, 0, 1600, 960, 1120, 600, false, "", ""},  // HiDPI: the monitor's scale
        {{"--scale", "1"}, 3840, 2160, 3840, 2100, 2, 0, 800, 480, 1520, 840, false, "", ""},
        {{"--scale", "3"}, 1920, 1080, 1920, 1040, 1, 0, 1600, 960, 160, 60, false,
         "Scale 3 does not fit the desktop's 1920 x 1040; using scale 2\n", ""},
        {{"--fullscreen"}, 1920, 1080, 1920, 1080, 1, 0, 800, 480, 560, 300, true, "", ""},
        {{"--scale", "0"}, 1920, 1080, 1920, 1080, 1, 2, 0, 0, 0, 0, false, "",
         "gravenhull: --scale takes a whole number of 1 or more, not '0'\n"},
        {{"--scale", "1.5"}, 1920, 1080, 1920, 1080, 1, 2, 0, 0, 0, 0, false, "",
         "gravenhull: --scale takes a whole number of 1 or more, not '1.5'\n"},
        {{"--scale"}, 1920, 1080, 1920, 1080, 1, 2, 0, 0, 0, 0, false, "",
         "gravenhull: --scale takes a whole number of 1 or more\n"},
    };
    for (const Case& c : cases) {
        std::string name = c.args.empty() ? "no option" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        SCOPED_TRACE(name);
        // devicesClosed is checked for each case, so the counts start again here.
        fakeAl = FakeAl();
        // Each case gets a fresh window, so its desktop, work area, scale and open state do not
        // carry over from the case before.
        ScriptedWindow w;
        w.SetDesktopSize(c.desktopW, c.desktopH);
        w.SetWorkArea(c.workW, c.workH);
        w.SetContentScale(c.contentScale);
        w.CloseAfterUpdates(1);
        SetWindowSystem(&w);
        EXPECT_EQ(Main(CreateApp, c.args), c.status);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(w.OpenedWidth(), c.width);
        EXPECT_EQ(w.OpenedHeight(), c.height);
        // A refused option must end the run before the app or audio start, so there is no position
        // to check.
        if (c.status != 0) {
            EXPECT_EQ(appsCreated, 0);
            EXPECT_EQ(fakeAl.devicesClosed, 0);
            continue;
        }
        EXPECT_EQ(w.WindowX(), c.x);
        EXPECT_EQ(w.WindowY(), c.y);
        EXPECT_EQ(w.IsFullscreen(), c.fullscreen);
        // A successful case creates an app, so the count is cleared for the refused cases that
        // follow.
        appsCreated = 0;
    }
}

// The releases follow what was opened: a failed open leaves nothing to release, a failed create
// leaves only the device to close, and a failed make-current leaves both the context and the
// device.
TEST_F(EntryTest, OnlyTheFirstFailingAudioStepIsReportedAndTheGameStillRuns) {
    struct Case {
        int failAt;
        const char* out;
        int destroyed, closed;
    } cases[] = {
        {1, "alcOpenDevice failed\n", 0, 0},
        {2, "alcCreateContext failed\n", 0, 1},
        {3, "alcMakeContextCurrent failed\n", 1, 1},
    };
    for (const Case& c : cases) {
        fakeAl = FakeAl();
        fakeAl.failAt = c.failAt;
        // rec keeps its log across cases, and the previous run used up the close script, so both
        // are reset before each run.
        rec.log.clear();
        win.CloseAfterUpdates(3);
        EXPECT_EQ(Main(), 0) << "fail at " << c.failAt;
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(rec.log, "CRURURUR") << "fail at " << c.failAt;
        EXPECT_EQ(fakeAl.contextsDestroyed, c.destroyed) << "fail at " << c.failAt;
        EXPECT_EQ(fakeAl.devicesClosed, c.closed) << "fail at " << c.failAt;
    }
}

// A thrown ThrowableObject pointer prints the runtime-error line, while a thrown C string prints
// nothing. In every case the status is 0, audio is closed and the window library is released.
TEST_F(EntryTest, GuardReportsUncaughtExceptionsAndStillShutsDown) {
    struct Case {
        const char* name;
        void (*create)();
        std::function<void()> onUpdate;
        const char* out;
    } cases[] = {
        {"exception from start-up", [] { throw new ThrowableObject(); }, nullptr,
         "Zolvan Runtime Error : Uncaught Zolvan Exception\n"},
        {"C string from start-up", [] { throw "stop"; }, nullptr, ""},
        {"exception from an update", CreateApp, [] { throw new ThrowableObject(); },
         "Zolvan Runtime Error : Uncaught Zolvan Exception\n"},
        {"C string from an update", CreateApp, [] { throw "stop"; }, ""},
    };
    for (const Case& c : cases) {
        fakeAl = FakeAl();
        // Set for every case, with nullptr in the start-up cases, so a throwing update from the
        // case before does not carry over.
        rec.onUpdate = c.onUpdate;
        EXPECT_EQ(Main(c.create), 0) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_EQ(fakeAl.devicesClosed, 1) << c.name;
        EXPECT_FALSE(win.Initialised()) << c.name;
    }
}
