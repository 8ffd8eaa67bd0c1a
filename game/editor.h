// The level editor: a developer screen that paints layer 0 of the
// "vovizevoriza" layout from a tile palette along the right edge and saves the
// map as the level file "1.json". Reached with Shift+E; it has no buttons.
#pragma once

#include "formats/level.h"
#include "game/field.h"
#include "game/gravenhull.h"
#include "game/screens.h"

/// The layout the editor always opens.
constexpr const char* kEditorLayout = "vovizevoriza";

/// Tiles per palette row; never below 1. Kept across visits.
extern Int paletteColumns;
/// Palette rows scrolled out at the top; never below 0. Kept across visits.
extern Int paletteScroll;
/// The value painting writes: 0 erases, v >= 1 paints tileset frame v - 1.
extern Int selectedTile;

/// Before a save replaces the file at [path] holding other text than
/// [text], copies it to the first free name [path].1, [path].2, ... and says
/// where it went. True when the save may go ahead: nothing was there, the
/// same text was there, or the copy is complete.
Bool KeepPreviousLevel(const String& path, const String& text);

/// The editor screen. Each visit loads the layout afresh.
class EditMode : public GameState {
public:
    /// The map being painted.
    Ref<TileEditorLevel> level;

    /// Loads the editor's layout; returns this.
    virtual EditMode* Setup();
    /// Palette keys, saving, picking and painting.
    Int OnUpdate() override;
    /// Map, palette, selection and the cell under the mouse.
    Int OnRender() override;
    /// Writes the map as the level file "1.json", keeping a different level
    /// that was there under a numbered name first; -1 when it could not be kept.
    virtual Int Save();

    /// The palette's left edge in pixels.
    static Int PaletteLeft() { return (kWindowColumns - paletteColumns) * kCellSize; }

    void Mark() override;
};
