// The battle record: a new Game's starting values, the collector's view of
// its references, the two operations units call on the current battle, and
// the battle as mission scripts see it.
#include "game/game.h"

#include "game/astar.h"
#include "game/dialogue.h"
#include "game/mission.h"
#include "game/vehicle.h"

Global<Game*> currentGame;

Game::Game() {
    vehicles = new List<Vehicle*>();
    dialogues = new List<Dialogue*>();
    downed = new List<Vehicle*>();
}

Int Game::SetCombatants(Vehicle* a, Vehicle* d) {
    attacker = a;
    defender = d;
    return 0;
}

Int Game::ClearSelection() {
    selected = nullptr;
    pendingNode = nullptr;
    area = nullptr;
    return 0;
}

// ---- what a mission script does to the battle --------------------------------

ScriptedBattle* CurrentScriptedBattle() {
    Game* game = currentGame;
    return game;
}

Int Game::SpawnUnit(const String& type, Int x, Int y, const String& pilot, Bool escort) {
    // An unknown vehicle has been reported by NewVehicle and is left out.
    if (Vehicle* unit = NewVehicle(type, x, y, pilot, escort)) vehicles->AddLast(unit);
    return 0;
}

Int Game::SetScenery(Int kind, Image* picture) {
    switch (kind) {
        case kCommandBackground: background = picture; break;
        case kCommandMidground: midground = picture; break;
        default: foreground = picture; break;
    }
    return 0;
}

Int Game::UseLayout(const String& name) {
    level = LoadBattlefield(name);
    // A reachable area computed on the old map would lead through its walls.
    ClearSelection();
    return 0;
}

Int Game::Say(const String& speaker, const String& text) {
    // The page queues itself, and its continuations, on the battle.
    new Dialogue(speaker, text);
    return 0;
}

Int Game::DropPages() {
    dialogues->Clear();
    return 0;
}

Bool Game::SkipRequested() { return skipRequested; }

void Game::Mark() {
    GameState::Mark();
    gc_mark(level);
    gc_mark(vehicles);
    gc_mark(mission);
    gc_mark(selected);
    gc_mark(dialogues);
    gc_mark(attacker);
    gc_mark(defender);
    gc_mark(downed);
    gc_mark(foreground);
    gc_mark(midground);
    gc_mark(background);
    gc_mark(pendingNode);
    gc_mark(area);
    gc_mark(hovered);
}
