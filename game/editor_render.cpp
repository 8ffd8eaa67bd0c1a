// The drawing of the level editor: the map, the tile palette with the
// selected tile, the palette's frame and the cell under the mouse.
#include "framework/graphics.h"
#include "framework/input.h"
#include "game/draw_helpers.h"
#include "game/editor.h"
#include "game/field.h"

// Draws the editor: the layout picture under the painted map, a frame around the map, the palette
// scrolled by paletteScroll, a box on the selected tile and the coordinates of the cell under the
// mouse.
Int EditMode::OnRender() {
    Cls(0, 0, 0);
    TileEditorLevel* map = level;
    if (map->layoutImage) DrawImage(map->layoutImage, 0, 0);
    map->Draw(0, 0);

    SetColor(128, 128, 255);
    DrawRectOutline(0, 0, static_cast<Float>(map->width * map->tileWidth),
                static_cast<Float>(map->height * map->tileHeight));

    Int left = PaletteLeft();
    SetColor(255, 255, 255);
    if (map->tilesetImage) {
        for (Int i = 0; i < map->tileCount; ++i) {
            // Tile i goes in column i % paletteColumns and row i / paletteColumns, less the
            // scrolled rows, matching how OnUpdate turns a click into selectedTile.
            Float px = static_cast<Float>(left + (i % paletteColumns) * kCellSize);
            Float py = static_cast<Float>((i / paletteColumns - paletteScroll) * kCellSize);
            DrawImage(map->tilesetImage, px, py, i);
        }
    }

    if (selectedTile > 0) {
        // Value v paints frame v - 1: with 5 columns, scroll 1 and v = 8, s = 7 lands in column 2,
        // row 1 - 1 = 0.
        Int s = selectedTile - 1;
        Float px = static_cast<Float>(left + (s % paletteColumns) * kCellSize);
        Float py = static_cast<Float>((s / paletteColumns - paletteScroll) * kCellSize);
        SetColor(255, 255, 255);
        DrawRectOutline(px, py, kCellSize, kCellSize);
        // The black inner box keeps the mark visible on light tiles, where the white one alone
        // would not show.
        SetColor(0, 0, 0);
        DrawRectOutline(px + 1, py + 1, kCellSize - 2, kCellSize - 2);
    }

    SetColor(255, 128, 128);
    DrawRectOutline(static_cast<Float>(left), 0, static_cast<Float>(paletteColumns * kCellSize), 600);

    SetColor(255, 255, 255);
    Array<Int> cell = map->PixelToTile(MouseX(), MouseY());
    DrawText(String(cell[0]) + String("x") + String(cell[1]), 0, 0);
    return 0;
}
