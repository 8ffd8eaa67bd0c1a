// Start-up and shut-down around the host's main loop. Failures to open the
// window end the program; failures to open sound only print a line, and
// the game runs without an OpenAL context.
#include "host/entry.h"

#include "host/app.h"
#include "host/frame_fit.h"
#include "host/window.h"
#include "host/window_options.h"
#include "runtime/runtime.h"

#include <cstdio>
#include <string>

int hostArgc = 0;
char** hostArgv = nullptr;
ALCdevice* openalDevice = nullptr;
ALCcontext* openalContext = nullptr;

AlcCalls alcCalls = {alcOpenDevice, alcCreateContext, alcMakeContextCurrent, alcDestroyContext, alcCloseDevice};

namespace {

// Opens the default device and a context on it; stops at the first failing
// step with its line, leaving what was opened for the shut-down.
void OpenAudio() {
    openalDevice = alcCalls.openDevice(nullptr);
    if (!openalDevice) {
        Print(String("alcOpenDevice failed"));
        return;
    }
    openalContext = alcCalls.createContext(openalDevice, nullptr);
    if (!openalContext) {
        Print(String("alcCreateContext failed"));
        return;
    }
    if (!alcCalls.makeContextCurrent(openalContext)) Print(String("alcMakeContextCurrent failed"));
}

void CloseAudio() {
    if (openalContext) {
        alcCalls.makeContextCurrent(nullptr);
        alcCalls.destroyContext(openalContext);
    }
    if (openalDevice) alcCalls.closeDevice(openalDevice);
    openalContext = nullptr;
    openalDevice = nullptr;
}

}  // namespace

int zolvan_main(int argc, char** argv, void (*create_app)()) {
    WindowOptions options;
    std::string optionError;
    if (!ParseWindowOptions(argc, argv, &options, &optionError)) {
        std::fprintf(stderr, "gravenhull: %s\n", optionError.c_str());
        return 2;
    }
    WindowSystem* ws = CurrentWindowSystem();
    if (!ws->Init()) {
        Print(String("glfwInit failed"));
        return -1;
    }
    int desktopWidth = 0, desktopHeight = 0;
    ws->DesktopSize(&desktopWidth, &desktopHeight);
    int workWidth = 0, workHeight = 0;
    ws->WorkArea(&workWidth, &workHeight);
    bool lowered = false;
    int scale = ChooseScale(options, ws->ContentScale(), workWidth, workHeight, &lowered);
    if (lowered) {
        char line[160];
        std::snprintf(line, sizeof line, "Scale %d does not fit the desktop's %d x %d; using scale %d", options.scale,
                      workWidth, workHeight, scale);
        Print(String(line));
    }
    int width = kFrameWidth * scale, height = kFrameHeight * scale;
    if (!ws->OpenWindow(width, height)) {
        Print(String("glfwOpenWindow failed"));
        ws->Terminate();
        return -1;
    }
    ws->SetWindowPos((desktopWidth - width) / 2, (desktopHeight - height) / 2);
    ws->SetTitle("GravenHull");
    if (options.fullscreen) ws->SetFullscreen(true);

    OpenAudio();

    try {
        hostArgc = argc;
        hostArgv = argv;
        InstallFaultHandler();
        gc_init();
        gc_run_global_inits();
        gc_mark_roots();
        create_app();
        if (runHook) runHook();
    } catch (ThrowableObject*) {
        Print(String("Zolvan Runtime Error : Uncaught Zolvan Exception"));
    } catch (const char*) {
        // A thrown C string ends the program quietly.
    }

    CloseAudio();
    ws->Terminate();
    return 0;
}
