// The level editor screen: palette keys, picking a tile by holding the left
// button over the palette, painting layer 0 while it is held, saving on S.
#include "game/editor.h"

#include "framework/graphics.h"
#include "framework/input.h"

Int paletteColumns = 5;
Int paletteScroll = 0;
Int selectedTile = 0;

namespace {

constexpr Int kCell = 32;

/// The layout the editor always opens.
const char* const kEditorLayout = "vovizevoriza";

/// The four edges of a rectangle as one-pixel lines.
void DrawOutline(Float x, Float y, Float w, Float h) {
    DrawLine(x, y, x + w, y);
    DrawLine(x + w, y, x + w, y + h);
    DrawLine(x + w, y + h, x, y + h);
    DrawLine(x, y + h, x, y);
}

}  // namespace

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
            Int row = static_cast<Int>(my / kCell);
            Int column = static_cast<Int>((mx - static_cast<Float>(left)) / kCell);
            selectedTile = (row + paletteScroll) * paletteColumns + column + 1;
        } else {
            level->SetTile(0, cell[0], cell[1], selectedTile);
        }
    }
    return 0;
}

Int EditMode::OnRender() {
    Cls(0, 0, 0);
    TileEditorLevel* map = level;
    if (map->layoutImage) DrawImage(map->layoutImage, 0, 0);
    map->Draw(0, 0);

    SetColor(128, 128, 255);
    DrawOutline(0, 0, static_cast<Float>(map->width * map->tileWidth),
                static_cast<Float>(map->height * map->tileHeight));

    Int left = PaletteLeft();
    SetColor(255, 255, 255);
    if (map->tilesetImage) {
        for (Int i = 0; i < map->tileCount; ++i) {
            Float px = static_cast<Float>(left + (i % paletteColumns) * kCell);
            Float py = static_cast<Float>((i / paletteColumns - paletteScroll) * kCell);
            DrawImage(map->tilesetImage, px, py, i);
        }
    }

    if (selectedTile > 0) {
        Int s = selectedTile - 1;
        Float px = static_cast<Float>(left + (s % paletteColumns) * kCell);
        Float py = static_cast<Float>((s / paletteColumns - paletteScroll) * kCell);
        SetColor(255, 255, 255);
        DrawOutline(px, py, kCell, kCell);
        SetColor(0, 0, 0);
        DrawOutline(px + 1, py + 1, kCell - 2, kCell - 2);
    }

    SetColor(255, 128, 128);
    DrawOutline(static_cast<Float>(left), 0, static_cast<Float>(paletteColumns * kCell), 600);

    SetColor(255, 255, 255);
    Array<Int> cell = map->PixelToTile(MouseX(), MouseY());
    DrawText(String(cell[0]) + String("x") + String(cell[1]), 0, 0);
    return 0;
}

Int EditMode::Save() { return level->Save(String("1")); }

void EditMode::Mark() {
    GameState::Mark();
    gc_mark(level);
}

GameState* NewEditMode() { return (new EditMode())->Setup(); }
