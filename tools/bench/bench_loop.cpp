// links: framework host runtime
// CPU share of a 60 Hz loop that only clears the screen: the host's main
// loop over GLFW against the same loop written with SDL2. Both run one
// second of wall time in a real window (needs a display, e.g. xvfb-run);
// the counter cpu_share is process CPU time over wall time.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <cstdlib>

#include "host/app.h"
#include "host/window.h"
#include "tools/bench/game_run.h"

namespace {

constexpr int kUpdates = 60;

using benchrun::Seconds;

// Set by the benchmark's host to end its loop after one second.
bool closeRequested = false;

// A host that clears the frame and closes its window after one second.
class ClearingApp : public vivaApp {
public:
    Int OnCreate() override { return SetUpdateRate(60); }
    Int OnUpdate() override {
        if (++updates_ == kUpdates) closeRequested = true;
        return 0;
    }
    Int OnRender() override {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return 0;
    }

private:
    int updates_ = 0;
};

void HostLoop(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    benchrun::ClosableWindow window(NewGlfwWindowSystem(), &closeRequested);
    SetWindowSystem(&window);
    if (!window.Init() || !window.OpenWindow(800, 480)) {
        state.SkipWithError("cannot open a window");
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        closeRequested = false;
        Global<vivaApp*> app = new ClearingApp();
        double c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), w0 = Seconds(CLOCK_MONOTONIC);
        app->Run();
        cpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
        wall += Seconds(CLOCK_MONOTONIC) - w0;
        hostApp = nullptr;
    }
    window.Terminate();
    SetWindowSystem(nullptr);
    state.counters["cpu_share"] = cpu / wall;
}

void Sdl2Loop(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("GravenHull", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 480,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError("cannot open a window");
        SDL_Quit();
        return;
    }
    double cpu = 0, wall = 0;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    for (auto _ : state) {
        double c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), w0 = Seconds(CLOCK_MONOTONIC);
        // The usual fixed-step loop: events, due updates, one frame, sleep.
        double period = 1.0 / 60, next = static_cast<double>(SDL_GetPerformanceCounter()) / frequency + period;
        int updates = 0;
        while (updates < kUpdates) {
            double now = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
            if (now < next) {
                SDL_Delay(static_cast<Uint32>((next - now) * 1000));
                continue;
            }
            SDL_Event event;
            while (SDL_PollEvent(&event)) {}
            for (int n = 0; n < 7 && now >= next && updates < kUpdates; ++n) {
                ++updates;
                next += period;
            }
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
        }
        cpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
        wall += Seconds(CLOCK_MONOTONIC) - w0;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    state.counters["cpu_share"] = cpu / wall;
}

}  // namespace

BENCHMARK(HostLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Sdl2Loop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
