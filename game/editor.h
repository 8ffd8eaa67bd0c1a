// The level editor: a developer screen that paints layer 0 of the
// "vovizevoriza" layout from a tile palette along the right edge and saves the
// map as the level file "1.json". Reached with Shift+E; it has no buttons.
#pragma once

#include "formats/level.h"
#include "game/gravenhull.h"

/// Tiles per palette row; never below 1. Kept across visits.
extern Int paletteColumns;
/// Palette rows scrolled out at the top; never below 0. Kept across visits.
extern Int paletteScroll;
/// The value painting writes: 0 erases, v >= 1 paints tileset frame v - 1.
extern Int selectedTile;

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
    /// Writes the map as the level file "1.json".
    virtual Int Save();

    /// The palette's left edge in pixels.
    static Int PaletteLeft() { return (25 - paletteColumns) * 32; }

    void Mark() override;
};

/// A new editor screen, set up and ready to be shown.
GameState* NewEditMode();
