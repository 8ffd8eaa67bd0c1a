// The menu screens: the level select screen (a 4 x 3 grid of level cells and
// the "Arcade" and "Credits" buttons) and the credits screen. Both change
// screens only through ChangeState, so every change fades through black.
#pragma once

#include "game/gravenhull.h"
#include "game/screens.h"

/// Geometry of the level grid, in screen pixels.
constexpr Int kLevelColumns = 4, kLevelRows = 3;
constexpr Int kLevelCellWidth = 160, kLevelCellHeight = 132;
constexpr Int kLevelGridLeft = 160, kLevelGridTop = 100, kLevelRowStep = 132;
/// Levels below this number can be played; the others are locked.
constexpr Int kFirstLockedLevel = 5;

/// Ids of the level select screen's buttons.
enum LevelSelectButton : Int { kButtonArcade = 1, kButtonCredits = 2 };

/// The first screen, and the one the game returns to after a battle.
class LevelSelect : public GameState {
public:
    /// On a click over a playable cell, starts that level's battle.
    Int OnUpdate() override;
    /// "Arcade" starts the arcade battle, "Credits" opens the credits.
    Int OnButton(Button* button) override;
    /// The grid with the cell under the mouse lit, and the level tooltip.
    Int OnRender() override;

    /// Adds the "Arcade" and "Credits" buttons; returns this screen.
    virtual LevelSelect* Setup();
    /// The level number of the cell strictly under ([x], [y]), or 0 for none.
    static Int LevelAt(Float x, Float y);
};

/// The credits screen; any click returns to a new level select screen.
class Credits : public GameState {
public:
    Int OnUpdate() override;
    Int OnRender() override;
};
