// links: game formats framework host runtime
// What full screen costs: the real game on its level select in a real
// window (needs a display of at least 2560 x 1440, as `make bench` starts),
// first three seconds in the plain 800 x 480 window, then three seconds full
// screen on the 2560 x 1440 desktop, where the frame is drawn at 800 x 480
// and shown at scale 3 (2400 x 1440) in one pass. Both phases run in the
// same process on the same renderer, so their ratio is a fair one. Counters
// per phase: cpu_per_frame_ms, the whole process's CPU time per frame drawn
// (Mesa's worker threads and the swap included); the first second of each
// phase is not measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/gravenhull.h"
#include "host/entry.h"
#include "host/window.h"
#include "tools/bench/game_run.h"

namespace {

using benchrun::Seconds;

constexpr int kRate = 60;
constexpr int kPhaseUpdates = 3 * kRate, kWarmUpdates = kRate;

struct Phase {
    double cpu0 = 0, cpu = 0;
    int frames = 0;
    int width = 0, height = 0;
} phases[2];

WindowSystem* window = nullptr;
bool closeRequested = false;

/// Switches to full screen after the first phase and ends after the second.
class MeasuredGame : public GravenHullGame {
public:
    Int OnUpdate() override {
        GravenHullGame::OnUpdate();
        ++updates_;
        int phase = updates_ / kPhaseUpdates, at = updates_ % kPhaseUpdates;
        if (at == 0 && phase > 0) phases[phase - 1].cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - phases[phase - 1].cpu0;
        if (at == 0 && phase == 1) window->SetFullscreen(true);
        if (phase == 2) closeRequested = true;
        if (phase < 2 && at == kWarmUpdates) {
            phases[phase].cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            phases[phase].frames = 0;
            window->GetWindowSize(&phases[phase].width, &phases[phase].height);
        }
        return 0;
    }
    Int OnRender() override {
        GravenHullGame::OnRender();
        int phase = updates_ / kPhaseUpdates;
        if (phase < 2 && updates_ % kPhaseUpdates >= kWarmUpdates) ++phases[phase].frames;
        return 0;
    }

private:
    int updates_ = 0;
};

void CreateGame() { new MeasuredGame(); }

void LevelSelectFullScreen(benchmark::State& state) {
    if (!benchrun::GameCanRun(state, "no display: run under xvfb-run with a 2560x1440 screen")) return;
    for (auto _ : state) {
        benchrun::ClosableWindow closable(NewGlfwWindowSystem(), &closeRequested);
        window = &closable;
        SetWindowSystem(&closable);
        static char name[] = "bench_fullscreen";
        static char* argv[] = {name, nullptr};
        zolvan_main(1, argv, CreateGame);
        SetWindowSystem(nullptr);
    }
    const char* names[] = {"window", "fullscreen"};
    for (int i = 0; i < 2; ++i)
        if (phases[i].frames > 0) state.counters[std::string(names[i]) + "_cpu_per_frame_ms"] = phases[i].cpu / phases[i].frames * 1e3;
}

BENCHMARK(LevelSelectFullScreen)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Phase &plain = phases[0], &full = phases[1];
    if (plain.frames > 0 && full.frames > 0) {
        double a = plain.cpu / plain.frames * 1e3, b = full.cpu / full.frames * 1e3;
        std::printf("level select: %.2f ms of CPU per frame in the %d x %d window, %.2f ms full screen at %d x %d: "
                    "%.2f x (target <= 1.5 x)\n",
                    a, plain.width, plain.height, b, full.width, full.height, b / a);
    }
    return 0;
}
