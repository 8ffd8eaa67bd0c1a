// The screen factory: how one screen makes another. The application object,
// the menus, the battle and the mission scripts start screens only through
// these makers, so none of them includes another screen's header for it.
// Each maker is defined beside its screen; the hooks let tests put probes in
// place of the screens the level select starts.
#pragma once

#include "runtime/runtime.h"

class GameState;

/// A level select screen set up with its buttons.
GameState* NewLevelSelect();
/// A new editor screen, set up and ready to be shown.
GameState* NewEditMode();

// The level cells, the "Arcade" button and the developer shortcuts start the
// battle and the editor through these hooks. Each makes the new screen, set
// up and ready for ChangeState. A hook may also make none (a probe standing
// for a screen a test leaves out): it returns null and the caller stays
// where it is.

/// Makes a new battle screen with the arcade set-up.
extern GameState* (*newArcadeBattle)();
/// Makes a new battle screen set up for mission [level].
extern GameState* (*newMissionBattle)(Int level);
/// Makes a new level editor screen.
extern GameState* (*newLevelEditor)();
