// The battle record: a new Game's starting values, the collector's view of
// its references, and the two operations units call on the current battle.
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
