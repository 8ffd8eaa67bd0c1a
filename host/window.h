// The host's one seam to the window library: opening the window and reading
// its attributes, event processing and waiting, the timer, sleeping, the
// mouse position, the first joystick and the buffer swap. The real
// implementation drives GLFW 3; the scripted one gives tests a deterministic
// clock, scripted input and a window that can be iconified, focused and
// closed, while still rendering into a real OpenGL context.
#pragma once

#include <string>

/// Receives the window library's input callbacks; they only record input.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    /// A key went down (also for auto-repeat) or up; [key] is the window
    /// library's own key value, translated by the input device.
    virtual void OnKey(int key, bool down) = 0;
    /// A typed character (Unicode code point).
    virtual void OnChar(unsigned codepoint) = 0;
    /// Mouse button 0 left, 1 right, 2 middle.
    virtual void OnMouseButton(int button, bool down) = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    virtual bool Init() = 0;
    virtual void Terminate() = 0;
    virtual void DesktopSize(int* width, int* height) = 0;
    /// Opens the one window with its OpenGL context, not resizable.
    virtual bool OpenWindow(int width, int height) = 0;
    virtual void SetWindowPos(int x, int y) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void GetWindowSize(int* width, int* height) = 0;
    virtual bool IsOpen() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsIconified() = 0;
    virtual void SetListener(WindowListener* listener) = 0;
    virtual void PollEvents() = 0;
    /// Blocks until the window system has a message, then processes all.
    virtual void WaitEvents() = 0;
    virtual void SwapBuffers() = 0;
    /// Seconds since Init.
    virtual double Time() = 0;
    virtual void Sleep(double seconds) = 0;
    virtual void GetMousePos(int* x, int* y) = 0;
    /// Axes of the first joystick; returns how many were written (0 if none).
    virtual int JoystickAxes(float* axes, int max) = 0;
    /// Buttons of the first joystick (1 = down); returns how many were written.
    virtual int JoystickButtons(unsigned char* buttons, int max) = 0;
};

/// The window system the host uses; the GLFW one unless a test installed
/// another before the host started.
WindowSystem* CurrentWindowSystem();
void SetWindowSystem(WindowSystem* system);
