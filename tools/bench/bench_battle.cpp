// links: game formats framework host runtime
// The battle screen's cost in the running game: the real GravenHullGame in a
// real window at 60 Hz (needs a display, e.g. xvfb-run), first three seconds
// on the level select screen, then three seconds on a busy battle screen (the
// squad, ten enemies, a selected unit with its reachable area and a planned
// way, a page showing). Counters, per phase:
//   update_render_us  thread CPU time of one update plus one render (the
//                     game's own code and the OpenGL calls it makes);
//   callbacks_share   that time over wall time: the game's share of one core
//                     outside the renderer's worker threads and the swap;
//   cpu_share         the whole process's CPU time over wall time.
// The first second of each phase (the fade) is not measured.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "game/astar.h"
#include "game/dialogue.h"
#include "game/game.h"
#include "game/vehicle.h"
#include "host/entry.h"
#include "host/window.h"

namespace {

constexpr int kRate = 60;
constexpr int kPhaseUpdates = 3 * kRate, kWarmUpdates = kRate;

double Seconds(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

bool closeRequested = false;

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
    Int OnUpdate() override {
        double t = Seconds(CLOCK_THREAD_CPUTIME_ID);
        GravenHullGame::OnUpdate();
        Track(Seconds(CLOCK_THREAD_CPUTIME_ID) - t);
        ++updates_;
        if (updates_ == kPhaseUpdates) currentState = BusyBattle();
        if (updates_ == 2 * kPhaseUpdates) closeRequested = true;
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
class ClosableWindow : public ForwardingWindow {
public:
    using ForwardingWindow::ForwardingWindow;
    bool IsOpen() override { return !closeRequested && ForwardingWindow::IsOpen(); }
};

void CreateGame() { new MeasuredGame(); }

/// The game reads ./data and its layouts four folders up, as from the
/// staged folder <build>/run/game/bin; this program lives in <build>/bench.
bool EnterStage() {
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

/// One game per process (its window, context and collector roots), so the
/// whole run is one iteration that measures both screens.
void GameOnScreens(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    if (!EnterStage()) {
        state.SkipWithError("cannot find the data folder beside the build");
        return;
    }
    for (auto _ : state) {
        ClosableWindow window(NewGlfwWindowSystem());
        SetWindowSystem(&window);
        static char name[] = "bench_battle";
        static char* argv[] = {name, nullptr};
        zolvan_main(1, argv, CreateGame);
        SetWindowSystem(nullptr);
    }
    const char* names[] = {"levelselect", "battle"};
    for (int i = 0; i < 2; ++i) {
        const Phase& p = phases[i];
        if (p.frames == 0 || p.wall <= 0) continue;
        std::string n = names[i];
        state.counters[n + "_update_render_us"] = p.callbackCpu / p.frames * 1e6;
        state.counters[n + "_callbacks_share"] = p.callbackCpu / p.wall;
        state.counters[n + "_cpu_share"] = p.processCpu / p.wall;
    }
}

BENCHMARK(GameOnScreens)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
