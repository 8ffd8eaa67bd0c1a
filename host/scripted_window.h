// A scripted window system for tests and the whole-game harness: a clock
// that moves only when the host sleeps or the script says so, input posted
// by the script and delivered when the host processes events, and a window
// that can be iconified, focused and closed on cue. It still opens a real
// (hidden) GLFW window so that frames render into a real OpenGL context and
// can be captured to PNG.
//
// Typical use:
//     ScriptedWindow win;
//     SetWindowSystem(&win);
//     win.At(0.5, [&] { win.Click(100, 200); });
//     win.CloseAfterUpdates(120);
//     ... create the app, run the host ...
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/window.h"

/// Writes the current back buffer ([width] x [height] from the bottom-left)
/// as an RGB PNG; false when nothing could be read or written.
bool CaptureBackBuffer(const std::string& path, int width, int height);

class ScriptedWindow final : public WindowSystem {
public:
    using Action = std::function<void()>;

    /// [visible] shows the real window (under Xvfb nobody sees it anyway).
    explicit ScriptedWindow(bool visible = false);
    ~ScriptedWindow() override;

    // ---- script ----------------------------------------------------------
    /// Runs [action] at the first event processing at or after [time] seconds.
    ScriptedWindow& At(double time, Action action);
    /// Runs [action] at the first event processing after [updates] updates
    /// have finished (0: the first processing of all).
    ScriptedWindow& AtUpdate(int updates, Action action);
    /// Closes the window once update [updates] has finished and the frame
    /// after it was shown (or at the next event processing, if that comes
    /// first), so that many updates run and their last frame renders. A
    /// catch-up batch already under way finishes first.
    ScriptedWindow& CloseAfterUpdates(int updates);
    /// Runs [action] just before frame [frame] (1 = first) is swapped.
    ScriptedWindow& AtFrame(int frame, Action action);
    /// Writes frame [frame] (1 = first) to a PNG just before it is swapped.
    ScriptedWindow& CaptureFrame(int frame, const std::string& path);
    /// Closes the window once the clock passes [seconds] (default one hour),
    /// so a script that never closes still ends.
    ScriptedWindow& SetTimeLimit(double seconds);

    // ---- events: posted now, delivered at the next event processing ------
    /// Moves the mouse to client pixel ([x], [y]).
    void MoveMouse(int x, int y);
    /// Mouse button 0 left, 1 right, 2 middle.
    void Press(int button = 0);
    void Release(int button = 0);
    /// Moves the mouse and presses now; releases after the next update, so
    /// the game sees the button down in one update and up in the next.
    void Click(int x, int y, int button = 0);
    /// A host key code (host/keycodes.h): down, auto-repeat, up.
    void KeyPress(int key);
    void KeyRepeat(int key);
    void KeyRelease(int key);
    /// Presses [key] now and releases it after the next update.
    void TapKey(int key);
    /// Each character of [text] through the character callback.
    void Type(const std::u16string& text);
    void Iconify();
    /// Un-iconifies; the window stays unfocused until Focus.
    void Restore();
    void Focus();
    void Unfocus();
    /// The user's close request.
    void Close();

    // ---- immediate --------------------------------------------------------
    /// Moves the clock forward now, as if the current callback took [seconds].
    void Advance(double seconds);
    /// The first joystick's axes and buttons; empty lists unplug it.
    void SetJoystick(std::vector<float> axes, std::vector<unsigned char> buttons);
    /// The desktop size reported to the host (default 1024 x 768); the work
    /// area follows it unless set apart.
    void SetDesktopSize(int width, int height);
    /// The work area reported to the host (a desktop less its task bar).
    void SetWorkArea(int width, int height);
    /// The monitor's content scale reported to the host (default 1).
    void SetContentScale(float scale) { contentScale_ = scale; }
    /// Makes Init or OpenWindow fail, for the entry's failure paths.
    void FailInit(bool fail = true) { failInit_ = fail; }
    void FailOpen(bool fail = true) { failOpen_ = fail; }

    // ---- counters (since Init) and what the host set ----------------------
    int Updates() const { return updates_; }
    int Frames() const { return frames_; }
    int Polls() const { return polls_; }
    int Waits() const { return waits_; }
    int Sleeps() const { return sleeps_; }
    double SleptSeconds() const { return slept_; }
    const std::string& Title() const { return title_; }
    int WindowX() const { return posX_; }
    int WindowY() const { return posY_; }
    /// The size the window was opened at (full screen leaves it as it was).
    int OpenedWidth() const { return openedW_; }
    int OpenedHeight() const { return openedH_; }
    /// True when a real OpenGL context backs the window.
    bool HasContext() const { return glWindow_ != nullptr; }
    bool Initialised() const { return initialised_; }

    // ---- WindowSystem -----------------------------------------------------
    bool Init() override;
    void Terminate() override;
    void DesktopSize(int* width, int* height) override;
    bool OpenWindow(int width, int height) override;
    void SetWindowPos(int x, int y) override;
    void SetTitle(const std::string& title) override;
    void GetWindowSize(int* width, int* height) override;
    bool IsOpen() override { return open_; }
    bool IsActive() override { return open_ && focused_; }
    bool IsIconified() override { return open_ && iconified_; }
    void SetListener(WindowListener* listener) override { listener_ = listener; }
    void PollEvents() override;
    void WaitEvents() override;
    void SwapBuffers() override;
    double Time() override { return now_; }
    void Sleep(double seconds) override;
    void GetMousePos(int* x, int* y) override;
    int JoystickAxes(float* axes, int max) override;
    int JoystickButtons(unsigned char* buttons, int max) override;
    void UpdateDone() override;
    void WorkArea(int* width, int* height) override;
    float ContentScale() override { return contentScale_; }
    /// Full screen fills the desktop size; leaving it restores the window.
    void SetFullscreen(bool on) override;
    bool IsFullscreen() override { return fullscreen_; }
    void* GetProcAddress(const char* name) override;

private:
    struct Scheduled {
        double time;  // due at this clock value ...
        int updates;  // ... or after this many updates (-1: by time)
        long order;
        Action action;
    };
    bool Due(const Scheduled& s) const;
    void Post(Action event);
    void Process();
    void CheckTimeLimit();

    bool visible_;
    void* glWindow_ = nullptr;  // GLFWwindow
    bool glfwStarted_ = false;
    bool initialised_ = false;
    bool failInit_ = false, failOpen_ = false;
    bool exists_ = false, open_ = false, focused_ = false, iconified_ = false;
    int width_ = 0, height_ = 0, posX_ = 0, posY_ = 0;
    int openedW_ = 0, openedH_ = 0;
    int desktopW_ = 1024, desktopH_ = 768;
    int workW_ = 0, workH_ = 0;  // 0: the desktop's
    float contentScale_ = 1;
    bool fullscreen_ = false;
    int savedW_ = 0, savedH_ = 0;
    std::string title_;
    WindowListener* listener_ = nullptr;
    double now_ = 0;
    double timeLimit_ = 3600;
    int mouseX_ = 0, mouseY_ = 0;
    std::vector<float> axes_;
    std::vector<unsigned char> buttons_;
    std::vector<Scheduled> script_;
    std::vector<Action> posted_;
    std::vector<std::pair<int, Action>> frameActions_;
    long order_ = 0;
    int closeAfter_ = -1;
    bool closing_ = false;  // close at the next swap or event processing
    int updates_ = 0, frames_ = 0, polls_ = 0, waits_ = 0, sleeps_ = 0;
    double slept_ = 0;
};
