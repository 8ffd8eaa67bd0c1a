// The level select and credits screens. Cell tests are strict on every
// side, so a click on the border between two cells belongs to neither.
#include "game/menus.h"

#include "framework/angelfont.h"
#include "framework/graphics.h"
#include "game/game.h"

namespace {

/// Where the level tooltip switches from left to right alignment.
constexpr Float kTooltipFlipX = 480;

/// Left edge of grid column [column] (0 to 3).
Int CellLeft(Int column) { return kLevelGridLeft + column * kLevelCellWidth; }
/// Top edge of grid row [row] (0 to 2).
Int CellTop(Int row) { return kLevelGridTop + row * kLevelRowStep; }

/// Whether ([x], [y]) lies strictly inside the cell at [column], [row].
Bool InsideCell(Int column, Int row, Float x, Float y) {
    Int left = CellLeft(column), top = CellTop(row);
    return left < x && x < left + kLevelCellWidth && top < y && y < top + kLevelCellHeight;
}

}  // namespace

// ---- LevelSelect ---------------------------------------------------------------

GameState* NewLevelSelect() { return (new LevelSelect())->Setup(); }

LevelSelect* LevelSelect::Setup() {
    AddButton(kButtonArcade, 16.0f, 100.0f, String("Arcade"), false);
    AddButton(kButtonCredits, 16.0f, 164.0f, String("Credits"), false);
    return this;
}

Int LevelSelect::LevelAt(Float x, Float y) {
    for (Int column = 0; column < kLevelColumns; ++column)
        for (Int row = 0; row < kLevelRows; ++row)
            if (InsideCell(column, row, x, y)) return column + 1 + kLevelColumns * row;
    return 0;
}

Int LevelSelect::OnUpdate() {
    if (mouseState != kMouseClicked) return 0;
    Int level = LevelAt(gameMouseX, gameMouseY);
    if (level > 0 && level < kFirstLockedLevel)
        if (GameState* battle = newMissionBattle(level)) ChangeState(battle);
    return 0;
}

Int LevelSelect::OnButton(Button* button) {
    switch (button->id) {
        case kButtonArcade:
            if (GameState* battle = newArcadeBattle()) ChangeState(battle);
            break;
        case kButtonCredits:
            ChangeState(new Credits());
            break;
        default:
            break;
    }
    return 0;
}

Int LevelSelect::OnRender() {
    Cls(0, 0, 0);
    DrawImage(menuImage, 0, 0);
    DrawImage(levelsImage, kLevelGridLeft, kLevelGridTop);
    for (Int column = 0; column < kLevelColumns; ++column) {
        for (Int row = 0; row < kLevelRows; ++row) {
            Int left = CellLeft(column), top = CellTop(row);
            if (InsideCell(column, row, gameMouseX, gameMouseY)) {
                SetColor(255, 215, 0);
                DrawRect(left, top, kLevelCellWidth, kLevelCellHeight);
                SetColor(255, 255, 255);
            }
            DrawImage(levelButtonImage, left, top);
        }
    }
    Int level = LevelAt(gameMouseX, gameMouseY);
    if (level > 0 && level < kFirstLockedLevel && normalFont)
        normalFont->DrawHTML(String("Play Level ") + String(level), static_cast<Int>(gameMouseX),
                             static_cast<Int>(gameMouseY - 32), gameMouseX <= kTooltipFlipX ? 0 : 2);
    return 0;
}

// ---- Credits -------------------------------------------------------------------

Int Credits::OnUpdate() {
    if (mouseState == kMouseClicked) ChangeState(NewLevelSelect());
    return 0;
}

Int Credits::OnRender() {
    // The back buffer holds no defined picture after a swap, so the credits
    // start from black like every other screen.
    Cls(0, 0, 0);
    if (highlightFont) highlightFont->DrawText(String("Gravenhull v0.1 Alpha"), 400, 32, 1);
    if (normalFont) {
        normalFont->DrawText(String("Game: The GravenHull team"), 96, 96, 0);
        normalFont->DrawText(String("Mech art: The GravenHull team"), 96, 128, 0);
        normalFont->DrawText(String("Character art: The GravenHull team"), 96, 160, 0);
    }
    return 0;
}

// ---- the screens the level select starts ------------------------------------
// The set-ups of the battle and the editor, behind hooks that tests point at
// probes.

namespace {

GameState* ArcadeBattle() { return (new Game())->StartArcade(); }
GameState* MissionBattle(Int level) { return (new Game())->StartMission(level); }
GameState* LevelEditor() { return NewEditMode(); }

}  // namespace

GameState* (*newArcadeBattle)() = ArcadeBattle;
GameState* (*newMissionBattle)(Int level) = MissionBattle;
GameState* (*newLevelEditor)() = LevelEditor;
