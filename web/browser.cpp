// The browser platform: the canvas through emscripten's GLFW 3, its size and
// the pointer as the page keeps them, hidden pages counting as iconified, and the main loop as an animation-frame callback
// that runs the host's own turns and never blocks. Saved files are copied to
// the page's IndexedDB store after each save so they survive a reload.
#include "web/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "host/app.h"
#include "host/files.h"
#include "host/window.h"
#include "runtime/runtime.h"

namespace {

// The page is "iconified" while it is hidden (another tab, a minimised
// browser) and active while it is visible; waiting and sleeping never happen
// because the frame callback returns to the browser instead.
class BrowserWindow final : public ForwardingWindow {
public:
    BrowserWindow() : ForwardingWindow(NewGlfwWindowSystem()) {}
    bool IsActive() override { return !PageHidden(); }
    bool IsIconified() override { return PageHidden(); }
    void WaitEvents() override {}
    void Sleep(double) override {}
    void SetWindowPos(int, int) override {}
    // The page sizes the canvas's backing store to the largest whole scale of
    // the frame its box holds (page.js); the window library keeps the size it
    // opened with, so the canvas itself is asked, every time, and a turned
    // phone or a resized window shows at once.
    void GetWindowSize(int* width, int* height) override {
        *width = EM_ASM_INT({ return Module.canvas.width; });
        *height = EM_ASM_INT({ return Module.canvas.height; });
    }
    // The page decides the canvas's size from the viewport, so the window
    // opens at the bare frame whatever the screen's density.
    float ContentScale() override { return 1; }
    // Alt+Enter reaches the window inside the key's own event, where the
    // page may still ask for full screen; the page's fit does the rest.
    void SetFullscreen(bool on) override {
        EM_ASM({ if (Module.setFullScreen) Module.setFullScreen($0 !== 0); }, on ? 1 : 0);
    }
    bool IsFullscreen() override {
        return EM_ASM_INT({ return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0; }) != 0;
    }
    // The page keeps the pointer as a share of the canvas (the mouse, and a
    // finger, which the window library would not follow); in backing-store
    // pixels it lands on the same spot of the picture whatever the scale.
    void GetMousePos(int* x, int* y) override {
        *x = EM_ASM_INT({ return Math.floor(Module.pointer[0] * Module.canvas.width); });
        *y = EM_ASM_INT({ return Math.floor(Module.pointer[1] * Module.canvas.height); });
    }
    void UpdateDone() override { ++updates; }

    /// Updates run so far; the page reads them to follow the game's own time.
    double updates = 0;

private:
    static bool PageHidden() { return EM_ASM_INT({ return document.hidden ? 1 : 0; }) != 0; }
};

// A turn that suspends or resumes asks for another at once; a few are enough
// for any sequence of them, and one pass with its render ends the callback.
constexpr int kTurnsPerFrame = 4;

// Set when the browser takes the WebGL context away (a GPU reset, too many
// contexts): every texture is gone, so the game stops with a report.
bool contextLost = false;

EM_BOOL OnContextLost(int, const void*, void*) {
    contextLost = true;
    return EM_TRUE;
}

BrowserWindow* browserWindow = nullptr;

void Frame() {
    vivaApp* app = hostApp;
    if (!app) return;
    if (contextLost) Error(String("The graphics context was lost"));
    double start = emscripten_get_now();
    bool ran = false;
    for (int i = 0; i < kTurnsPerFrame; ++i) {
        vivaApp::Turn turn = app->RunTurn();
        if (turn == vivaApp::Turn::Ran) ran = true;
        if (turn != vivaApp::Turn::Again) break;
    }
    if (ran) {
        double spent = emscripten_get_now() - start;
        EM_ASM({ if (Module.onGameTurn) Module.onGameTurn($0, $1); }, spent, browserWindow->updates);
    }
}

// Browsers stop animation frames while a page is hidden, so the suspension
// and the resumption run from the visibility event itself.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent*, void*) {
    Frame();
    return EM_FALSE;
}

void RunInBrowser() {
    vivaApp* app = hostApp;
    if (!app) return;
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, OnContextLost);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    app->Start();
    EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    // Never returns: the browser calls Frame once per animation frame.
    emscripten_set_main_loop(Frame, 0, 1);
}

// The file last saved, for the line that says it was not kept.
std::string lastSaved;

void SyncSavedFiles(const std::string& path) {
    lastSaved = path;
    EM_ASM({ if (Module.syncSavedFiles) Module.syncSavedFiles(); });
}

}  // namespace

// Called by the page when copying the saved files to IndexedDB failed (a
// full quota, private mode, storage turned off): the file was written, but
// only to memory, and a reload loses it. The page shows its own message;
// this is the game's line, with the browser's reason.
extern "C" EMSCRIPTEN_KEEPALIVE void GravenHullSaveNotKept() {
    // Read without evaluating a string: the page's policy forbids eval.
    int size = EM_ASM_INT({ return lengthBytesUTF8(String(Module.saveFailure || 'unknown error')) + 1; });
    std::string reason(size, '\0');
    EM_ASM({ stringToUTF8(String(Module.saveFailure || 'unknown error'), $0, $1); }, reason.data(), size);
    reason.resize(size - 1);
    Print(String("Saving ") + String(lastSaved.c_str()) + String(" failed: the browser's storage refused it (") +
          String(reason.c_str()) + String("); the level is not kept after a reload"));
}

void UseBrowserWindow() {
    static BrowserWindow window;
    browserWindow = &window;
    SetWindowSystem(&window);
    fileSavedHook = SyncSavedFiles;
}

void UseBrowserLoop() { runHook = RunInBrowser; }
