// The battle controller: the arcade and mission set-ups, the update as a
// priority list of phases (developer keys, a page, the script's cutscene, the
// sweep of the fallen and the sliding units, arcade waves, the turn change,
// one enemy's move, the player's orders), the computer's approach or retreat,
// bosses, the repair of the squad, the end of a battle, and what each frame
// decides for the updates after it. Unit rules live in vehicle, the reachable
// area in astar; the drawing of this screen is in battle_render.
#include <cmath>

#include "framework/data_warning.h"
#include "framework/input.h"
#include "framework/random.h"
#include "game/arcade.h"
#include "game/astar.h"
#include "game/dialogue.h"
#include "game/field.h"
#include "game/game.h"
#include "game/screens.h"
#include "game/mission.h"
#include "game/vehicle.h"

namespace {

/// Turns between bosses, and the number of arcade units per wave grows every this many turns.
constexpr Int kTurnsPerStage = 10;

/// Queues a one-line message page; pages queue themselves on the current battle.
void QueuePage(const String& text) { new Dialogue(String(), text); }

/// Sets cell (cx, cy) of [grid] to [value] when the grid has that cell.
void SetCell(Array<Array<Bool>>& grid, Int cx, Int cy, Bool value) {
    if (!GridHasCell(grid, cx, cy)) return;
    Array<Bool> column = grid[cx];
    column[cy] = value;
}

/// A free grid of the battlefield's size, for a battle that has no level yet.
Array<Array<Bool>> FreeGrid() {
    Array<Array<Bool>> grid(kFieldColumns);
    for (Int cx = 0; cx < kFieldColumns; ++cx) grid[cx] = Array<Bool>(kFieldRows);
    return grid;
}

/// The computer's move for enemy [e]: towards the player when it is safe,
/// otherwise a shot from where it stands and a retreat.
void MoveEnemy(Game* game, Vehicle* e) {
    AStarPath* reach = new AStarPath(e->x, e->y, e->movePoints, game->BuildBlockedGrid(e));
    Bool melee = e->PrefersMelee();

    // Later nodes win ties on the approach, earlier ones on the retreat.
    AStarNode* retreat = nullptr;
    Float retreatDistance = 0.0f;
    AStarNode* approach = nullptr;
    Float approachDistance = 0.0f;
    for (AStarNode* node : *reach->nodes) {
        if (node->x == e->x && node->y == e->y) continue;
        Float distance = node->NearestPlayerDistance();
        // The retreat compares whole cells, so a node a fraction of a cell
        // further away is no better; distances are whole today, and the
        // truncation keeps the rule should they ever not be.
        if (!retreat || static_cast<Float>(FloatToInt(distance)) > retreatDistance) {
            retreat = node;
            retreatDistance = distance;
        }
        if (!approach) {
            approach = node;
            approachDistance = distance;
        } else if (melee ? (distance < kMeleeReach || distance <= approachDistance)
                         : (distance >= kMeleeReach && distance <= approachDistance)) {
            approach = node;
            approachDistance = distance;
        }
    }

    // The attack of a safe unit comes in a later update, from its new cell.
    if (e->IsSafe()) {
        e->FollowPath(approach);
    } else {
        e->AttackBestTarget();
        e->FollowPath(retreat);
    }
    e->movePoints = 0.0f;
}

}  // namespace

Int RandomInt(Int max) { return static_cast<Int>(std::floor(Rnd() * static_cast<Float>(max + 1))); }

Vehicle* SpawnArcadeEnemy(Bool boss) {
    Int count = boss ? kBossVehicleCount : kArcadeWaveVehicleCount;
    Int pick = static_cast<Int>(std::floor(Rnd() * static_cast<Float>(count)));
    if (pick >= count) pick = count - 1;  // the table index is not checked
    const char* name = boss ? kBossVehicles[pick].name : kArcadeWaveVehicles[pick];

    Int cx = 0, cy = 0;
    switch (static_cast<Int>(std::floor(Rnd() * 4.0f))) {
        case 0:  // top edge
            cx = static_cast<Int>(std::floor(Rnd() * static_cast<Float>(kFieldColumns)));
            cy = 0;
            break;
        case 1:  // bottom edge
            cx = RandomInt(kFieldColumns - 1);
            cy = kFieldRows - 1;
            break;
        case 2:  // left edge
            cx = 0;
            cy = RandomInt(kFieldRows - 1);
            break;
        default:  // right edge
            cx = kFieldColumns - 1;
            cy = RandomInt(kFieldRows - 1);
            break;
    }
    return NewVehicle(String(name), cx, cy, String(), false);
}

// ---- set-ups -------------------------------------------------------------------

TileEditorLevel* LoadBattlefield(const String& name) {
    TileEditorLevel* map = new TileEditorLevel();
    map->Load(name);
    NameBattlefieldMisfits(map, String(kLevelLayoutFolder) + name + String(".json"));
    return map;
}

Int NameBattlefieldMisfits(TileEditorLevel* map, const String& path) {
    // Units are placed and fight on the whole field whatever the map; cells a
    // small map lacks are plain empty ground, which a modder should hear of.
    if (map->width < kFieldColumns || map->height < kFieldRows)
        Print(String("Level file '") + path + String("' is ") + String(map->width) + String(" x ") +
              String(map->height) + String(", smaller than the ") + String(kFieldColumns) + String(" x ") +
              String(kFieldRows) + String(" battlefield; the cells it lacks are empty"));
    // The field, the units and the side bar are laid out in cells of
    // kCellSize; the map alone follows its file.
    if (map->tileWidth != kCellSize || map->tileHeight != kCellSize)
        DataWarning(String("Level file '") + path + String("'"), 0, "tile size",
                    String("tiles of ") + String(map->tileWidth) + String(" x ") + String(map->tileHeight) +
                        String(" pixels, but the battle's cells are ") + String(kCellSize) + String(" x ") +
                        String(kCellSize) + String("; the map is drawn with its own tiles and the mouse finds "
                                                   "cells by their size, so clicks land on the wrong cells"));
    return 0;
}

Game* Game::StartMission(Int number) {
    currentGame = this;
    mission = (new Mission())->Load(number);
    CreateButtons();
    return this;
}

Game* Game::StartArcade() {
    currentGame = this;
    arcade = true;
    level = LoadBattlefield(String(kArcadeLayout));
    CreateButtons();
    for (const ArcadeSquadMember& m : kArcadeSquad)
        if (Vehicle* unit = NewVehicle(String(m.vehicle), m.x, m.y, String(m.pilot), false))
            vehicles->AddLast(unit);
    return this;
}

Int Game::CreateButtons() {
    AddButton(kButtonQuit, 656.0f, 416.0f, String("Quit"), false);
    AddButton(kButtonRestart, 656.0f, 344.0f, String("Restart"), false);
    AddButton(kButtonGrid, 656.0f, 272.0f, String("Grid"), false);
    AddButton(kButtonEndTurn, 656.0f, 16.0f, String("End Turn"), false);
    return 0;
}

// ---- queries -------------------------------------------------------------------

Bool Game::PlayerHasActionsLeft() {
    for (Vehicle* v : *vehicles)
        if (IsPlayerUnit(v) && (!v->done || !v->IsOutOfMoves())) return true;
    return false;
}

Array<Array<Bool>> Game::BuildBlockedGrid(Vehicle* unit) {
    Array<Array<Bool>> grid = level ? level->GetCollisionMap() : FreeGrid();
    // Fighters fly over terrain.
    if (unit->data->type == kTypeFighter)
        for (Int cx = 0; cx < grid.Length(); ++cx) {
            Array<Bool> column = grid[cx];
            for (Int cy = 0; cy < column.Length(); ++cy) column[cy] = false;
        }
    for (Vehicle* v : *vehicles)
        if (v != unit) SetCell(grid, v->x, v->y, true);
    return grid;
}

Int Game::CheckBattleResult() {
    if (vehicles->IsEmpty()) return kBattleLost;
    Int enemies = 0, squad = 0, escorts = 0;
    for (Vehicle* v : *vehicles) {
        if (!IsPlayerUnit(v)) ++enemies;
        else if (v->escort) ++escorts;
        else ++squad;
    }
    if (squad == 0) return kBattleLost;
    if (hasEscort && escorts == 0) return kBattleLost;
    if (!arcade && enemies == 0) {
        RestoreSquad();
        return kBattleWon;
    }
    return kBattleGoingOn;
}

Int Game::RestoreSquad() {
    for (Vehicle* d : downed->ToArray()) {
        if (d->pilot->id == kNoPilotId) continue;
        Vehicle* back = NewVehicle(d->data->name, d->x, d->y, d->pilot->name, false);
        if (!back) continue;
        vehicles->AddLast(back);
        QueuePage(d->DisplayName() + String("'s Gravenhull is operational again"));
    }
    downed = new List<Vehicle*>();

    for (Vehicle* u : vehicles->ToArray()) {
        if (!IsPlayerUnit(u) || u->pilot->id == kNoPilotId) continue;
        u->ResetTurn();
        Float full = 2.0f * u->data->armour;
        if (static_cast<Float>(u->hp) < full) {
            u->hp = FloatToInt(full);
            QueuePage(u->DisplayName() + String("'s Gravenhull has been repaired"));
        }
    }
    return 0;
}

// ---- what a frame decides ---------------------------------------------------------

Array<Int> MouseCell(Game* game) {
    if (TileEditorLevel* map = game->level) return map->PixelToTile(gameMouseX, gameMouseY);
    return Array<Int>{0, 0};
}

Int DecideFrame(Game* game) {
    Bool fieldShown = !game->mission || !game->mission->InCutscene();
    if (fieldShown) {
        Array<Int> cell = MouseCell(game);
        game->hovered = nullptr;
        for (Vehicle* v : *game->vehicles)
            if (v->x == cell[0] && v->y == cell[1]) game->hovered = v;
    }
    // Orders are taken only in the player phase, with no close-up and no
    // unit under the mouse.
    Bool usable = game->dialogues->IsEmpty() && fieldShown && !game->hovered && !game->attacker &&
                  game->PlayerHasActionsLeft();
    for (Button* button : *game->buttons) button->hidden = !usable;
    return 0;
}

// ---- the update ----------------------------------------------------------------
//
// One update is a priority list: each phase below either acts, and ends the
// update, or lets the next one look. The order is the battle's: a page
// before the script, the script before any unit, a sliding unit before any
// decision, then the turn change, the enemy phase and the player's orders.

namespace {

/// What the sweep found out about the units that are still on the field.
struct SweepCounts {
    Int enemiesAlive = 0;
    Int playerPending = 0;
    Int enemiesPending = 0;
};

/// W removes the enemies, L the squad, K downs the selected unit. These keys
/// act in every state, pages included, and never end the update.
void DeveloperKeys(Game* game) {
    List<Vehicle*>* units = game->vehicles;
    if (KeyHit(KEY_W))
        for (Vehicle* v : units->ToArray())
            if (!IsPlayerUnit(v)) units->Remove(v);
    if (KeyHit(KEY_L))
        for (Vehicle* v : units->ToArray())
            if (IsPlayerUnit(v)) units->Remove(v);
    if (KeyHit(KEY_K) && game->selected) game->selected->hp = 0;
}

/// Escape empties the pages and asks the script to skip; while a page shows,
/// only the page moves. True while a page shows.
Bool PagePhase(Game* game) {
    game->skipRequested = false;
    if (KeyHit(KEY_ESCAPE)) {
        game->skipRequested = true;
        game->dialogues->Clear();
    }
    if (!game->dialogues->IsEmpty()) {
        Dialogue* page = game->dialogues->First();
        page->Tick();
        if (mouseState == kMouseClicked && page->Advance()) game->dialogues->RemoveFirst();
        return true;
    }
    // Every message of the last attack has been read: the close-up ends.
    game->attacker = nullptr;
    game->defender = nullptr;
    return false;
}

/// Runs a mission's script. True while its cutscene runs.
Bool ScriptPhase(Game* game) {
    Mission* script = game->mission;
    if (!script) return false;
    script->Run();
    return script->InCutscene();
}

/// Takes the fallen off the field and counts who can still act into
/// [counts]. True while a unit slides: nothing is decided then, and units
/// after the sliding one wait for it, even fallen ones.
Bool SweepPhase(Game* game, SweepCounts& counts) {
    for (Vehicle* u : game->vehicles->ToArray()) {
        Bool enemy = !IsPlayerUnit(u);
        if (u->hp < 1) {
            QueuePage(u->DisplayName() + String(" is down!"));
            if (enemy) {
                game->kills += 1;
                if (u->IsBoss()) {
                    QueuePage(String("Boss vehicle destroyed!"));
                    game->RestoreSquad();
                }
            }
            game->vehicles->Remove(u);
            // A fallen unit can take no more orders.
            if (u == game->selected.get()) game->ClearSelection();
            if (u->data->faction == kFactionJsf) game->downed->AddLast(u);
            continue;
        }
        if (enemy) ++counts.enemiesAlive;
        if (u->UpdateMovement()) return true;
        if (!u->IsOutOfMoves() || !u->done) {
            if (enemy) ++counts.enemiesPending;
            else ++counts.playerPending;
        }
    }
    return false;
}

/// Arcade battles only: leaves once the final pages are read, ends the
/// battle when the squad is lost, and sends a new wave whenever no enemy is
/// alive. True when the battle ended or left in this update.
Bool WavePhase(Game* game, const SweepCounts& counts) {
    if (!game->arcade) return false;
    if (game->gameOver) {
        ChangeState(NewLevelSelect());
        return true;
    }
    if (game->CheckBattleResult() == kBattleLost) {
        QueuePage(String("Game over."));
        QueuePage(String("Total Turns: ") + String(game->turns));
        QueuePage(String("Final Kills: ") + String(game->kills));
        game->gameOver = true;
        return true;
    }
    if (counts.enemiesAlive == 0) {
        Int waveSize = static_cast<Int>(std::ceil(game->turns / static_cast<double>(kTurnsPerStage)));
        for (Int i = 0; i < waveSize; ++i)
            if (Vehicle* unit = SpawnArcadeEnemy(false)) game->vehicles->AddLast(unit);
    }
    return false;
}

/// Nobody can act any more: every unit gets a fresh turn, and every tenth
/// turn of an arcade battle brings a boss. True when a new turn began.
Bool TurnPhase(Game* game, const SweepCounts& counts) {
    if (counts.playerPending != 0 || counts.enemiesPending != 0) return false;
    for (Vehicle* v : *game->vehicles) v->ResetTurn();
    game->turns += 1;
    if (game->arcade && game->turns % kTurnsPerStage == 1)
        if (Vehicle* boss = SpawnArcadeEnemy(true)) game->vehicles->AddLast(boss);
    return true;
}

/// The squad is spent and some enemy is not: one enemy moves per update, and
/// the ones out of moves on the way fire. True when an enemy moved.
Bool EnemyPhase(Game* game, const SweepCounts& counts) {
    if (counts.playerPending != 0) return false;
    for (Vehicle* e : game->vehicles->ToArray()) {
        if (IsPlayerUnit(e) || e->hp < 1) continue;
        if (!e->IsOutOfMoves()) {
            MoveEnemy(game, e);
            return true;
        }
        e->AttackBestTarget();
    }
    return false;
}

/// A click of the player: on a unit, an attack, a selection or a
/// deselection; on a reachable cell, the way there, and on the second click
/// the walk.
void OrderPhase(Game* game) {
    if (mouseState != kMouseClicked) return;

    Array<Int> cell = MouseCell(game);
    Int cx = cell[0], cy = cell[1];

    Bool hitUnit = false;
    for (Vehicle* u : game->vehicles->ToArray()) {
        if (u->x != cx || u->y != cy) continue;
        hitUnit = true;
        if (!IsPlayerUnit(u)) {
            if (Vehicle* unit = game->selected; unit && !unit->done) {
                unit->Attack(u);
                game->ClearSelection();
            }
            return;
        }
        // Spent units cannot be selected.
        if (u->done && u->IsOutOfMoves()) return;
        if (u == game->selected.get()) {
            game->ClearSelection();
        } else {
            game->selected = u;
            game->area = new AStarPath(u->x, u->y, u->movePoints, game->BuildBlockedGrid(u));
        }
    }
    if (hitUnit || !game->selected || !game->area) return;

    for (AStarNode* node : game->area->nodes->ToArray()) {
        if (node->x != cx || node->y != cy) continue;
        if (node == game->pendingNode.get()) {
            game->selected->FollowPath(node);
            game->ClearSelection();
        } else {
            game->pendingNode = node;
        }
    }
}

}  // namespace

Int Game::OnUpdate() {
    DeveloperKeys(this);
    if (PagePhase(this) || ScriptPhase(this)) return 0;
    SweepCounts counts;
    if (SweepPhase(this, counts) || WavePhase(this, counts) || TurnPhase(this, counts) ||
        EnemyPhase(this, counts))
        return 0;
    OrderPhase(this);
    return 0;
}

Int Game::OnButton(Button* button) {
    switch (button->id) {
        case kButtonEndTurn:
            for (Vehicle* v : *vehicles)
                if (IsPlayerUnit(v)) {
                    v->done = true;
                    v->movePoints = 0.0f;
                }
            ClearSelection();
            break;
        case kButtonRestart: {
            Game* again = new Game();
            ChangeState(arcade ? again->StartArcade() : again->StartMission(mission ? mission->number : 0));
            break;
        }
        case kButtonQuit:
            ChangeState(NewLevelSelect());
            break;
        case kButtonGrid:
            showGrid = !showGrid;
            break;
        default:
            break;
    }
    return 0;
}
