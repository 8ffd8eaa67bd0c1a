// links: game formats framework host runtime
// Paging one long line of dialogue with the shipped font: the time from the
// text to every page queued on a battle, for a line of 128 bytes (a line of
// the shipped missions) and of 16 KiB, 64 KiB and 1 MiB of ordinary words
// (a modder's script can hold any of them). The
// budget is 100 ms for 64 KiB and 2 s for 1 MiB; counter "pages" is the
// number of pages the line gave.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "framework/angelfont.h"
#include "game/dialogue.h"
#include "game/game.h"
#include "game/gravenhull.h"

namespace {

/// The shipped font's description, found beside this program's build.
std::string FontDescription() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path build = fs::canonical("/proc/self/exe", error).parent_path().parent_path();
    std::ifstream file(build.parent_path() / "data" / "images" / "normalfont.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// [bytes] of words of 2 to 9 letters separated by single spaces.
std::string Words(std::size_t bytes) {
    std::string out;
    unsigned seed = 19;
    while (out.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        std::size_t length = 2 + (seed >> 16) % 8;
        for (std::size_t i = 0; i < length; ++i) out += static_cast<char>('a' + (seed >> (i + 3)) % 26);
        out += ' ';
    }
    out.resize(bytes);
    return out;
}

void LongLine(benchmark::State& state) {
    gc_run_global_inits();
    std::string description = FontDescription();
    if (description.empty()) {
        state.SkipWithError("cannot find data/images/normalfont.txt beside the build");
        return;
    }
    AngelFont* font = new AngelFont();
    font->ReadDescription(String(description.c_str()));
    normalFont = font;
    String text(Words(static_cast<std::size_t>(state.range(0))).c_str());
    Int pages = 0;
    for (auto _ : state) {
        Game* game = new Game();
        currentGame = game;
        new Dialogue(String("emi"), text);
        pages = game->dialogues->Count();
        currentGame = nullptr;
        // Between iterations, as between the game's updates.
        gc_collect_all();
    }
    state.counters["pages"] = pages;
}

BENCHMARK(LongLine)->Arg(128)->Arg(16 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
