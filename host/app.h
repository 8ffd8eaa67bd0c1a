// vivaApp: the native application host. It owns the graphics, input and
// audio devices and runs the main loop: callbacks at a fixed update rate
// (or once per window event when the rate is 0), suspension while the window
// is iconified, and one collection step after every callback. Every callback
// here does nothing; the framework's AppDevice forwards them to the game.
#pragma once

#include "host/audio.h"
#include "host/graphics.h"
#include "host/input.h"
#include "host/object.h"

class vivaApp : public vivaObject {
public:
    Ref<vivaGraphics> graphics;
    Ref<vivaInput> input;
    Ref<vivaAudio> audio;
    /// Updates per second; 0 runs the loop once per window event.
    Int updateRate = 0;
    /// Timer value (seconds) at which the next update is due.
    double nextUpdate = 0;
    /// 1 / updateRate seconds.
    double updatePeriod = 0;
    /// True while the window is iconified and the application was told so.
    Bool suspended = false;

    /// Becomes the process's host, creates the three devices and sets runHook.
    vivaApp();
    void Mark() override;

    /// The devices the constructor created.
    virtual vivaGraphics* GraphicsDevice();
    virtual vivaInput* InputDevice();
    virtual vivaAudio* AudioDevice();
    /// The application's name; the host has none of its own.
    virtual String AppTitle();
    /// The saved state, empty when none was saved.
    virtual String LoadState();
    /// Replaces the saved state: 0, -1 (cannot create) or -2 (write failed).
    virtual Int SaveState(String state);
    /// The whole text file at a host path ("zolvan://..." mapped); empty on failure.
    virtual String LoadString(String path);
    /// Sets the update rate; a non-zero rate restarts the schedule from now.
    virtual Int SetUpdateRate(Int rate);
    /// Milliseconds since the window library started.
    virtual Int MilliSecs();
    /// Never called by the host.
    virtual Int Loading();
    /// The callbacks of the main loop.
    virtual Int OnCreate();
    virtual Int OnSuspend();
    virtual Int OnResume();
    virtual Int OnUpdate();
    virtual Int OnRender();
    /// Never called by the host.
    virtual Int OnLoading();

    /// The main loop; returns once the window is closed.
    void Run();

    /// What one turn of the loop did, and what the loop does before the next.
    enum class Turn {
        Again,         ///< suspended or resumed: take the next turn at once
        Ran,           ///< ran the due updates and rendered
        WaitEvents,    ///< nothing to run until the window system has a message
        WaitUntilDue,  ///< the next update is due in untilDue seconds
    };
    /// The loop's start: input callbacks, OnCreate and the first frame.
    void Start();
    /// One turn of the loop without blocking; Run waits between turns as the
    /// result says, a browser's frame callback returns to the browser instead.
    Turn RunTurn();
    /// Seconds until the next update, set when a turn returns WaitUntilDue.
    double untilDue = 0;
    /// Stops the updates as the window hides, restarts them when it shows again.
    void Suspend();
    void Resume();

private:
    void RenderFrame();
    void RunUpdates();
};

/// The process's one host, set by the vivaApp constructor.
extern Global<vivaApp*> hostApp;
/// Runs the host's main loop; null until a vivaApp exists.
extern void (*runHook)();
