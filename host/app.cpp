// The host's main loop. The window library is reached only through the
// WindowSystem seam; its callbacks only record input, and the loop runs them
// only while it processes events, before the updates of a pass.
#include "host/app.h"

#include <cstdlib>

#include "host/files.h"
#include "host/window.h"

Global<vivaApp*> hostApp;
void (*runHook)() = nullptr;

namespace {

// At most this many updates run before a frame is rendered; a longer
// backlog is dropped.
constexpr int kMaxCatchUp = 7;

// Forwards the window callbacks to the host's input device.
class InputForwarder final : public WindowListener {
public:
    void OnKey(int key, bool down) override {
        if (vivaInput* in = Input()) in->OnKey(key, down);
    }
    void OnChar(unsigned codepoint) override {
        if (vivaInput* in = Input()) in->OnChar(codepoint);
    }
    void OnMouseButton(int button, bool down) override {
        if (vivaInput* in = Input()) in->OnMouseButton(button, down);
    }

private:
    static vivaInput* Input() {
        vivaApp* app = hostApp;
        return app ? app->input.get() : nullptr;
    }
};

InputForwarder forwarder;

void RunHost() {
    if (vivaApp* app = hostApp) app->Run();
}

}  // namespace

vivaApp::vivaApp() {
    hostApp = this;
    graphics = new vivaGraphics();
    input = new vivaInput();
    audio = new vivaAudio();
    runHook = RunHost;
}

void vivaApp::Mark() {
    vivaObject::Mark();
    gc_mark(graphics);
    gc_mark(input);
    gc_mark(audio);
}

vivaGraphics* vivaApp::GraphicsDevice() { return graphics; }
vivaInput* vivaApp::InputDevice() { return input; }
vivaAudio* vivaApp::AudioDevice() { return audio; }
String vivaApp::AppTitle() { return String("<TODO>"); }
String vivaApp::LoadState() { return files::LoadState(); }
Int vivaApp::SaveState(String state) { return files::SaveState(state); }
String vivaApp::LoadString(String path) { return LoadMappedText(path); }

Int vivaApp::SetUpdateRate(Int rate) {
    updateRate = rate;
    if (rate != 0) {
        updatePeriod = 1.0 / rate;
        nextUpdate = CurrentWindowSystem()->Time() + updatePeriod;
    }
    return 0;
}

Int vivaApp::MilliSecs() { return static_cast<Int>(CurrentWindowSystem()->Time() * 1000.0); }
Int vivaApp::Loading() { return 0; }
Int vivaApp::OnCreate() { return 0; }
Int vivaApp::OnSuspend() { return 0; }
Int vivaApp::OnResume() { return 0; }
Int vivaApp::OnUpdate() { return 0; }
Int vivaApp::OnRender() { return 0; }
Int vivaApp::OnLoading() { return 0; }

void vivaApp::RenderFrame() {
    graphics->BeginRender();
    OnRender();
    graphics->EndRender();
    CurrentWindowSystem()->SwapBuffers();
    gc_step();
}

void vivaApp::RunUpdates() {
    WindowSystem* ws = CurrentWindowSystem();
    for (int count = 0;;) {
        nextUpdate += updatePeriod;
        if (!suspended) {
            if (updateRate == 0) return;
            if (graphics->Validate()) {
                input->BeginUpdate();
                OnUpdate();
                input->EndUpdate();
                ws->UpdateDone();
                gc_step();
            }
        }
        // OnUpdate may have switched to event-driven mode.
        if (updateRate == 0) return;
        double now = ws->Time();
        if (now < nextUpdate) return;
        if (++count == kMaxCatchUp) {
            nextUpdate = now;
            return;
        }
    }
}

void vivaApp::Start() {
    WindowSystem* ws = CurrentWindowSystem();
    // GLFW 3 always reports auto-repeat and never polls on a buffer swap,
    // which is what the loop wants; only the input callbacks need setting.
    ws->SetListener(&forwarder);

    int width = 0, height = 0;
    ws->GetWindowSize(&width, &height);
    graphics->width = width;
    graphics->height = height;
    if (width <= 0 || height <= 0) std::abort();
    OnCreate();
    gc_step();

    if (!suspended && graphics->Validate()) RenderFrame();
}

void vivaApp::Suspend() {
    suspended = true;
    OnSuspend();
    audio->Suspend();
    if (updateRate != 0) {
        // Stop the schedule but remember the rate for the resume.
        Int rate = updateRate;
        SetUpdateRate(0);
        updateRate = rate;
    }
    gc_step();
}

void vivaApp::Resume() {
    if (updateRate != 0) {
        // Restart the schedule from now: no catch-up for the time away.
        Int rate = updateRate;
        updateRate = 0;
        SetUpdateRate(rate);
    }
    audio->Resume();
    OnResume();
    suspended = false;
    gc_step();
}

vivaApp::Turn vivaApp::RunTurn() {
    WindowSystem* ws = CurrentWindowSystem();
    if (ws->IsIconified()) {
        if (suspended) return Turn::WaitEvents;
        Suspend();
        return Turn::Again;
    }
    if (ws->IsActive() && suspended) {
        Resume();
        return Turn::Again;
    }
    if (suspended) return Turn::WaitEvents;  // restored but not yet focused
    if (updateRate == 0) {
        if (graphics->Validate()) RenderFrame();
        return Turn::WaitEvents;
    }
    // The schedule is compared in single precision, as the loop always did.
    Float now = static_cast<Float>(ws->Time());
    if (now < nextUpdate) {
        untilDue = nextUpdate - now;
        return Turn::WaitUntilDue;
    }
    ws->PollEvents();
    RunUpdates();
    if (!suspended && graphics->Validate()) RenderFrame();
    return Turn::Ran;
}

void vivaApp::Run() {
    WindowSystem* ws = CurrentWindowSystem();
    Start();
    while (ws->IsOpen()) {
        switch (RunTurn()) {
            case Turn::WaitEvents: ws->WaitEvents(); break;
            case Turn::WaitUntilDue: ws->Sleep(untilDue); break;
            case Turn::Again:
            case Turn::Ran: break;
        }
    }
    ws->SetListener(nullptr);
}
