// The scripted window system (see scripted_window.h) and the back-buffer
// capture. Scheduled actions and posted events run only inside PollEvents
// and WaitEvents, exactly where a real window library runs its callbacks.
#include "host/scripted_window.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool CaptureBackBuffer(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0 || !glfwGetCurrentContext()) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    // Packing rows at one byte keeps each row exactly width * 3 bytes, matching the buffer and the
    // stride given to the PNG writer; under the default alignment of 4 a width of 801 would pad
    // each 2403-byte row to 2404 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // OpenGL's rows run bottom-up, PNG's top-down.
    stbi_flip_vertically_on_write(1);
    int ok = stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3);
    // The flip flag is stb_image_write's global state, so it is reset here to leave later writes
    // unflipped.
    stbi_flip_vertically_on_write(0);
    if (!ok) std::printf("Cannot write frame capture '%s'\n", path.c_str());
    return ok != 0;
}

ScriptedWindow::ScriptedWindow(bool visible) : visible_(visible) {}

ScriptedWindow::~ScriptedWindow() {
    if (glfwStarted_) Terminate();
}

// ---- script -------------------------------------------------------------

ScriptedWindow& ScriptedWindow::At(double time, Action action) {
    // Timed entries carry -1 for their update count, and order_ grows with every entry, so actions
    // due together run in the order they were scheduled.
    script_.push_back({time, -1, order_++, std::move(action)});
    return *this;
}

ScriptedWindow& ScriptedWindow::AtUpdate(int updates, Action action) {
    // A negative count is clamped to 0, which is due at the first processing.
    script_.push_back({0, updates < 0 ? 0 : updates, order_++, std::move(action)});
    return *this;
}

ScriptedWindow& ScriptedWindow::CloseAfterUpdates(int updates) {
    closeAfter_ = updates;
    closing_ = false;
    // A count already reached closes the window at once rather than at the next swap or
    // processing. Resetting closing_ drops a close that an earlier count had armed.
    if (updates <= updates_) open_ = false;
    return *this;
}

ScriptedWindow& ScriptedWindow::AtFrame(int frame, Action action) {
    // SwapBuffers matches frame numbers by equality and never removes entries, so each runs at
    // most once and a number already passed never runs.
    frameActions_.emplace_back(frame, std::move(action));
    return *this;
}

ScriptedWindow& ScriptedWindow::CaptureFrame(int frame, const std::string& path) {
    // The size is read when the action runs, so a capture after going full screen writes the
    // full-screen size.
    return AtFrame(frame, [this, path] { CaptureBackBuffer(path, width_, height_); });
}

ScriptedWindow& ScriptedWindow::SetTimeLimit(double seconds) {
    timeLimit_ = seconds;
    return *this;
}

// ---- events ---------------------------------------------------------------

void ScriptedWindow::Post(Action event) { posted_.push_back(std::move(event)); }

void ScriptedWindow::MoveMouse(int x, int y) {
    Post([this, x, y] {
        mouseX_ = x;
        mouseY_ = y;
    });
}

void ScriptedWindow::Press(int button) {
    Post([this, button] {
        if (listener_) listener_->OnMouseButton(button, true);
    });
}

void ScriptedWindow::Release(int button) {
    Post([this, button] {
        if (listener_) listener_->OnMouseButton(button, false);
    });
}

void ScriptedWindow::Click(int x, int y, int button) {
    MoveMouse(x, y);
    Press(button);
    // With 5 updates done the release is due once update 6 finishes; its Release only posts, and
    // the same Process pass delivers it.
    AtUpdate(updates_ + 1, [this, button] { Release(button); });
}

void ScriptedWindow::KeyPress(int key) {
    Post([this, key] {
        if (listener_) listener_->OnKey(key, true);
    });
}

// Repeats reach the listener as ordinary key-down events.
void ScriptedWindow::KeyRepeat(int key) { KeyPress(key); }

void ScriptedWindow::KeyRelease(int key) {
    Post([this, key] {
        if (listener_) listener_->OnKey(key, false);
    });
}

void ScriptedWindow::TapKey(int key) {
    KeyPress(key);
    AtUpdate(updates_ + 1, [this, key] { KeyRelease(key); });
}

// Each UTF-16 code unit is delivered on its own, so a surrogate pair arrives as two calls.
void ScriptedWindow::Type(const std::u16string& text) {
    for (char16_t c : text) {
        Post([this, c] {
            if (listener_) listener_->OnChar(c);
        });
    }
}

void ScriptedWindow::Iconify() {
    Post([this] {
        // Iconifying drops focus, and Restore does not give it back.
        iconified_ = true;
        focused_ = false;
    });
}

void ScriptedWindow::Restore() {
    Post([this] { iconified_ = false; });
}

void ScriptedWindow::Focus() {
    Post([this] { focused_ = true; });
}

void ScriptedWindow::Unfocus() {
    Post([this] { focused_ = false; });
}

void ScriptedWindow::Close() {
    Post([this] { open_ = false; });
}

// ---- immediate ------------------------------------------------------------

void ScriptedWindow::Advance(double seconds) {
    // A zero or negative step leaves the clock alone but still checks the time limit.
    if (seconds > 0) now_ += seconds;
    CheckTimeLimit();
}

void ScriptedWindow::SetJoystick(std::vector<float> axes, std::vector<unsigned char> buttons) {
    axes_ = std::move(axes);
    buttons_ = std::move(buttons);
}

void ScriptedWindow::SetDesktopSize(int width, int height) {
    desktopW_ = width;
    desktopH_ = height;
}

void ScriptedWindow::SetWorkArea(int width, int height) {
    workW_ = width;
    workH_ = height;
}

void ScriptedWindow::WorkArea(int* width, int* height) {
    *width = workW_ > 0 ? workW_ : desktopW_;
    *height = workH_ > 0 ? workH_ : desktopH_;
}

void ScriptedWindow::SetFullscreen(bool on) {
    // Ignored before a window opens and when nothing changes; the windowed size is saved only on
    // entering, so leaving restores it.
    if (!exists_ || on == fullscreen_) return;
    if (on) {
        savedW_ = width_;
        savedH_ = height_;
    }
    fullscreen_ = on;
    width_ = on ? desktopW_ : savedW_;
    height_ = on ? desktopH_ : savedH_;
    if (glWindow_) glfwSetWindowSize(static_cast<GLFWwindow*>(glWindow_), width_, height_);
}

void* ScriptedWindow::GetProcAddress(const char* name) {
    return glWindow_ ? reinterpret_cast<void*>(glfwGetProcAddress(name)) : nullptr;
}

void ScriptedWindow::CheckTimeLimit() {
    // Nothing reopens the window once the limit is reached.
    if (now_ >= timeLimit_) open_ = false;
}

// ---- processing -------------------------------------------------------------

bool ScriptedWindow::Due(const Scheduled& s) const {
    return s.updates >= 0 ? updates_ >= s.updates : now_ >= s.time;
}

void ScriptedWindow::Process() {
    // A close armed by UpdateDone takes effect here when event processing comes before the frame's
    // swap.
    if (closing_) {
        closing_ = false;
        open_ = false;
    }
    for (;;) {
        // Events posted earlier go first; an action may post more.
        while (!posted_.empty()) {
            // Swapping into a local batch lets events posted by running events go into a fresh
            // list, delivered on the next round of the while loop.
            std::vector<Action> batch;
            batch.swap(posted_);
            for (Action& event : batch) event();
        }
        // The scan restarts after every action, because an action may schedule more or make others
        // due; the lowest order among due entries wins.
        auto next = script_.end();
        for (auto it = script_.begin(); it != script_.end(); ++it)
            if (Due(*it) && (next == script_.end() || it->order < next->order)) next = it;
        if (next == script_.end()) return;
        // The action is moved out and erased before it runs, since it may push onto script_ and
        // invalidate the iterator.
        Action action = std::move(next->action);
        script_.erase(next);
        action();
    }
}

void ScriptedWindow::PollEvents() {
    ++polls_;
    Process();
}

void ScriptedWindow::WaitEvents() {
    ++waits_;
    // A closed window delivers nothing.
    if (!open_) return;
    bool ready = !posted_.empty() ||
                 std::any_of(script_.begin(), script_.end(), [this](const Scheduled& s) { return Due(s); });
    if (!ready) {
        // Nothing to deliver now: jump the clock to the next timed action;
        // failing that, run the next update-numbered one (no updates happen
        // while the host waits); with the script used up, the window closes
        // so a test never hangs.
        auto timed = script_.end(), counted = script_.end();
        for (auto it = script_.begin(); it != script_.end(); ++it) {
            // best refers to whichever of the two candidates this entry competes for: timed ones
            // by earliest time, counted ones by fewest updates.
            auto& best = it->updates < 0 ? timed : counted;
            bool earlier = it->updates < 0 ? (best == script_.end() || it->time < best->time)
                                           : (best == script_.end() || it->updates < best->updates);
            if (earlier) best = it;
        }
        if (timed != script_.end()) {
            // max keeps the clock from running backwards when the earliest timed entry is already
            // past.
            now_ = std::max(now_, timed->time);
            CheckTimeLimit();
            // The clock jump may hit the time limit, in which case nothing more is delivered.
            if (!open_) return;
        } else if (counted != script_.end()) {
            Action action = std::move(counted->action);
            script_.erase(counted);
            // The counted action runs before its update count is reached, then Process delivers
            // whatever it posted.
            action();
        } else {
            open_ = false;
            return;
        }
    }
    Process();
}

void ScriptedWindow::UpdateDone() {
    ++updates_;
    // Equality with closeAfter_ means the default -1 never arms a close, since updates_ is at
    // least 1 here.
    if (updates_ == closeAfter_) closing_ = true;
}

void ScriptedWindow::SwapBuffers() {
    ++frames_;
    // Frame actions run before the real swap, so a capture reads this frame's back buffer.
    for (auto& [frame, action] : frameActions_)
        if (frame == frames_) action();
    if (glWindow_) glfwSwapBuffers(static_cast<GLFWwindow*>(glWindow_));
    // Closing after the swap lets the last update's frame reach the screen first.
    if (closing_) {
        closing_ = false;
        open_ = false;
    }
}

void ScriptedWindow::Sleep(double seconds) {
    ++sleeps_;
    if (seconds > 0) {
        // No real sleep returns sooner than a microsecond. Without that
        // floor, a wait the host rounded to single precision could land a
        // hair short of the update time and be retried in steps of a
        // trillionth of a second, for minutes.
        seconds = std::max(seconds, 1e-6);
        // For example, a requested 1e-13 s is counted as 1e-6 s both in slept_ and on the clock.
        slept_ += seconds;
        now_ += seconds;
    }
    CheckTimeLimit();
}

// ---- window -----------------------------------------------------------------

bool ScriptedWindow::Init() {
    // A forced failure returns before the clock and counters are reset.
    if (failInit_) return false;
    // A new start: the clock and the counters begin again.
    closing_ = false;
    now_ = slept_ = 0;
    updates_ = frames_ = polls_ = waits_ = sleeps_ = 0;
    // Without a display the script still runs, only without OpenGL.
    glfwStarted_ = glfwInit() == GLFW_TRUE;
    initialised_ = true;
    return true;
}

void ScriptedWindow::Terminate() {
    if (glWindow_) glfwDestroyWindow(static_cast<GLFWwindow*>(glWindow_));
    glWindow_ = nullptr;
    if (glfwStarted_) glfwTerminate();
    glfwStarted_ = false;
    initialised_ = false;
    // exists_ is cleared only here, so GetWindowSize reports zero only after Terminate.
    exists_ = open_ = false;
}

void ScriptedWindow::DesktopSize(int* width, int* height) {
    *width = desktopW_;
    *height = desktopH_;
}

bool ScriptedWindow::OpenWindow(int width, int height) {
    // OpenWindow needs a successful Init since the last Terminate.
    if (failOpen_ || !initialised_) return false;
    if (glfwStarted_) {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        glfwWindowHint(GLFW_VISIBLE, visible_ ? GLFW_TRUE : GLFW_FALSE);
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        GLFWwindow* window = glfwCreateWindow(width, height, "", nullptr, nullptr);
        // If GLFW cannot create the window, glWindow_ stays null yet the scripted window still
        // opens.
        if (window) glfwMakeContextCurrent(window);
        glWindow_ = window;
    }
    // openedW_ and openedH_ keep the opening size; SetFullscreen changes only width_ and height_.
    width_ = openedW_ = width;
    height_ = openedH_ = height;
    fullscreen_ = false;
    // A fresh window is open, focused and not iconified.
    exists_ = open_ = focused_ = true;
    iconified_ = false;
    return true;
}

void ScriptedWindow::SetWindowPos(int x, int y) {
    // Moves made while iconified are dropped.
    if (iconified_) return;
    posX_ = x;
    posY_ = y;
}

void ScriptedWindow::SetTitle(const std::string& title) {
    title_ = title;
    if (glWindow_) glfwSetWindowTitle(static_cast<GLFWwindow*>(glWindow_), title.c_str());
}

void ScriptedWindow::GetWindowSize(int* width, int* height) {
    // A closed window keeps its size until it is destroyed, as in GLFW 3.
    *width = exists_ ? width_ : 0;
    *height = exists_ ? height_ : 0;
}

void ScriptedWindow::GetMousePos(int* x, int* y) {
    *x = mouseX_;
    *y = mouseY_;
}

int ScriptedWindow::JoystickAxes(float* axes, int max) {
    // At most max values are copied and their count returned; empty lists return 0, which reads as
    // no joystick.
    int n = std::min(max, static_cast<int>(axes_.size()));
    for (int i = 0; i < n; ++i) axes[i] = axes_[i];
    return n;
}

int ScriptedWindow::JoystickButtons(unsigned char* buttons, int max) {
    int n = std::min(max, static_cast<int>(buttons_.size()));
    for (int i = 0; i < n; ++i) buttons[i] = buttons_[i];
    return n;
}
