// links: game
// Feeds arbitrary text to the vehicle and pilot table readers (the input up
// to its first NUL is vehicles.csv, the rest pilots.csv), then builds a unit
// of every row that loaded and lets them size each other up and fight. Bad
// rows are reported and skipped or read as 0; nothing computed from a row may
// overflow or read out of range, and every lookup must give back its own row.
#include <cstdint>
#include <cstdlib>

#include "game/vehicle.h"
#include "tools/fuzz/battle_setup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzbattle::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [vehicleText, pilotText] = fuzzbattle::SplitInput(data, size);
    vehiclesByName = new StringMap<VehicleData*>();
    pilotsById = new IntMap<PilotData*>();
    pilotsByName = new StringMap<PilotData*>();
    ReadVehicleTable(vehicleText, String("vehicles.csv"));
    ReadPilotTable(pilotText, String("pilots.csv"));

    for (auto* node : *vehiclesByName) {
        if (node->Value()->name != node->key) std::abort();
        node->Value()->TypeLabel();
    }
    for (auto* node : *pilotsByName)
        if (node->Value()->name != node->key) std::abort();
    for (auto* node : *pilotsById)
        if (node->Value()->id != node->key) std::abort();

    // One unit per row, a few dozen at most, flown in turn by each pilot and
    // by the faction's own; every one must land on the field.
    Game* game = fuzzbattle::NewBattle();
    Array<String> pilots(pilotsByName->Count());
    Int named = 0;
    for (auto* node : *pilotsByName) pilots[named++] = node->key;
    Int made = 0;
    for (auto* node : *vehiclesByName) {
        if (made == 40) break;
        String pilot = pilots.Length() > 0 && made % 2 == 1 ? pilots[(made / 2) % pilots.Length()] : String();
        Vehicle* unit = NewVehicle(node->key, made % 20, made % 15, pilot, made % 3 == 0);
        // Units are asked for by lower-case, trimmed name; only such rows must be found.
        if (!unit) {
            if (node->key == node->key.ToLower().Trim()) std::abort();
            continue;
        }
        if (unit->x < 0 || unit->x >= 20 || unit->y < 0 || unit->y >= 15) std::abort();
        unit->DisplayName();
        unit->IsBoss();
        game->vehicles->AddLast(unit);
        ++made;
    }
    Array<Vehicle*> units = game->vehicles->ToArray();
    for (Vehicle* a : units)
        for (Vehicle* d : units) {
            if (a == d) continue;
            a->PredictionLabel(d);
            a->InMeleeRange(d);
        }
    for (Vehicle* a : units) {
        a->AttackBestTarget();
        a->ResetTurn();
        a->IsOutOfMoves();
        a->PrefersMelee();
    }
    game->CheckBattleResult();
    currentGame = nullptr;
    gc_collect_all();
    return 0;
}
