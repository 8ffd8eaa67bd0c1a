// links: formats
// Reading level files: this JSON reader against RapidJSON on the same text
// (a 20 x 15 level, the game's size, and a 256 x 256 one), and the whole
// level load from text (parse, layer strings to cells) for both sizes.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <string>

#include "formats/level.h"

namespace {

/// The text of a level file of [width] x [height] cells over two layers,
/// with cell values spread like a real map's.
std::string LevelText(Int width, Int height) {
    TileEditorLevel* level = new TileEditorLevel();
    level->width = width;
    level->height = height;
    level->name = String("bench");
    level->layers->Set(0, new TileEditorLayer(width, height, String()));
    level->layers->Set(1, new TileEditorLayer(width, height, String()));
    std::uint32_t seed = 12345;
    for (Int x = 0; x < width; ++x)
        for (Int y = 0; y < height; ++y) {
            seed = seed * 1664525u + 1013904223u;
            level->SetTile(0, x, y, static_cast<Int>(seed >> 27));  // 0..31
            if ((seed >> 8) % 7 == 0) level->SetTile(1, x, y, 20 + static_cast<Int>((seed >> 12) % 12));
        }
    std::string text = level->ToJSONText().ToUtf8();
    gc_collect_all();
    return text;
}

void BM_ReadJSON(benchmark::State& state) {
    std::string utf8 = LevelText(static_cast<Int>(state.range(0)), static_cast<Int>(state.range(1)));
    String text = DecodeText(reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<Int>(utf8.size()));
    for (auto _ : state) {
        JSONDataItem* item = ReadJSON(text);
        benchmark::DoNotOptimize(item);
        state.PauseTiming();
        gc_collect_all();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(utf8.size()));
}

void BM_RapidJSON(benchmark::State& state) {
    std::string utf8 = LevelText(static_cast<Int>(state.range(0)), static_cast<Int>(state.range(1)));
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(utf8.c_str(), utf8.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(utf8.size()));
}

void BM_LoadLevelFromText(benchmark::State& state) {
    std::string utf8 = LevelText(static_cast<Int>(state.range(0)), static_cast<Int>(state.range(1)));
    String text = DecodeText(reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<Int>(utf8.size()));
    for (auto _ : state) {
        TileEditorLevel* level = new TileEditorLevel();
        level->ReadLayout(text, String("bench.json"));
        benchmark::DoNotOptimize(level->GetTile(0, 1, 1));
        state.PauseTiming();
        gc_collect_all();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_ReadJSON)->Args({20, 15})->Args({256, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RapidJSON)->Args({20, 15})->Args({256, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLevelFromText)->Args({20, 15})->Args({256, 256})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    gc_run_global_inits();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
