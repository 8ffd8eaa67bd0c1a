// links: formats
// Feeds arbitrary text to the level loader as the contents of a layout file.
// Loading must never fail or read outside a grid, every cell query must stay
// in range, and a loaded level must save to text that loads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formats/level.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    gc_run_global_inits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    String text = DecodeText(data, static_cast<Int>(size));
    TileEditorLevel* level = new TileEditorLevel();
    level->ReadLayout(text, String("fuzz.json"));
    level->LoadTileset();  // no graphics device here: the image stays null
    if (level->width < 0 || level->width > kMaxLevelSide || level->height < 0 || level->height > kMaxLevelSide)
        std::abort();
    if (level->tileWidth < 1 || level->tileHeight < 1) std::abort();

    for (auto* node : *level->layers) {
        Int layer = node->key;
        for (Int x = -1; x <= level->width && x < 40; ++x)
            for (Int y = -1; y <= level->height && y < 40; ++y) {
                // Any change of the cell will do; the file may hold the largest integer.
                level->SetTile(layer, x, y, level->GetTile(layer, x, y) ^ 1);
            }
    }
    Array<Array<Bool>> blocked = level->GetCollisionMap();
    if (blocked.Length() != level->width) std::abort();
    level->PixelToTile(static_cast<Float>(size), -static_cast<Float>(size));

    // Huge levels load quickly but take long to write and read again; the
    // round trip is checked on the sizes a fuzzer explores well.
    if (static_cast<std::int64_t>(level->width) * level->height * level->layers->Count() > 65536) {
        gc_collect_all();
        return 0;
    }
    String saved = level->ToJSONText();
    TileEditorLevel* again = new TileEditorLevel();
    if (!again->ReadLayout(saved, String("saved.json"))) std::abort();
    if (again->ToJSONText() != saved) std::abort();
    gc_collect_all();
    return 0;
}
