// The level editor screen: palette keys, picking a tile by holding the left
// button over the palette, painting layer 0 while it is held, saving on S.
// Every save goes to the same file, so the level it replaces is first kept
// beside it under a numbered name that no later save touches.
#include "game/editor.h"

#include "framework/input.h"
#include "game/field.h"
#include "host/files.h"

Int paletteColumns = 5;
Int paletteScroll = 0;
Int selectedTile = 0;

namespace {

/// The name the editor saves under.
const char* const kSavedLevel = "1";

}  // namespace

Bool KeepPreviousLevel(const String& path, const String& text) {
    if (!files::Exists(path)) return true;  // nothing saved there yet
    if (files::LoadString(path) == text) return true;  // saving changes nothing

    for (Int n = 1; n > 0; ++n) {
        String backup = path + String(".") + String(n);
        files::CopyOutcome copied = files::CopyToNewFile(path, backup);
        if (copied == files::CopyOutcome::Copied) {
            Print(String("The level previously in ") + path + String(" is kept as ") + backup);
            return true;
        }
        if (copied == files::CopyOutcome::Failed) {
            Print(String("Level not saved: the level in ") + path + String(" could not be kept as ") + backup);
            return false;
        }
    }
    return false;
}

EditMode* EditMode::Setup() {
    TileEditorLevel* map = new TileEditorLevel();
    map->Load(String(kEditorLayout));
    level = map;
    return this;
}

Int EditMode::OnUpdate() {
    if (KeyHit(KEY_PAGEDOWN)) paletteScroll += 1;
    if (KeyHit(KEY_PAGEUP) && paletteScroll > 0) paletteScroll -= 1;
    if (KeyHit(KEY_EQUALS)) paletteColumns += 1;
    if (KeyHit(KEY_MINUS) && paletteColumns > 1) paletteColumns -= 1;
    if (KeyHit(KEY_HOME)) paletteScroll -= 18;
    if (KeyHit(KEY_END)) paletteScroll += 18;
    if (paletteScroll < 0) paletteScroll = 0;
    if (KeyHit(KEY_S)) Save();

    Float mx = MouseX();
    Float my = MouseY();
    Array<Int> cell = level->PixelToTile(mx, my);
    if (KeyDown(KEY_LMB)) {
        Int left = PaletteLeft();
        if (mx > static_cast<Float>(left)) {
            Int row = static_cast<Int>(my / kCellSize);
            Int column = static_cast<Int>((mx - static_cast<Float>(left)) / kCellSize);
            selectedTile = (row + paletteScroll) * paletteColumns + column + 1;
        } else {
            level->SetTile(0, cell[0], cell[1], selectedTile);
        }
    }
    return 0;
}

Int EditMode::Save() {
    String path = String(kLevelSaveFolder) + String(kSavedLevel) + String(".json");
    if (!KeepPreviousLevel(path, level->ToJSONText())) return -1;
    Int result = level->Save(String(kSavedLevel));
    // A file that cannot be created is named by the writer; a write cut short
    // (a full disk) is not, and would otherwise pass for a save.
    if (result == -2)
        Print(String("Saving ") + path + String(" failed: the disk is full or the write was cut short; the old file "
                                                "is kept"));
    return result;
}

void EditMode::Mark() {
    GameState::Mark();
    gc_mark(level);
}

GameState* NewEditMode() { return (new EditMode())->Setup(); }
