// The arcade battle's cast: the squad the player starts with, where each
// member stands and who flies it, the machines its waves are drawn from, and
// the layout it is fought on. The battle sets itself up from these, and the
// data checker makes sure the tables and that layout can hold them.
#pragma once

#include "runtime/runtime.h"

/// One member of the arcade squad: its vehicle row, its starting cell and its pilot.
struct ArcadeSquadMember {
    const char* vehicle;
    Int x, y;
    const char* pilot;
};
constexpr ArcadeSquadMember kArcadeSquad[] = {
    {"raiden", 10, 7, "emi"}, {"oni", 11, 8, "kaya"}, {"shinobi", 9, 8, "karen"}, {"shogun", 12, 9, "neko"}};

/// The machines an arcade wave picks from; the bosses are in vehicledata.h.
constexpr const char* kArcadeWaveVehicles[] = {"viking", "valkyrie", "maus", "blitz", "stuka"};
constexpr Int kArcadeWaveVehicleCount = sizeof kArcadeWaveVehicles / sizeof kArcadeWaveVehicles[0];

/// The layout the arcade battle is fought on.
constexpr const char* kArcadeLayout = "space";
