// What the game-level fuzz targets share: small vehicle and pilot tables, the
// shipped normal font read from its description (no picture: text is measured,
// not drawn), and an empty 20 x 15 battle to run commands and pages against.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/angelfont.h"
#include "game/game.h"
#include "game/gravenhull.h"
#include "game/pilot.h"
#include "game/vehicledata.h"

namespace fuzzbattle {

inline const char* const kVehicles =
    "id,name,displayname,faction,speed,armour,range,ranged,melee,type,rangedweapon,meleeweapon\n"
    "0,lancer,Lancer,jsf,4,5,3,6,0,gh-sniper,Long Rifle,\n"
    "1,brawler,Brawler,jsf,3,6,1,2,8,gh-melee,Pistol,Hammer\n"
    "2,raven,Raven,axis,5,3.4,2,4,3,gh-flight,Wing Gun,Talon\n"
    "6,titan,Titan,axis,2,20,5,9,9,gh-soldier,Siege Gun,Crusher\n";

inline const char* const kPilots =
    "id,name,displayname,aim,melee,defence\n"
    "0,cadet,Cadet,2,2,2\n"
    "1,grunt,Grunt,1,3,1\n"
    "5,emi,Emi,3,1,4\n"
    "20,none,Autopilot,0,0,0\n";

/// Sends the game's messages away (bad rows are reported on every input),
/// runs the global initialisers and loads the test tables.
inline void Start() {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    gc_run_global_inits();
    vehiclesByName = new StringMap<VehicleData*>();
    pilotsById = new IntMap<PilotData*>();
    pilotsByName = new StringMap<PilotData*>();
    ReadVehicleTable(String(kVehicles), String("vehicles.csv"));
    ReadPilotTable(String(kPilots), String("pilots.csv"));
}

/// Makes the shipped normal font, glyphs and kerning, the game's normalFont.
inline void LoadNormalFont() {
    std::ifstream in(GRAVENHULL_SOURCE_DIR "/data/images/normalfont.txt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr, "cannot read the shipped font description\n");
        std::abort();
    }
    AngelFont* font = new AngelFont();
    font->ReadDescription(DecodeText(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     static_cast<Int>(bytes.size())));
    normalFont = font;
}

/// A fresh current battle on an empty 20 x 15 level.
inline Game* NewBattle() {
    Game* game = new Game();
    TileEditorLevel* level = new TileEditorLevel();
    level->layers->Set(0, new TileEditorLayer(20, 15, String("")));
    game->level = level;
    currentGame = game;
    return game;
}

/// The text of [data], with a NUL (or the end) splitting it into two parts.
inline std::pair<String, String> SplitInput(const std::uint8_t* data, std::size_t size) {
    std::size_t cut = 0;
    while (cut < size && data[cut] != 0) ++cut;
    String first = DecodeText(data, static_cast<Int>(cut));
    String second = cut < size ? DecodeText(data + cut + 1, static_cast<Int>(size - cut - 1)) : String();
    return {first, second};
}

}  // namespace fuzzbattle
