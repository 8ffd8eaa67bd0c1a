// The real GLFW 3 window system (under Xvfb): the window the entry opens
// and a short run of the real loop with the real clock.
#include <GLFW/glfw3.h>
#include <dlfcn.h>

#include <memory>

#include "host/entry.h"
#include "tests/host/test_loop_app.h"

// GLFW's X11 accessors, declared here because the X headers' macros clash
// with the runtime's names (Bool).
extern "C" void* glfwGetX11Display(void);
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace {

// The X11 caption of [window], read through the X library GLFW already
// loaded (the test does not link it itself).
std::string X11Title(GLFWwindow* window) {
    using FetchName = int (*)(void*, unsigned long, char**);
    using Free = int (*)(void*);
    auto fetch = reinterpret_cast<FetchName>(dlsym(RTLD_DEFAULT, "XFetchName"));
    auto release = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "XFree"));
    if (!fetch || !release) return "<no X library>";
    char* name = nullptr;
    if (!fetch(glfwGetX11Display(), glfwGetX11Window(window), &name) || !name) return "";
    std::string title = name;
    release(name);
    return title;
}

looptest::Record* record = nullptr;

void CreateApp() { new looptest::RecordingApp(record); }

ALCdevice* NoDevice(const ALCchar*) { return nullptr; }

}  // namespace

TEST(GlfwWindow, OpensTheFixedSizeTitledWindowAndCloses) {
    std::unique_ptr<WindowSystem> ws(NewGlfwWindowSystem());
    ASSERT_TRUE(ws->Init()) << "no display: run the tests under xvfb-run";
    ASSERT_TRUE(ws->OpenWindow(800, 480));
    ws->SetTitle("GravenHull");
    GLFWwindow* window = glfwGetCurrentContext();
    ASSERT_NE(window, nullptr);

    int w = 0, h = 0;
    ws->GetWindowSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(X11Title(window), "GravenHull");
    EXPECT_FALSE(glfwGetWindowAttrib(window, GLFW_RESIZABLE));
    EXPECT_TRUE(ws->IsOpen());
    EXPECT_FALSE(ws->IsIconified());

    glfwSetWindowShouldClose(window, GLFW_TRUE);  // the user's close request
    EXPECT_FALSE(ws->IsOpen());
    ws->Terminate();
    ws->GetWindowSize(&w, &h);
    EXPECT_EQ(w, 0);
}

TEST(GlfwWindow, EntryRunsTheRealLoopUntilTheWindowIsClosed) {
    SetWindowSystem(nullptr);
    AlcCalls saved = alcCalls;
    alcCalls.openDevice = NoDevice;  // no sound needed here
    looptest::Record rec;
    record = &rec;
    GLFWwindow* window = nullptr;
    int x = 0, y = 0, desktopW = 0, desktopH = 0;
    rec.onCreate = [&] {
        window = glfwGetCurrentContext();
        glfwGetWindowPos(window, &x, &y);
        const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
        desktopW = mode->width;
        desktopH = mode->height;
        hostApp->SetUpdateRate(60);
    };
    rec.onUpdate = [&] {
        if (rec.updateTimes.size() == 3) glfwSetWindowShouldClose(window, GLFW_TRUE);
    };
    static char name[] = "gravenhull";
    static char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStdout();
    int status = zolvan_main(1, argv, CreateApp);
    std::string out = ::testing::internal::GetCapturedStdout();
    alcCalls = saved;
    hostApp = nullptr;

    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "alcOpenDevice failed\n");
    EXPECT_EQ(x, (desktopW - 800) / 2);
    EXPECT_EQ(y, (desktopH - 480) / 2);
    // A slow machine may catch up several updates in one pass, so only the
    // shape is fixed: created, first frame, then updates and frames until
    // the close request; a closed window gets no further frame.
    ASSERT_GE(rec.updateTimes.size(), 3u);
    EXPECT_EQ(rec.log.substr(0, 3), "CRU");
    EXPECT_EQ(rec.log.back(), 'U');
    EXPECT_EQ(rec.log.find('S'), std::string::npos);
    for (size_t i = 1; i < rec.updateTimes.size(); ++i) EXPECT_GE(rec.updateTimes[i], rec.updateTimes[i - 1]);
}
