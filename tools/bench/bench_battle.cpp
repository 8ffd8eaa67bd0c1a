// links: game formats framework host runtime SDL2
// The battle screen's cost in the running game: the real GravenHullGame in a
// real window at 60 Hz (needs a display, e.g. xvfb-run), first three seconds
// on the level select screen, then three seconds on a busy battle screen (the
// squad, ten enemies, a selected unit with its reachable area and a planned
// way, a page showing). The peer is SDL2's 2-D renderer (OpenGL driver)
// drawing the level select's pictures at the same places at 60 Hz in the
// same process afterwards. Counters, per phase:
//   update_render_us  thread CPU time of one update plus one render (the
//                     game's own code and the OpenGL calls it makes);
//   callbacks_share   that time over wall time: the game's share of one core
//                     outside the renderer's worker threads and the swap;
//   cpu_share         the whole process's CPU time over wall time;
//   cpu_per_frame_ms  the whole process's CPU time per frame drawn (a loaded
//                     machine drops frames, which lowers cpu_share but not this).
// The first second of each phase (the fade) is not measured. Also printed:
// the time from the start of main to the end of the game's first frame, and
// the process's private memory (outside shared libraries) after the third
// and the twentieth of twenty arcade battles started one after another at
// the end (each shown for a third of a second: long enough to load its
// level; `make soak` plays whole battles).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/astar.h"
#include "game/dialogue.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/vehicle.h"
#include "host/entry.h"
#include "host/graphics.h"
#include "host/process_memory.h"
#include "host/window.h"
#include "tools/bench/game_run.h"

namespace {

constexpr int kRate = 60;
constexpr int kPhaseUpdates = 3 * kRate, kWarmUpdates = kRate;
/// The arcade battles started after the measured phases, and each one's updates.
constexpr int kBattles = 20, kBattleUpdates = kRate / 3;
constexpr int kBattlesStart = 2 * kPhaseUpdates;

using benchrun::Seconds;

bool closeRequested = false;
double mainStart = 0, createStart = 0, createEnd = 0, firstFrameEnd = 0, firstFrameCpu = 0;
long privateKbAfterThird = 0, privateKbAfterLast = 0;
double sdlLevelSelectShare = 0;


/// Phase 0 the level select, 1 the battle: measured sums.
struct Phase {
    double callbackCpu = 0, processCpu0 = 0, wall0 = 0, processCpu = 0, wall = 0;
    int frames = 0;
} phases[2];

/// The busy battle: everything the screen can show at once.
Game* BusyBattle() {
    Game* game = (new Game())->StartArcade();
    for (int i = 0; i < 10; ++i)
        if (Vehicle* enemy = SpawnArcadeEnemy(i == 0)) game->vehicles->AddLast(enemy);
    Vehicle* unit = game->vehicles->First();
    game->selected = unit;
    game->area = new AStarPath(unit->x, unit->y, unit->movePoints, game->BuildBlockedGrid(unit));
    game->pendingNode = game->area->nodes->Last();
    new Dialogue(String(), String("A page stays up while the battle screen is measured."));
    return game;
}

/// The game with a clock on its two callbacks and the switch to the battle.
class MeasuredGame : public GravenHullGame {
public:
    Int OnCreate() override {
        createStart = Seconds(CLOCK_MONOTONIC);
        GravenHullGame::OnCreate();
        createEnd = Seconds(CLOCK_MONOTONIC);
        return 0;
    }
    Int OnUpdate() override {
        double t = Seconds(CLOCK_THREAD_CPUTIME_ID);
        GravenHullGame::OnUpdate();
        Track(Seconds(CLOCK_THREAD_CPUTIME_ID) - t);
        ++updates_;
        if (updates_ == kPhaseUpdates) currentState = BusyBattle();
        if (updates_ >= kBattlesStart && (updates_ - kBattlesStart) % kBattleUpdates == 0) {
            int started = (updates_ - kBattlesStart) / kBattleUpdates;
            if (started == 3) privateKbAfterThird = PrivateMemoryKb();
            if (started < kBattles) {
                currentState = (new Game())->StartArcade();
            } else {
                privateKbAfterLast = PrivateMemoryKb();
                closeRequested = true;
            }
        }
        int phase = updates_ / kPhaseUpdates, at = updates_ % kPhaseUpdates;
        if (phase < 2 && at == kWarmUpdates) {
            phases[phase].processCpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            phases[phase].wall0 = Seconds(CLOCK_MONOTONIC);
        }
        if (phase <= 2 && at == 0 && phase > 0) {
            Phase& p = phases[phase - 1];
            p.processCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - p.processCpu0;
            p.wall = Seconds(CLOCK_MONOTONIC) - p.wall0;
        }
        return 0;
    }
    Int OnRender() override {
        double t = Seconds(CLOCK_THREAD_CPUTIME_ID);
        GravenHullGame::OnRender();
        Track(Seconds(CLOCK_THREAD_CPUTIME_ID) - t);
        if (Measuring()) ++phases[updates_ / kPhaseUpdates].frames;
        return 0;
    }

private:
    bool Measuring() const { return updates_ % kPhaseUpdates >= kWarmUpdates && updates_ < 2 * kPhaseUpdates; }
    void Track(double seconds) {
        if (Measuring()) phases[updates_ / kPhaseUpdates].callbackCpu += seconds;
    }
    int updates_ = 0;
};

/// The real window with a close the benchmark can request.
class ClosableWindow : public benchrun::ClosableWindow {
public:
    explicit ClosableWindow(WindowSystem* real) : benchrun::ClosableWindow(real, &closeRequested) {}
    void SwapBuffers() override {
        ForwardingWindow::SwapBuffers();
        if (firstFrameEnd == 0) {
            firstFrameEnd = Seconds(CLOCK_MONOTONIC);
            firstFrameCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        }
    }
};

void CreateGame() { new MeasuredGame(); }

/// SDL2's renderer drawing the level select's pictures where the game draws
/// them (background, level grid, one button per level; the mouse is away),
/// at 60 Hz with the usual fixed-step loop; returns the process's CPU time
/// of one frame after a warm-up second, times 60 (0 when it cannot run).
double SdlLevelSelectShare(double seconds) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("GravenHull", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 480,
                                          SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
    }
    struct Picture {
        SDL_Texture* texture;
        int w, h;
    };
    auto load = [&](const char* path) {
        Picture p{nullptr, 0, 0};
        int channels = 0;
        unsigned char* pixels = stbi_load(path, &p.w, &p.h, &channels, 4);
        if (!pixels) return p;
        p.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
        SDL_UpdateTexture(p.texture, nullptr, pixels, p.w * 4);
        // As SDL_CreateTextureFromSurface does: blend only pictures with alpha.
        SDL_SetTextureBlendMode(p.texture, channels == 4 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        stbi_image_free(pixels);
        return p;
    };
    Picture menu = load("data/images/menu.png"), levels = load("data/images/levels.png"),
            button = load("data/images/levelbutton.png");
    double share = 0;
    if (menu.texture && levels.texture && button.texture) {
        auto draw = [&](const Picture& p, int x, int y) {
            SDL_Rect to{x, y, p.w, p.h};
            SDL_RenderCopy(renderer, p.texture, nullptr, &to);
        };
        const double period = 1.0 / kRate;
        double start = Seconds(CLOCK_MONOTONIC), next = start + period, cpu0 = 0, wall0 = 0;
        bool measuring = false;
        int frames = 0;
        for (;;) {
            double now = Seconds(CLOCK_MONOTONIC);
            if (!measuring && now - start >= 1) {
                measuring = true;
                cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
                wall0 = now;
            }
            if (measuring && now - wall0 >= seconds) {
                if (frames > 0) share = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / frames * kRate;
                break;
            }
            if (now < next) {
                SDL_Delay(static_cast<Uint32>((next - now) * 1000));
                continue;
            }
            SDL_Event event;
            while (SDL_PollEvent(&event)) {}
            for (int n = 0; n < 7 && now >= next; ++n) next += period;
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            draw(menu, 0, 0);
            draw(levels, kLevelGridLeft, kLevelGridTop);
            for (int column = 0; column < kLevelColumns; ++column)
                for (int row = 0; row < kLevelRows; ++row)
                    draw(button, kLevelGridLeft + column * kLevelCellWidth, kLevelGridTop + row * kLevelRowStep);
            SDL_RenderPresent(renderer);
            if (measuring) ++frames;
        }
    }
    for (const Picture* p : {&menu, &levels, &button})
        if (p->texture) SDL_DestroyTexture(p->texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return share;
}

/// One game per process (its window, context and collector roots), so the
/// whole run is one iteration that measures both screens.
void GameOnScreens(benchmark::State& state) {
    if (!benchrun::GameCanRun(state)) return;
    for (auto _ : state) {
        ClosableWindow window(NewGlfwWindowSystem());
        SetWindowSystem(&window);
        static char name[] = "bench_battle";
        static char* argv[] = {name, nullptr};
        zolvan_main(1, argv, CreateGame);
        SetWindowSystem(nullptr);
        sdlLevelSelectShare = SdlLevelSelectShare((kPhaseUpdates - kWarmUpdates) / static_cast<double>(kRate));
    }
    const char* names[] = {"levelselect", "battle"};
    for (int i = 0; i < 2; ++i) {
        const Phase& p = phases[i];
        if (p.frames == 0 || p.wall <= 0) continue;
        std::string n = names[i];
        state.counters[n + "_update_render_us"] = p.callbackCpu / p.frames * 1e6;
        state.counters[n + "_callbacks_share"] = p.callbackCpu / p.wall;
        state.counters[n + "_cpu_share"] = p.processCpu / p.wall;
        state.counters[n + "_cpu_per_frame_ms"] = p.processCpu / p.frames * 1e3;
    }
    if (sdlLevelSelectShare > 0) state.counters["sdl2_levelselect_cpu_share"] = sdlLevelSelectShare;
}

BENCHMARK(GameOnScreens)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    mainStart = Seconds(CLOCK_MONOTONIC);
    // GRAVENHULL_DRAW_AS_ISSUED=1 measures the device without its savings.
    if (const char* plain = std::getenv("GRAVENHULL_DRAW_AS_ISSUED")) vivaGraphics::drawAsIssued = *plain == '1';
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The figures with their targets, for reading at a glance.
    const char* names[] = {"level select", "busy battle"};
    for (int i = 0; i < 2; ++i) {
        const Phase& p = phases[i];
        if (p.frames == 0 || p.wall <= 0) continue;
        // On a busy machine the loop drops frames; the CPU of one frame times
        // 60 is what a steady 60 Hz would cost.
        double perFrame = p.processCpu / p.frames, rate = p.frames / p.wall;
        std::printf("%s: game process %.0f %% of a core at 60 Hz (target <= 25 %%): %.2f ms of CPU per frame, "
                    "%.0f frames/s drawn, %.0f %% of a core measured",
                    names[i], 100 * perFrame * kRate, perFrame * 1e3, rate, 100 * p.processCpu / p.wall);
        if (i == 0 && sdlLevelSelectShare > 0)
            std::printf("; SDL2 drawing the same frame %.0f %%, game / SDL2 %.2f", 100 * sdlLevelSelectShare,
                        perFrame * kRate / sdlLevelSelectShare);
        std::printf("; update + render %.0f us of the main thread\n", p.callbackCpu / p.frames * 1e6);
    }
    if (firstFrameEnd > 0) {
        std::printf("CPU time of the process to its first frame: %.0f ms\n", firstFrameCpu * 1e3);
        std::printf("start to first frame: %.0f ms (target < 200 ms): window, sound and runtime %.0f ms, "
                    "OnCreate %.0f ms, first frame %.0f ms\n",
                    (firstFrameEnd - mainStart) * 1e3, (createStart - mainStart) * 1e3,
                    (createEnd - createStart) * 1e3, (firstFrameEnd - createEnd) * 1e3);
    }
    if (privateKbAfterLast > 0)
        std::printf("private memory after %d arcade battles: %.1f MiB (target <= 64 MiB), after the third %.1f MiB "
                    "(flat from there: %+.1f %%; make soak plays whole battles)\n",
                    kBattles, privateKbAfterLast / 1024.0, privateKbAfterThird / 1024.0,
                    100.0 * (privateKbAfterLast - privateKbAfterThird) / privateKbAfterThird);
    return 0;
}
