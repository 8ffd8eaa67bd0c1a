// Module app: the application model. The game derives from App and
// overrides its callbacks; creating the App creates the one AppDevice, the
// host seen from managed code, which forwards the host's callbacks to it and
// wraps rendering in the graphics module's set-up and tear-down. Also the
// module services: the clock, the update rate, and data-folder text files.
#pragma once

#include "framework/datapath.h"
#include "host/app.h"
#include "runtime/runtime.h"

/// The game's application: override the callbacks; each returns 0 here.
class App : public Object {
public:
    /// Creates the AppDevice (and with it the host) and stores it in `device`.
    App();
    /// Once, before the first frame; the graphics module is ready.
    virtual Int OnCreate();
    /// At the update rate.
    virtual Int OnUpdate();
    /// The window was iconified.
    virtual Int OnSuspend();
    /// The window is back and focused.
    virtual Int OnResume();
    /// Once per frame; the only place where drawing works.
    virtual Int OnRender();
    /// Not called by the host.
    virtual Int OnLoading();
};

/// The host as the framework sees it: forwards the callbacks to [app].
class AppDevice : public vivaApp {
public:
    Ref<App> app;
    /// The rate last set through SetUpdateRate.
    Int updateRate = 0;

    /// Runs the host's constructor and hands its devices to the modules.
    explicit AppDevice(App* app);
    void Mark() override;

    Int SetUpdateRate(Int rate) override;
    Int OnCreate() override;
    Int OnSuspend() override;
    Int OnResume() override;
    Int OnUpdate() override;
    Int OnRender() override;
    Int OnLoading() override;
};

/// The current device; null until the App exists.
extern Global<AppDevice*> device;

/// Milliseconds since the window library started.
Int MilliSecs();
/// Updates per second; 0 makes the loop run once per window event.
Int SetUpdateRate(Int rate);
/// The whole text file at [path]; relative paths lie in the data folder.
String LoadString(const String& path);
