// The whole-game harness: the game's thread, the hand-over after every frame
// and the frame read-back.
#include "tests/game/harness.h"

#include <GL/gl.h>

#include <csignal>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "host/entry.h"
#include "host/graphics.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

/// Set by the first Start of the process; see the note in harness.h.
std::atomic<bool> gameRan{false};

void CreateGame() { new GravenHullGame(); }

}  // namespace

/// The scripted window as the host sees it, with one addition: after each
/// frame is swapped the game thread hands control back to the test.
class Harness::PausingWindow final : public ForwardingWindow {
public:
    PausingWindow(Harness& harness, ScriptedWindow& inner) : ForwardingWindow(&inner), harness_(harness) {}

    void SwapBuffers() override {
        // The back buffer holds no defined picture after the swap, so the
        // frame the test will see is read first; the others are not read.
        if (harness_.readFrames_ && harness_.PauseDue()) harness_.ReadFrame();
        ForwardingWindow::SwapBuffers();
        harness_.FrameDone();
    }

private:
    Harness& harness_;
};

Harness::Harness() : pausing_(std::make_unique<PausingWindow>(*this, window_)) {
    // Frames drawn without the device's savings, to compare captures with.
    if (const char* plain = std::getenv("GRAVENHULL_DRAW_AS_ISSUED")) vivaGraphics::drawAsIssued = *plain == '1';
}

Harness::~Harness() {
    if (thread_.joinable()) {
        // The game is paused here; let it run on until the close is seen.
        window_.Close();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            target_ = INT_MAX;
            gameTurn_ = true;
            cv_.notify_all();
        }
        thread_.join();
    }
    SetWindowSystem(nullptr);
}

std::string Harness::FramesDir() { return std::string(GRAVENHULL_BINARY_DIR) + "/frames"; }

bool Harness::Start() {
    if (gameRan.exchange(true)) {
        ADD_FAILURE() << "A game already ran in this process: run one harness test per process "
                         "(ctest does; by hand, select one test with --gtest_filter).";
        return false;
    }
    SetWindowSystem(pausing_.get());
    std::unique_lock<std::mutex> lock(mutex_);
    running_ = true;
    gameTurn_ = true;
    target_ = 0;
    thread_ = std::thread(&Harness::GameThread, this);
    cv_.wait(lock, [this] { return !gameTurn_; });
    if (!running_) {
        ADD_FAILURE() << "The game ended before its first frame";
        return false;
    }
    return true;
}

void Harness::GameThread() {
    std::vector<char*> argv;
    static char name[] = "gravenhull-harness";
    argv.push_back(name);
    for (std::string& arg : arguments_) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The runtime gives this thread its own stack for fault signals; put
    // back the one the thread started with, which its exit releases.
    stack_t startStack{};
    sigaltstack(nullptr, &startStack);
    zolvan_main(static_cast<int>(argv.size()) - 1, argv.data(), CreateGame);
    sigaltstack(&startStack, nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    running_ = false;
    gameTurn_ = false;
    cv_.notify_all();
}

bool Harness::PauseDue() {
    std::unique_lock<std::mutex> lock(mutex_);
    return window_.Updates() >= target_;
}

void Harness::FrameDone() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (window_.Updates() < target_) return;
    gameTurn_ = false;
    cv_.notify_all();
    cv_.wait(lock, [this] { return gameTurn_; });
}

void Harness::RunTo(int updates) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!running_) {
        ADD_FAILURE() << "The game has ended; nothing more runs";
        return;
    }
    target_ = updates;
    gameTurn_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return !gameTurn_; });
}

void Harness::RunUpdates(int n) {
    if (n > 0) RunTo(window_.Updates() + n);
}

void Harness::ReadFrame() {
    if (!window_.HasContext()) return;
    window_.GetWindowSize(&frameWidth_, &frameHeight_);
    frame_.resize(static_cast<size_t>(frameWidth_) * frameHeight_ * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameWidth_, frameHeight_, GL_RGBA, GL_UNSIGNED_BYTE, frame_.data());
    hasFrame_ = glGetError() == GL_NO_ERROR;
}

// ---- input ------------------------------------------------------------------

void Harness::MoveMouse(int x, int y) { window_.MoveMouse(x, y); }
void Harness::Press() { window_.Press(0); }
void Harness::Release() { window_.Release(0); }

// Releases are posted right after the update that saw the press, so they
// reach the game before anything the test posts afterwards.

void Harness::Click(int x, int y) {
    window_.MoveMouse(x, y);
    window_.Press(0);
    RunUpdates(1);
    window_.Release(0);
    RunUpdates(1);
}

void Harness::KeyHit(int key) {
    window_.KeyPress(key);
    RunUpdates(1);
    window_.KeyRelease(key);
}

void Harness::HoldKey(int key) { window_.KeyPress(key); }
void Harness::ReleaseKey(int key) { window_.KeyRelease(key); }

// ---- frames -----------------------------------------------------------------

bool Harness::Capture(const std::string& name) {
    if (!hasFrame_) return false;
    std::error_code error;
    std::filesystem::create_directories(FramesDir(), error);
    std::string path = FramesDir() + "/" + name;
    // OpenGL's rows run bottom-up, PNG's top-down; the alpha the window
    // holds means nothing on screen, so the picture is written as RGB.
    const int w = frameWidth_, h = frameHeight_;
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* from = frame_.data() + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
            unsigned char* to = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
            to[0] = from[0], to[1] = from[1], to[2] = from[2];
        }
    int ok = stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3);
    if (!ok) ADD_FAILURE() << "Cannot write " << path;
    return ok != 0;
}

std::uint32_t Harness::Pixel(int x, int y) const {
    if (!hasFrame_ || x < 0 || y < 0 || x >= frameWidth_ || y >= frameHeight_) return 0;
    const unsigned char* p = frame_.data() + (static_cast<size_t>(frameHeight_ - 1 - y) * frameWidth_ + x) * 4;
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}
