// The host's one seam to the window library: opening the window and reading
// its attributes, event processing and waiting, the timer, sleeping, the
// mouse position, the first joystick and the buffer swap. The real
// implementation drives GLFW 3 (glfw_window.cpp); the scripted one
// (scripted_window.h) gives tests a deterministic clock, scripted input and a
// window that can be iconified, focused and closed, while still rendering
// into a real OpenGL context.
#pragma once

#include <string>

/// Receives the window library's input callbacks; they only record input.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    /// A key went down (also for auto-repeat) or up; [key] is a host key
    /// code (host/keycodes.h). Keys the host has no code for are not reported.
    virtual void OnKey(int key, bool down) = 0;
    /// A typed character (Unicode code point).
    virtual void OnChar(unsigned codepoint) = 0;
    /// Mouse button 0 left, 1 right, 2 middle.
    virtual void OnMouseButton(int button, bool down) = 0;
};

/// Everything the host asks of the window library; one window per process.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    /// Starts the library; false when it cannot run (no display).
    virtual bool Init() = 0;
    /// Closes the window and releases the library.
    virtual void Terminate() = 0;
    /// Size of the desktop's video mode in pixels.
    virtual void DesktopSize(int* width, int* height) = 0;
    /// Opens the one window with its OpenGL context, not resizable.
    virtual bool OpenWindow(int width, int height) = 0;
    /// Moves the window; ignored while it is iconified.
    virtual void SetWindowPos(int x, int y) = 0;
    /// Sets the window's caption.
    virtual void SetTitle(const std::string& title) = 0;
    /// Client size in pixels; 0 x 0 when no window was opened.
    virtual void GetWindowSize(int* width, int* height) = 0;
    /// False once the user asked to close the window (or it never opened).
    virtual bool IsOpen() = 0;
    /// True while the window has the input focus.
    virtual bool IsActive() = 0;
    /// True while the window is minimised.
    virtual bool IsIconified() = 0;
    /// Where key, character and mouse-button callbacks go (null: nowhere).
    virtual void SetListener(WindowListener* listener) = 0;
    /// Processes every pending window event without blocking.
    virtual void PollEvents() = 0;
    /// Blocks until the window system has a message, then processes all.
    virtual void WaitEvents() = 0;
    /// Shows the frame drawn into the back buffer.
    virtual void SwapBuffers() = 0;
    /// Seconds since Init.
    virtual double Time() = 0;
    /// Blocks the thread for [seconds].
    virtual void Sleep(double seconds) = 0;
    /// Mouse position in client pixels.
    virtual void GetMousePos(int* x, int* y) = 0;
    /// Axes of the first joystick; returns how many were written (0 if none).
    virtual int JoystickAxes(float* axes, int max) = 0;
    /// Buttons of the first joystick (1 = down); returns how many were written.
    virtual int JoystickButtons(unsigned char* buttons, int max) = 0;
    /// Told by the host after every finished update; the real window ignores
    /// it, the scripted one schedules its script by update count.
    virtual void UpdateDone() {}

    /// The part of the desktop that windows may cover (without task bars and
    /// docks) on the monitor a new window opens on; the whole desktop where
    /// the system does not say.
    virtual void WorkArea(int* width, int* height) { DesktopSize(width, height); }
    /// The monitor's content scale (2 on a typical 4K laptop); 1 where the
    /// system does not say.
    virtual float ContentScale() { return 1; }
    /// Switches the window to full screen on the monitor it is on, at the
    /// desktop's own video mode, or back to where and how large it was.
    virtual void SetFullscreen(bool) {}
    virtual bool IsFullscreen() { return false; }
    /// The address of an OpenGL function of the current context, or null.
    virtual void* GetProcAddress(const char*) { return nullptr; }
};

/// Passes every call on to another window system; a base for wrappers that
/// change one or two operations (a benchmark's close request, say).
class ForwardingWindow : public WindowSystem {
public:
    explicit ForwardingWindow(WindowSystem* real) : real_(real) {}
    bool Init() override { return real_->Init(); }
    void Terminate() override { real_->Terminate(); }
    void DesktopSize(int* w, int* h) override { real_->DesktopSize(w, h); }
    bool OpenWindow(int w, int h) override { return real_->OpenWindow(w, h); }
    void SetWindowPos(int x, int y) override { real_->SetWindowPos(x, y); }
    void SetTitle(const std::string& t) override { real_->SetTitle(t); }
    void GetWindowSize(int* w, int* h) override { real_->GetWindowSize(w, h); }
    bool IsOpen() override { return real_->IsOpen(); }
    bool IsActive() override { return real_->IsActive(); }
    bool IsIconified() override { return real_->IsIconified(); }
    void SetListener(WindowListener* l) override { real_->SetListener(l); }
    void PollEvents() override { real_->PollEvents(); }
    void WaitEvents() override { real_->WaitEvents(); }
    void SwapBuffers() override { real_->SwapBuffers(); }
    double Time() override { return real_->Time(); }
    void Sleep(double s) override { real_->Sleep(s); }
    void GetMousePos(int* x, int* y) override { real_->GetMousePos(x, y); }
    int JoystickAxes(float* a, int m) override { return real_->JoystickAxes(a, m); }
    int JoystickButtons(unsigned char* b, int m) override { return real_->JoystickButtons(b, m); }
    void UpdateDone() override { real_->UpdateDone(); }
    void WorkArea(int* w, int* h) override { real_->WorkArea(w, h); }
    float ContentScale() override { return real_->ContentScale(); }
    void SetFullscreen(bool on) override { real_->SetFullscreen(on); }
    bool IsFullscreen() override { return real_->IsFullscreen(); }
    void* GetProcAddress(const char* name) override { return real_->GetProcAddress(name); }

private:
    WindowSystem* real_;
};

/// The window system the host uses; the GLFW one unless a test installed
/// another before the host started.
WindowSystem* CurrentWindowSystem();
/// Installs [system] (null restores the GLFW one); the caller keeps it alive.
void SetWindowSystem(WindowSystem* system);
/// A new window system over GLFW 3, independent of the current one.
WindowSystem* NewGlfwWindowSystem();
/// The host key code of GLFW 3 key value [key]; 0 for keys the host has no
/// code for (Alt, F13 and up, the keypad).
int GlfwKeyCode(int key);
