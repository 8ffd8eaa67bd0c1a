// The battle screen's record: the fields of one battle, the global currentGame
// through which units, dialogue pages, path-finding nodes and mission
// commands reach it, and the operations of the screen in their fixed order.
// This file's .cpp holds the record and the two small operations the rules
// call (SetCombatants, ClearSelection); the controller and the drawing of the
// battle define the other operations in their own files.
#pragma once

#include "formats/level.h"
#include "framework/image.h"
#include "game/gravenhull.h"
#include "game/mission.h"
#include "runtime/runtime.h"

class AStarNode;
class AStarPath;
class Dialogue;
class Vehicle;

/// Ids of the battle screen's buttons.
enum BattleButton : Int { kButtonEndTurn = 0, kButtonRestart = 1, kButtonQuit = 2, kButtonGrid = 3 };

/// One battle, a mission or an arcade battle, and the screen that shows it.
class Game : public GameState, public ScriptedBattle {
public:
    /// A battle with no level, no units and no pages, in turn 1.
    Game();

    /// An arcade battle rather than a mission.
    Bool arcade = false;
    /// The battlefield map; set by the set-up or a mission's layout command.
    Ref<TileEditorLevel> level;
    /// Set once any unit is created with the escort flag.
    Bool hasEscort = false;
    /// Every unit on the field in creation order, the order of every sweep and tie-break.
    Ref<List<Vehicle*>> vehicles;
    /// The script of a mission battle; null in arcade battles.
    Ref<Mission> mission;
    /// The player unit the player selected.
    Ref<Vehicle> selected;
    /// Escape was hit in this update.
    Bool skipRequested = false;
    /// Pages waiting to be read; pages append themselves when set up.
    Ref<List<Dialogue*>> dialogues;
    /// The two units of the last attack, shown in the combat close-up.
    Ref<Vehicle> attacker;
    Ref<Vehicle> defender;
    /// Destroyed units of faction 0 waiting to be brought back.
    Ref<List<Vehicle*>> downed;
    /// Scenery set and cleared by mission commands.
    Ref<Image> foreground;
    Ref<Image> midground;
    Ref<Image> background;
    /// Enemy units destroyed in this battle.
    Int kills = 0;
    /// The arcade battle is lost and its final pages are queued.
    Bool gameOver = false;
    /// Number of the current turn.
    Int turns = 1;
    /// Destination clicked once for selected, waiting for the second click.
    Ref<AStarNode> pendingNode;
    /// The reachable area of selected.
    Ref<AStarPath> area;
    /// The unit under the mouse, found by each frame (DecideFrame).
    Ref<Vehicle> hovered;
    /// Grid overlay toggled by the "Grid" button.
    Bool showGrid = false;

    /// One update of the battle: pages, the script, slides, orders, enemy moves, turns.
    Int OnUpdate() override;
    /// "End Turn", "Restart", "Quit" and "Grid".
    Int OnButton(Button* button) override;
    /// Scenery, map, units, close-up and the current page.
    Int OnRender() override;

    /// Adds the four buttons of the battle screen.
    virtual Int CreateButtons();
    /// Brings back the downed squad and repairs the rest between waves.
    virtual Int RestoreSquad();
    /// kBattleGoingOn, kBattleWon or kBattleLost.
    Int CheckBattleResult() override;
    /// The cells [unit] may not enter: terrain and every other unit.
    virtual Array<Array<Bool>> BuildBlockedGrid(Vehicle* unit);
    /// Records the two units of an attack for the close-up.
    virtual Int SetCombatants(Vehicle* attacker, Vehicle* defender);
    /// Drops the selection, its pending destination and its area.
    virtual Int ClearSelection();
    /// The map, units, reach, area, planned way, side panel and prediction.
    virtual Int DrawBattlefield();
    /// The close-up of the last attack's two units.
    virtual Int DrawCombatScene();
    /// Whether some player unit can still walk or attack this turn.
    virtual Bool PlayerHasActionsLeft();

    // What a mission script does to the battle (ScriptedBattle).
    Int SpawnUnit(const String& type, Int x, Int y, const String& pilot, Bool escort) override;
    Int SetScenery(Int kind, Image* picture) override;
    Int UseLayout(const String& name) override;
    Int Say(const String& speaker, const String& text) override;
    Int DropPages() override;
    Bool SkipRequested() override;

    /// The mission set-up: makes this the current battle; returns it.
    virtual Game* StartMission(Int number);
    /// The arcade set-up: makes this the current battle; returns it.
    virtual Game* StartArcade();

    void Mark() override;
};

/// The battle being played; units, pages, nodes and mission commands reach it
/// only through this. Set by the set-ups and never cleared.
extern Global<Game*> currentGame;

/// The cell under the mouse, as the last render saw it: (0, 0) while the
/// battle has no level.
Array<Int> MouseCell(Game* game);
/// The decisions each frame of the battle screen takes for the updates that
/// follow it: [hovered] becomes the unit under the mouse (only while the field
/// is shown, that is outside cutscenes), and the buttons take clicks only in
/// the player phase with no page, no close-up and no unit under the mouse.
/// The render calls this before drawing; the rules never draw to get it.
Int DecideFrame(Game* game);

/// A new arcade enemy on a random edge cell: a boss when [boss], else a wave
/// unit; null when its vehicle is missing from the table. The caller appends it.
Vehicle* SpawnArcadeEnemy(Bool boss);
/// A random whole number from 0 to [max].
Int RandomInt(Int max);
/// The layout [name] read for a battle; what of it the battle cannot use as
/// it is, is named on standard output (NameBattlefieldMisfits).
TileEditorLevel* LoadBattlefield(const String& name);
/// Names what of [map], read from the level file [path], the battle plays
/// otherwise than the file says: a map smaller than the battlefield, tiles
/// of another size than its cells.
Int NameBattlefieldMisfits(TileEditorLevel* map, const String& path);
