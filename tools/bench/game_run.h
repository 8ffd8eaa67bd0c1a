// What the benchmarks that run the real game share: clocks, the staged
// working folder the game reads its data from, and a window the benchmark
// can close.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/window.h"

namespace benchrun {

/// [clock] in seconds.
inline double Seconds(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

/// The game reads ./data and its layouts four folders up, as from the
/// staged folder <build>/run/game/bin; benchmarks live in <build>/bench.
inline bool EnterStage() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path build = fs::canonical("/proc/self/exe", error).parent_path().parent_path();
    if (error) return false;
    fs::path stage = build / "run" / "game" / "bin";
    fs::create_directories(stage, error);
    if (!fs::exists(stage / "data")) fs::create_directory_symlink(build.parent_path() / "data", stage / "data", error);
    fs::current_path(stage, error);
    return !error && fs::exists("data/vehicles.csv");
}

/// Whether the game can run here: a display and the staged data. If not,
/// [state] is skipped with the reason; [noDisplay] says what display to use.
inline bool GameCanRun(benchmark::State& state, const char* noDisplay = "no display: run under xvfb-run") {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError(noDisplay);
        return false;
    }
    if (!EnterStage()) {
        state.SkipWithError("cannot find the data folder beside the build");
        return false;
    }
    return true;
}

/// The host's seam with a close request the benchmark can make.
class ClosableWindow : public ForwardingWindow {
public:
    ClosableWindow(WindowSystem* real, const bool* closeRequested)
        : ForwardingWindow(real), closeRequested_(closeRequested) {}
    bool IsOpen() override { return !*closeRequested_ && ForwardingWindow::IsOpen(); }

private:
    const bool* closeRequested_;
};

}  // namespace benchrun
