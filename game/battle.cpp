// The battle controller: the arcade and mission set-ups, the update with its
// one priority per update (a page, the script's cutscene, a sliding unit, the
// player's orders, one enemy's move, the turn change), the mouse orders, the
// computer's approach or retreat, arcade waves and bosses, the repair of the
// squad and the end of a battle. Unit rules live in vehicle, the reachable
// area in astar; the drawing of this screen is in battle_render.
#include <cmath>

#include "framework/input.h"
#include "framework/random.h"
#include "game/astar.h"
#include "game/dialogue.h"
#include "game/field.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/mission.h"
#include "game/vehicle.h"

namespace {

/// Turns between bosses, and the number of arcade units per wave grows every this many turns.
constexpr Int kTurnsPerStage = 10;
/// A node closer than this to a player unit is a melee position.
constexpr Float kMeleeDistance = 2.0f;

/// Queues a one-line message page; pages queue themselves on the current battle.
void QueuePage(const String& text) { new Dialogue(String(), text); }

/// Sets cell (cx, cy) of [grid] to [value] when the grid has that cell.
void SetCell(Array<Array<Bool>>& grid, Int cx, Int cy, Bool value) {
    if (cx < 0 || cx >= grid.Length()) return;
    Array<Bool> column = grid[cx];
    if (cy >= 0 && cy < column.Length()) column[cy] = value;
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
        if (!retreat || static_cast<Float>(FloatToInt(distance)) > retreatDistance) {
            retreat = node;
            retreatDistance = distance;
        }
        if (!approach) {
            approach = node;
            approachDistance = distance;
        } else if (melee ? (distance < kMeleeDistance || distance <= approachDistance)
                         : (distance >= kMeleeDistance && distance <= approachDistance)) {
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
    static const char* const kWaveNames[] = {"viking", "valkyrie", "maus", "blitz", "stuka"};
    Int count = boss ? kBossVehicleCount : 5;
    Int pick = static_cast<Int>(std::floor(Rnd() * static_cast<Float>(count)));
    if (pick >= count) pick = count - 1;  // the table index is not checked
    const char* name = boss ? kBossVehicles[pick].name : kWaveNames[pick];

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
    // Units are placed and fight on the whole field whatever the map; cells a
    // small map lacks are plain empty ground, which a modder should hear of.
    if (map->width < kFieldColumns || map->height < kFieldRows)
        Print(String("Level file '") + String(kLevelLayoutFolder) + name + String(".json' is ") + String(map->width) +
              String(" x ") + String(map->height) + String(", smaller than the ") + String(kFieldColumns) +
              String(" x ") + String(kFieldRows) + String(" battlefield; the cells it lacks are empty"));
    return map;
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
    level = LoadBattlefield(String("space"));
    CreateButtons();

    struct Member {
        const char* vehicle;
        Int x, y;
        const char* pilot;
    };
    static const Member kSquad[] = {
        {"raiden", 10, 7, "emi"}, {"oni", 11, 8, "kaya"}, {"shinobi", 9, 8, "karen"}, {"shogun", 12, 9, "neko"}};
    for (const Member& m : kSquad)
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

// ---- the update ----------------------------------------------------------------

Int Game::OnUpdate() {
    // Developer keys act in every state, pages included.
    if (KeyHit(KEY_W))
        for (Vehicle* v : vehicles->ToArray())
            if (!IsPlayerUnit(v)) vehicles->Remove(v);
    if (KeyHit(KEY_L))
        for (Vehicle* v : vehicles->ToArray())
            if (IsPlayerUnit(v)) vehicles->Remove(v);
    if (KeyHit(KEY_K) && selected) selected->hp = 0;

    skipRequested = false;
    if (KeyHit(KEY_ESCAPE)) {
        skipRequested = true;
        dialogues->Clear();
    }

    // While a page shows, only the page moves.
    if (!dialogues->IsEmpty()) {
        Dialogue* page = dialogues->First();
        page->Tick();
        if (mouseState == kMouseClicked && page->Advance()) dialogues->RemoveFirst();
        return 0;
    }
    // Every message of the last attack has been read: the close-up ends.
    attacker = nullptr;
    defender = nullptr;

    if (Mission* script = mission) {
        script->Run();
        if (script->InCutscene()) return 0;
    }

    // Sweep the fallen and find out who can still act; nothing is decided
    // while a unit slides, so units after a sliding one wait for it.
    Int enemiesAlive = 0, playerPending = 0, enemiesPending = 0;
    for (Vehicle* u : vehicles->ToArray()) {
        Bool enemy = !IsPlayerUnit(u);
        if (u->hp < 1) {
            QueuePage(u->DisplayName() + String(" is down!"));
            if (enemy) {
                kills += 1;
                if (u->IsBoss()) {
                    QueuePage(String("Boss vehicle destroyed!"));
                    RestoreSquad();
                }
            }
            vehicles->Remove(u);
            // A fallen unit can take no more orders.
            if (u == selected.get()) ClearSelection();
            if (u->data->faction == kFactionJsf) downed->AddLast(u);
            continue;
        }
        if (enemy) ++enemiesAlive;
        if (u->UpdateMovement()) return 0;
        if (!u->IsOutOfMoves() || !u->done) {
            if (enemy) ++enemiesPending;
            else ++playerPending;
        }
    }

    if (arcade) {
        if (gameOver) {
            ChangeState(NewLevelSelect());
            return 0;
        }
        if (CheckBattleResult() == kBattleLost) {
            QueuePage(String("Game over."));
            QueuePage(String("Total Turns: ") + String(turns));
            QueuePage(String("Final Kills: ") + String(kills));
            gameOver = true;
            return 0;
        }
        if (enemiesAlive == 0) {
            Int waveSize = static_cast<Int>(std::ceil(turns / static_cast<double>(kTurnsPerStage)));
            for (Int i = 0; i < waveSize; ++i)
                if (Vehicle* unit = SpawnArcadeEnemy(false)) vehicles->AddLast(unit);
        }
    }

    if (playerPending == 0) {
        if (enemiesPending == 0) {
            for (Vehicle* v : *vehicles) v->ResetTurn();
            turns += 1;
            if (arcade && turns % kTurnsPerStage == 1)
                if (Vehicle* boss = SpawnArcadeEnemy(true)) vehicles->AddLast(boss);
            return 0;
        }
        // One enemy moves per update; the ones out of moves fire on the way.
        for (Vehicle* e : vehicles->ToArray()) {
            if (IsPlayerUnit(e) || e->hp < 1) continue;
            if (!e->IsOutOfMoves()) {
                MoveEnemy(this, e);
                return 0;
            }
            e->AttackBestTarget();
        }
    }

    if (mouseState != kMouseClicked) return 0;

    Int cx = 0, cy = 0;
    if (level) {
        Array<Int> cell = level->PixelToTile(gameMouseX, gameMouseY);
        cx = cell[0];
        cy = cell[1];
    }

    // A click on a unit: attack an enemy, or select or deselect a player unit.
    Bool hitUnit = false;
    for (Vehicle* u : vehicles->ToArray()) {
        if (u->x != cx || u->y != cy) continue;
        hitUnit = true;
        if (!IsPlayerUnit(u)) {
            if (selected && !selected->done) {
                selected->Attack(u);
                ClearSelection();
            }
            return 0;
        }
        if (u->done && u->IsOutOfMoves()) return 0;
        if (u == selected.get()) {
            ClearSelection();
        } else {
            selected = u;
            area = new AStarPath(u->x, u->y, u->movePoints, BuildBlockedGrid(u));
        }
    }
    if (hitUnit || !selected || !area) return 0;

    // A click on a reachable cell shows the way there; a second click on it walks.
    for (AStarNode* node : area->nodes->ToArray()) {
        if (node->x != cx || node->y != cy) continue;
        if (node == pendingNode.get()) {
            selected->FollowPath(node);
            ClearSelection();
        } else {
            pendingNode = node;
        }
    }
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
