// The window seam over GLFW 3: one window with a fixed-function OpenGL
// context. Input callbacks are forwarded to the listener with GLFW's key
// values translated into the host's key codes, GLFW's table staying in this
// file; auto-repeat counts as a press. F11 and Alt+Enter switch full screen
// here, below the game (which still sees F11 as a key).
#include <GLFW/glfw3.h>
#include <time.h>

#include <cerrno>
#include <cmath>

#include "host/keycodes.h"
#include "host/window.h"

namespace {

// Printable keys arrive as their (unshifted) character; punctuation takes
// the codes of the key it sits on. The shifted characters are mapped too so
// the table reads the same whichever form a layout reports.
int CharacterKeyCode(int c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ') return c;
    switch (c) {
        case '"': case '\'': return 222;
        case ',': return 188;
        case '-': return 189;
        case '.': return 190;
        case '/': return 191;
        case ';': return 186;
        case '=': return 187;
        case '[': return 219;
        case '\\': return 220;
        case ']': return 221;
        case '`': case '~': return 192;
        default: return 0;
    }
}

int SpecialKeyCode(int key) {
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return 112 + (key - GLFW_KEY_F1);
    switch (key) {
        case GLFW_KEY_ESCAPE: return 27;
        case GLFW_KEY_UP: return 38;
        case GLFW_KEY_DOWN: return 40;
        case GLFW_KEY_LEFT: return 37;
        case GLFW_KEY_RIGHT: return 39;
        case GLFW_KEY_LEFT_SHIFT: return KEY_LSHIFT;
        case GLFW_KEY_RIGHT_SHIFT: return KEY_RSHIFT;
        case GLFW_KEY_LEFT_CONTROL: return KEY_LCONTROL;
        case GLFW_KEY_RIGHT_CONTROL: return KEY_RCONTROL;
        case GLFW_KEY_TAB: return 9;
        case GLFW_KEY_ENTER: return 13;
        case GLFW_KEY_BACKSPACE: return 8;
        case GLFW_KEY_INSERT: return 45;
        case GLFW_KEY_DELETE: return 46;
        case GLFW_KEY_PAGE_UP: return 33;
        case GLFW_KEY_PAGE_DOWN: return 34;
        case GLFW_KEY_HOME: return 36;
        case GLFW_KEY_END: return 35;
        default: return 0;
    }
}

class GlfwWindow final : public WindowSystem {
public:
    bool Init() override { return glfwInit() == GLFW_TRUE; }

    void Terminate() override {
        if (window_) glfwDestroyWindow(window_);
        window_ = nullptr;
        glfwTerminate();
    }

    void DesktopSize(int* width, int* height) override {
        *width = *height = 0;
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return;
        *width = mode->width;
        *height = mode->height;
    }

    bool OpenWindow(int width, int height) override {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        // No depth or stencil buffer: everything is drawn back to front.
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        window_ = glfwCreateWindow(width, height, "", nullptr, nullptr);
        if (!window_) return false;
        glfwSetWindowUserPointer(window_, this);
        glfwMakeContextCurrent(window_);
        glfwSetKeyCallback(window_, OnKey);
        glfwSetCharCallback(window_, OnChar);
        glfwSetMouseButtonCallback(window_, OnMouseButton);
        return true;
    }

    void SetWindowPos(int x, int y) override {
        if (window_ && !IsIconified()) glfwSetWindowPos(window_, x, y);
    }

    void SetTitle(const std::string& title) override {
        if (window_) glfwSetWindowTitle(window_, title.c_str());
    }

    // The drawing buffer's size: where a system scales windows, it is the
    // window's size in real pixels.
    void GetWindowSize(int* width, int* height) override {
        *width = *height = 0;
        if (window_) glfwGetFramebufferSize(window_, width, height);
    }

    bool IsOpen() override { return window_ && !glfwWindowShouldClose(window_); }
    bool IsActive() override { return window_ && glfwGetWindowAttrib(window_, GLFW_FOCUSED); }
    bool IsIconified() override { return window_ && glfwGetWindowAttrib(window_, GLFW_ICONIFIED); }
    void SetListener(WindowListener* listener) override { listener_ = listener; }
    void PollEvents() override { glfwPollEvents(); }
    void WaitEvents() override { glfwWaitEvents(); }

    void SwapBuffers() override {
        if (window_) glfwSwapBuffers(window_);
    }

    double Time() override { return glfwGetTime(); }

    void Sleep(double seconds) override {
        if (!(seconds > 0)) return;
        timespec wait;
        wait.tv_sec = static_cast<time_t>(seconds);
        wait.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
        if (wait.tv_nsec > 999999999) wait.tv_nsec = 999999999;
        // A signal may cut the sleep short; finish it.
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
    }

    void GetMousePos(int* x, int* y) override {
        *x = *y = 0;
        if (!window_) return;
        double fx = 0, fy = 0;
        glfwGetCursorPos(window_, &fx, &fy);
        // The cursor comes in window units; the frame is laid out in the
        // drawing buffer's pixels.
        int ww = 0, wh = 0, fw = 0, fh = 0;
        glfwGetWindowSize(window_, &ww, &wh);
        glfwGetFramebufferSize(window_, &fw, &fh);
        if (ww > 0 && wh > 0) {
            fx *= static_cast<double>(fw) / ww;
            fy *= static_cast<double>(fh) / wh;
        }
        *x = static_cast<int>(std::floor(fx));
        *y = static_cast<int>(std::floor(fy));
    }

    void WorkArea(int* width, int* height) override {
        int x = 0, y = 0;
        *width = *height = 0;
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorWorkarea(monitor, &x, &y, width, height);
        if (*width <= 0 || *height <= 0) DesktopSize(width, height);
    }

    float ContentScale() override {
        float sx = 1, sy = 1;
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorContentScale(monitor, &sx, &sy);
        return sx < sy ? sx : sy;
    }

    bool IsFullscreen() override { return window_ && glfwGetWindowMonitor(window_); }

    void SetFullscreen(bool on) override {
        if (!window_ || on == IsFullscreen()) return;
        if (!on) {
            glfwSetWindowMonitor(window_, nullptr, savedX_, savedY_, savedWidth_, savedHeight_, 0);
            return;
        }
        GLFWmonitor* monitor = MonitorOfWindow();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return;
        glfwGetWindowPos(window_, &savedX_, &savedY_);
        glfwGetWindowSize(window_, &savedWidth_, &savedHeight_);
        // The monitor's current mode: GLFW then changes no video mode.
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    }

    void* GetProcAddress(const char* name) override {
        return reinterpret_cast<void*>(glfwGetProcAddress(name));
    }

    int JoystickAxes(float* axes, int max) override {
        if (!glfwJoystickPresent(GLFW_JOYSTICK_1)) return 0;
        int count = 0;
        const float* values = glfwGetJoystickAxes(GLFW_JOYSTICK_1, &count);
        if (!values) return 0;
        if (count > max) count = max;
        for (int i = 0; i < count; ++i) axes[i] = values[i];
        return count;
    }

    int JoystickButtons(unsigned char* buttons, int max) override {
        if (!glfwJoystickPresent(GLFW_JOYSTICK_1)) return 0;
        int count = 0;
        const unsigned char* values = glfwGetJoystickButtons(GLFW_JOYSTICK_1, &count);
        if (!values) return 0;
        if (count > max) count = max;
        for (int i = 0; i < count; ++i) buttons[i] = values[i] == GLFW_PRESS;
        return count;
    }

private:
    // The monitor that holds the window's centre; the primary one if none does.
    GLFWmonitor* MonitorOfWindow() {
        int x = 0, y = 0, w = 0, h = 0;
        glfwGetWindowPos(window_, &x, &y);
        glfwGetWindowSize(window_, &w, &h);
        int cx = x + w / 2, cy = y + h / 2, count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        for (int i = 0; i < count; ++i) {
            int mx = 0, my = 0;
            const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
            if (!mode) continue;
            glfwGetMonitorPos(monitors[i], &mx, &my);
            if (cx >= mx && cx < mx + mode->width && cy >= my && cy < my + mode->height) return monitors[i];
        }
        return glfwGetPrimaryMonitor();
    }

    static WindowListener* ListenerOf(GLFWwindow* window) {
        auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
        return self ? self->listener_ : nullptr;
    }
    static void OnKey(GLFWwindow* window, int key, int, int action, int mods) {
        auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
        bool altEnter = (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) && (mods & GLFW_MOD_ALT);
        if (self && action == GLFW_PRESS && (key == GLFW_KEY_F11 || altEnter))
            self->SetFullscreen(!self->IsFullscreen());
        // Alt+Enter belongs to the window; F11 goes on to the game as well.
        if (altEnter) return;
        int code = GlfwKeyCode(key);
        if (code == 0) return;
        if (WindowListener* l = ListenerOf(window)) l->OnKey(code, action != GLFW_RELEASE);
    }
    static void OnChar(GLFWwindow* window, unsigned codepoint) {
        if (WindowListener* l = ListenerOf(window)) l->OnChar(codepoint);
    }
    static void OnMouseButton(GLFWwindow* window, int button, int action, int) {
        if (WindowListener* l = ListenerOf(window)) l->OnMouseButton(button, action == GLFW_PRESS);
    }

    GLFWwindow* window_ = nullptr;
    WindowListener* listener_ = nullptr;
    /// Where the window was before it went full screen.
    int savedX_ = 0, savedY_ = 0, savedWidth_ = 0, savedHeight_ = 0;
};

WindowSystem* installed = nullptr;

}  // namespace

WindowSystem* NewGlfwWindowSystem() { return new GlfwWindow(); }

WindowSystem* CurrentWindowSystem() {
    if (installed) return installed;
    static WindowSystem* glfw = NewGlfwWindowSystem();
    return glfw;
}

void SetWindowSystem(WindowSystem* system) { installed = system; }

int GlfwKeyCode(int key) {
    // GLFW's named keys start at 256; everything below is a character.
    if (key < 0) return 0;
    if (key < 256) return CharacterKeyCode(key);
    return SpecialKeyCode(key);
}
