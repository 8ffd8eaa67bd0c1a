// Module app: App, AppDevice and the module services over the host.
#include "framework/app.h"

#include "framework/audio.h"
#include "framework/graphics.h"
#include "framework/input.h"

// Set by each App constructor; the module functions below reach the host through it, so an App
// must exist before they are called.
Global<AppDevice*> device;

App::App() { device = new AppDevice(this); }

Int App::OnCreate() { return 0; }
Int App::OnUpdate() { return 0; }
Int App::OnSuspend() { return 0; }
Int App::OnResume() { return 0; }
Int App::OnRender() { return 0; }
Int App::OnLoading() { return 0; }

AppDevice::AppDevice(App* application) {
    app = application;
    updateRate = 0;
    graphicsDevice = GraphicsDevice();
    inputDevice = InputDevice();
    audioDevice = AudioDevice();
}

void AppDevice::Mark() {
    vivaApp::Mark();
    // Marking app keeps the application alive as long as its device.
    gc_mark(app);
}

Int AppDevice::SetUpdateRate(Int rate) {
    vivaApp::SetUpdateRate(rate);
    // Recorded only after the host has been told the new rate.
    updateRate = rate;
    return 0;
}

Int AppDevice::OnCreate() {
    // Graphics are set up before the application's OnCreate runs, so that method can use them.
    InitGraphics();
    return app->OnCreate();
}

Int AppDevice::OnSuspend() { return app->OnSuspend(); }
Int AppDevice::OnResume() { return app->OnResume(); }
Int AppDevice::OnUpdate() { return app->OnUpdate(); }

Int AppDevice::OnRender() {
    // The application's drawing runs between BeginRender and EndRender, and its own result is
    // passed back.
    BeginRender();
    Int result = app->OnRender();
    EndRender();
    return result;
}

Int AppDevice::OnLoading() {
    BeginRender();
    Int result = app->OnLoading();
    EndRender();
    return result;
}

Int MilliSecs() { return device->MilliSecs(); }
Int SetUpdateRate(Int rate) { return device->SetUpdateRate(rate); }
// The path goes through FixDataPath before the host reads it.
String LoadString(const String& path) { return device->LoadString(FixDataPath(path)); }
