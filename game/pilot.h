// The pilot table: one PilotData row per pilot read from "pilots.csv", the
// lookups by id and by name, and the sheet of pilot portraits.
#pragma once

#include "framework/image.h"
#include "runtime/runtime.h"

/// Id of the row that stands for no pilot: the vehicle acts by itself.
constexpr Int kNoPilotId = 20;
/// Portraits in pilotPortraits; a pilot id is a frame number.
constexpr Int kPilotFrames = 24;
/// Side of one square portrait.
constexpr Int kPilotPortraitSize = 128;
/// Rows 0 up to this one are the factions' anonymous pilots, one per faction
/// id: a unit without a named pilot gets its faction's row.
constexpr Int kLastFactionPilotId = 3;

/// One row of the pilot table; shared by every unit it flies and never
/// changed after loading.
class PilotData : public Object {
public:
    /// Row number; frame of pilotPortraits. 0 to 3 are the factions' default pilots.
    Int id = 0;
    /// Lookup key, also the speaker key of dialogue lines.
    String name;
    /// Name shown to the player.
    String displayName;
    /// Ranged attack skill.
    Float aim = 0;
    /// Melee attack skill.
    Float melee = 0;
    /// Defence skill.
    Float defence = 0;
    /// The table line the row was read from, counted from 1.
    Int line = 0;
};

/// Every loaded pilot row by id.
extern Global<IntMap<PilotData*>*> pilotsById;
/// Every loaded pilot row by its name exactly as written in the file.
extern Global<StringMap<PilotData*>*> pilotsByName;
/// 24 portraits of 128 x 128; null when missing.
extern Global<Image*> pilotPortraits;

/// Loads the portrait sheet, then reads "pilots.csv" into both lookups.
Int LoadPilots();
/// Reads the rows of a pilot table [text] into both lookups; [file] names the
/// table in the messages about bad rows.
Int ReadPilotTable(const String& text, const String& file);
