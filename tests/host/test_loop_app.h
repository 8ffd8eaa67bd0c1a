// Test support for the host's main loop: a host whose callbacks write one
// letter each into a log (C create, U update, R render, S suspend, E resume),
// an audio device that counts suspends and resumes, and a fixture that runs
// the loop against a scripted window.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/app.h"
#include "host/scripted_window.h"

namespace looptest {

/// What the recording host saw; lives outside the managed heap.
struct Record {
    std::string log;
    std::vector<double> updateTimes;
    int audioSuspends = 0, audioResumes = 0;
    std::function<void()> onCreate, onUpdate, onRender;
};

/// Counts what the host asks of the sound device.
class CountingAudio : public vivaAudio {
public:
    explicit CountingAudio(Record* record) : record_(record) {}
    Int Suspend() override { return ++record_->audioSuspends, 0; }
    Int Resume() override { return ++record_->audioResumes, 0; }

private:
    Record* record_;
};

/// A host that logs its callbacks.
class RecordingApp : public vivaApp {
public:
    explicit RecordingApp(Record* record) : record_(record) { audio = new CountingAudio(record); }
    Int OnCreate() override {
        record_->log += 'C';
        if (record_->onCreate) record_->onCreate();
        return 0;
    }
    Int OnUpdate() override {
        record_->log += 'U';
        record_->updateTimes.push_back(CurrentWindowSystem()->Time());
        if (record_->onUpdate) record_->onUpdate();
        return 0;
    }
    Int OnRender() override {
        record_->log += 'R';
        if (record_->onRender) record_->onRender();
        return 0;
    }
    Int OnSuspend() override { return record_->log += 'S', 0; }
    Int OnResume() override { return record_->log += 'E', 0; }

private:
    Record* record_;
};

/// A scripted window installed as the host's window, opened at 800 x 480.
class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowSystem(&win);
        ASSERT_TRUE(win.Init());
        ASSERT_TRUE(win.OpenWindow(800, 480));
    }
    void TearDown() override {
        win.Terminate();
        SetWindowSystem(nullptr);
        hostApp = nullptr;
        runHook = nullptr;
    }
    /// Creates the recording host and runs its loop to the end.
    void Run() {
        app = new RecordingApp(&rec);
        app->Run();
    }
    /// [s] repeated [n] times.
    static std::string Times(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }

    ScriptedWindow win;
    Record rec;
    Global<RecordingApp*> app;
};

}  // namespace looptest
