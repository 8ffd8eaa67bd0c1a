// The whole-game harness: runs the real game (GravenHullGame, its screens and
// the host's main loop) against the scripted window, with a clock that moves
// only as the loop schedules it. The game runs on a thread of its own that
// stops after every frame, so a test drives it step by step:
//
//     Harness h;
//     ASSERT_TRUE(h.Start());            // OnCreate and the first frame
//     h.RunUpdates(30);                   // 30 updates, each with its frame
//     h.Click(700, 132);                  // press, release, and the click seen
//     EXPECT_NE(h.State<Credits>(), nullptr);
//     h.Capture("credits.png");           // the last frame, in <build>/frames/
//
// While the test runs, the game thread waits; while the game runs, the test
// waits, so the game's objects and globals can be read between steps. Raw
// pointers to game objects are good only until the next step (the collector
// runs inside it); keep them in a Global to hold them longer.
//
// One game runs per process: the window, the OpenGL context and the
// collector's roots belong to the process, and textures of a finished game
// must never meet a new context. CTest runs each test in its own process;
// to run a binary by hand, pick one harness test with --gtest_filter.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/gravenhull.h"
#include "host/scripted_window.h"

class Harness {
public:
    /// Screen size of the game and of every captured frame.
    static constexpr int kWidth = 800, kHeight = 480;

    Harness();
    /// Closes the window and waits for the game to end.
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// Command-line arguments for the game (after its name); before Start.
    void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    /// Starts the game and runs it through OnCreate and its first frame,
    /// before any update. False (with the reason as a test failure) when a
    /// game already ran in this process or the game ended at once.
    bool Start();

    /// Runs [n] updates, each followed by the frame of its pass.
    void RunUpdates(int n);
    /// Runs updates until [done] holds after one of them, at most [limit];
    /// returns whether it held.
    template <class F>
    bool RunUntil(F done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            RunUpdates(1);
        }
        return done();
    }

    // ---- input: each is delivered at the start of the next update --------
    /// Moves the mouse to screen pixel ([x], [y]).
    void MoveMouse(int x, int y);
    /// Left mouse button down / up.
    void Press();
    void Release();
    /// Moves to ([x], [y]), presses, and runs the two updates in which the
    /// game sees the button down and then up: the click has been handled
    /// when this returns.
    void Click(int x, int y);
    /// Presses host key [key] (KEY_..., host/keycodes.h), runs the update that
    /// sees the hit, and releases the key at the start of the next one.
    void KeyHit(int key);
    /// Holds host key [key] down until ReleaseKey.
    void HoldKey(int key);
    void ReleaseKey(int key);

    // ---- the last frame ----------------------------------------------------
    /// Size of the last frame read: the window's (800 x 480 unless the
    /// window was opened larger or went full screen).
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }
    /// Writes the last frame as a PNG into the frames folder of the build;
    /// false when there is no frame or it cannot be written.
    bool Capture(const std::string& name);
    /// Colour 0xRRGGBB of the last frame at window pixel ([x], [y]), origin top left.
    std::uint32_t Pixel(int x, int y) const;
    /// True when frames are read from a real OpenGL context.
    bool HasFrames() const { return hasFrame_; }
    /// Whether the game stops with its last frame read back (the default);
    /// long runs that look at no frame save the read-back of every step.
    void ReadFrames(bool read) { readFrames_ = read; }
    /// The folder captures go to.
    static std::string FramesDir();

    // ---- the game ----------------------------------------------------------
    /// The screen being updated.
    GameState* CurrentState() const { return currentState.get(); }
    /// The current screen as a T, or null when it is another kind.
    template <class T>
    T* State() const {
        return dynamic_cast<T*>(CurrentState());
    }
    /// Updates and frames run so far.
    int Updates() const { return window_.Updates(); }
    int Frames() const { return window_.Frames(); }
    /// The scripted window, for what the helpers above do not cover.
    ScriptedWindow& Window() { return window_; }
    /// False once the game has ended.
    bool Running() const { return running_; }

private:
    class PausingWindow;
    void GameThread();
    /// Whether the game thread stops after the frame it is about to swap.
    bool PauseDue();
    /// Called by the game thread after each swapped frame: waits for the test
    /// when the updates it asked for have run.
    void FrameDone();
    void ReadFrame();
    /// Lets the game run until [updates] updates have finished, then waits for it.
    void RunTo(int updates);

    ScriptedWindow window_;
    std::unique_ptr<PausingWindow> pausing_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool gameTurn_ = false;
    bool running_ = false;
    int target_ = 0;
    std::vector<unsigned char> frame_;  // RGBA rows, bottom-up as OpenGL reads them
    bool hasFrame_ = false;
    bool readFrames_ = true;
    int frameWidth_ = kWidth, frameHeight_ = kHeight;
    std::vector<std::string> arguments_;
};

/// A test whose game is started before the body runs.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.Start()); }
    Harness h;
};
