// A small battle for the rules tests: a current Game with an empty 20 x 15
// level, and vehicle and pilot tables of a few rows written for the tests, so
// that balancing the shipped data never moves the numbers the tests check.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/astar.h"
#include "game/dialogue.h"
#include "game/game.h"
#include "game/pilot.h"
#include "game/vehicle.h"
#include "game/vehicledata.h"

namespace rulestest {

// Vehicles, one per line:
// id,name,displayname,faction,speed,armour,range,ranged,melee,type,rangedweapon,meleeweapon
inline const char* const kVehicles =
    "id,name,displayname,faction,speed,armour,range,ranged,melee,type,rangedweapon,meleeweapon\n"
    "0,lancer,Lancer,jsf,4,5,3,6,0,gh-sniper,Long Rifle,\n"
    "1,brawler,Brawler,jsf,3,6,1,2,8,gh-melee,Pistol,Hammer\n"
    "2,raven,Raven,axis,5,3.4,2,4,3,gh-flight,Wing Gun,Talon\n"
    "3,turret,Turret,axis,0,4,0,5,0,gh-soldier,Autocannon,\n"
    "4,crate,Supply Crate,nato,2,2.75,0,0,0,shuttle,,\n"
    "5,drone,Drone,nato,0,1,0,0,2,gh-soldier,,Shock Prod\n"
    "6,titan,Titan,axis,2,20,5,9,9,gh-soldier,Siege Gun,Crusher\n"
    "7,scout,Scout,axis,6,2,4,3,0,gh-soldier,Carbine,\n";

// Pilots: ids 0 to 3 fly anonymously for their faction, 20 is no pilot.
// id,name,displayname,aim,melee,defence
inline const char* const kPilots =
    "id,name,displayname,aim,melee,defence\n"
    "0,cadet,Cadet,2,2,2\n"
    "1,grunt,Grunt,1,3,1\n"
    "2,airman,Airman,0,0,0\n"
    "5,emi,Emi,3,1,4\n"
    "6,kaya,Kaya,5,5,5\n"
    "20,none,Autopilot,0,0,0\n";

/// A current battle on an empty level with the test tables loaded.
class Battle : public ::testing::Test {
protected:
    void SetUp() override {
        gc_run_global_inits();
        savedVehicles = vehiclesByName.get();
        savedPilotsById = pilotsById.get();
        savedPilotsByName = pilotsByName.get();
        savedGame = currentGame.get();
        vehiclesByName = new StringMap<VehicleData*>();
        pilotsById = new IntMap<PilotData*>();
        pilotsByName = new StringMap<PilotData*>();
        testing::internal::CaptureStdout();
        ReadVehicleTable(String(kVehicles), String("vehicles.csv"));
        ReadPilotTable(String(kPilots), String("pilots.csv"));
        std::string complaints = testing::internal::GetCapturedStdout();
        ASSERT_EQ(complaints, "") << "the test tables should read cleanly";

        Game* game = new Game();
        game->level = EmptyLevel();
        currentGame = game;
    }
    void TearDown() override {
        currentGame = savedGame.get();
        vehiclesByName = savedVehicles.get();
        pilotsById = savedPilotsById.get();
        pilotsByName = savedPilotsByName.get();
    }

    /// A 20 x 15 level whose layer 0 has no blocked cell.
    static TileEditorLevel* EmptyLevel() {
        TileEditorLevel* level = new TileEditorLevel();
        level->layers->Set(0, new TileEditorLayer(20, 15, String("")));
        return level;
    }
    /// Makes cell (x, y) of the current level blocked terrain.
    static void Block(Int x, Int y) { currentGame->level->SetTile(0, x, y, 10); }

    /// A unit of [name] near (x, y), appended to the battle; fails the test
    /// when the name is not in the table.
    static Vehicle* Place(const char* name, Int x, Int y, const char* pilot = "") {
        Vehicle* v = NewVehicle(String(name), x, y, String(pilot), false);
        EXPECT_NE(v, nullptr) << name;
        if (v) currentGame->vehicles->AddLast(v);
        return v;
    }

    static Int PageCount() { return currentGame->dialogues->Count(); }
    /// The lines of every queued page, one string per page ("line1|line2").
    static std::string Pages() {
        std::string out;
        for (Dialogue* d : *currentGame->dialogues) {
            if (!out.empty()) out += "\n";
            out += d->line1.ToUtf8() + "|" + d->line2.ToUtf8();
        }
        return out;
    }

private:
    Global<StringMap<VehicleData*>*> savedVehicles;
    Global<IntMap<PilotData*>*> savedPilotsById;
    Global<StringMap<PilotData*>*> savedPilotsByName;
    Global<Game*> savedGame;
};

/// A grid of [width] x [height] free cells; '#' in [rows] (top row first)
/// marks blocked ones.
inline Array<Array<Bool>> Grid(Int width, Int height, std::initializer_list<const char*> rows = {}) {
    Array<Array<Bool>> grid(width);
    for (Int x = 0; x < width; ++x) grid[x] = Array<Bool>(height);
    Int y = 0;
    for (const char* row : rows) {
        for (Int x = 0; row[x] && x < width; ++x) grid[x][y] = row[x] == '#';
        ++y;
    }
    return grid;
}

}  // namespace rulestest
