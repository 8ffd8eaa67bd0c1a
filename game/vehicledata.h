// The vehicle table: one VehicleData row per machine read from "vehicles.csv",
// the lookup by name that units use, and the two sprite sheets indexed by a
// row's id. Also the line reader that the pilot table shares with it.
#pragma once

#include "framework/image.h"
#include "runtime/runtime.h"

/// Sides of the battle, as the faction column names them.
enum Faction : Int { kFactionJsf = 0, kFactionAxis = 1, kFactionNato = 2, kFactionSoviet = 3 };

/// Kinds of vehicle, as the type column names them.
enum VehicleType : Int {
    kTypeSoldier = 0,
    kTypeMelee = 1,
    kTypeFlight = 2,
    kTypeSniper = 3,
    kTypeFighter = 4,
    kTypeMissile = 5,
    kTypeShuttle = 6,
};

/// The boss machines: the arcade battle's boss spawner picks by name, and a
/// unit is a boss by its row id. One table keeps the two in step.
struct BossVehicle {
    Int id;
    const char* name;
};
constexpr BossVehicle kBossVehicles[] = {{6, "valhalla"}, {8, "poltergeist"}, {10, "teufel"}, {11, "trident"}};
constexpr Int kBossVehicleCount = sizeof kBossVehicles / sizeof kBossVehicles[0];

/// One row of the vehicle table; shared by every unit built from it and never
/// changed after loading.
class VehicleData : public Object {
public:
    /// Row number; frame of vehicleIcons and vehicleProfiles.
    Int id = 0;
    /// Lookup key, lower-case by convention.
    String name;
    /// Name shown to the player.
    String displayName;
    /// 0 jsf, 1 axis (the computer's side), 2 nato, 3 soviet.
    Int faction = 0;
    /// Movement points per turn.
    Float speed = 0;
    /// Half the hit points of a unit built from this row.
    Float armour = 0;
    /// Attack reach in cells.
    Float range = 0;
    /// Damage of the ranged weapon; 0 when there is none.
    Float rangedDamage = 0;
    /// Damage of the melee weapon; 0 when there is none.
    Float meleeDamage = 0;
    /// Name of the ranged weapon for combat messages.
    String rangedWeapon;
    /// Name of the melee weapon for combat messages.
    String meleeWeapon;
    /// One of VehicleType.
    Int type = 0;
    /// The table line the row was read from, counted from 1.
    Int line = 0;

    /// The label of [type] for the side panel, or "" for an unknown kind.
    virtual String TypeLabel();
};

/// Every loaded vehicle row by its name exactly as written in the file.
extern Global<StringMap<VehicleData*>*> vehiclesByName;
/// 32 icons of 32 x 32 with the handle at the centre; null when missing.
extern Global<Image*> vehicleIcons;
/// Frames in vehicleIcons and vehicleProfiles; a vehicle id is a frame number.
constexpr Int kVehicleFrames = 32;
/// Sides of one square frame of vehicleIcons and of vehicleProfiles.
constexpr Int kVehicleIconSize = 32, kVehicleProfileSize = 128;
/// 32 profiles of 128 x 128; null when missing.
extern Global<Image*> vehicleProfiles;

/// Loads both vehicle sprite sheets, then reads "vehicles.csv" into vehiclesByName.
Int LoadVehicles();
/// Reads the rows of a vehicle table [text] into vehiclesByName; [file] names
/// the table in the messages about bad rows.
Int ReadVehicleTable(const String& text, const String& file);

/// Loads [path] as one picture and cuts [frames] frames of [frameWidth] x
/// [frameHeight] from its top-left corner on. A missing picture gives null;
/// so does one too small for the frames, reported naming the file, since
/// cutting frames outside a picture would end the program.
Image* LoadSpriteSheet(const String& path, Int frameWidth, Int frameHeight, Int frames, Int flags);

/// One line of a comma-separated table split into fields. Columns past the
/// end of a short line read as empty text; numbers and keywords that do not
/// parse are reported with the file and line and read as 0.
/// Largest magnitude a number in the tables is read with: far beyond any
/// speed, armour or skill the game uses, yet sums and doubling stay finite
/// and hit points stay inside the Int range.
constexpr Float kTableNumberLimit = 10000.0f;

class TableRow {
public:
    TableRow(const String& file, Int line, Array<String> fields) : file_(file), line_(line), fields_(fields) {}

    /// Number of fields the line has.
    Int Count() const { return fields_.Length(); }
    /// Field [column] unchanged, or "" past the end of the line.
    String Text(Int column) const;
    /// Field [column] as an integer; [what] names the column in messages.
    Int IntField(Int column, const char* what) const;
    /// Field [column] as a float; [what] names the column in messages. A
    /// value beyond ±kTableNumberLimit (or infinite) is held at the limit.
    Float FloatField(Int column, const char* what) const;
    /// Index of field [column] (lower-cased and trimmed) among [count]
    /// [keywords], or 0 when it is none of them.
    Int KeywordField(Int column, const char* what, const char* const* keywords, Int count) const;
    /// Prints [message] prefixed with the file and line.
    void Report(const String& message) const;
    /// The line number in the file, counted from 1.
    Int Line() const { return line_; }
    /// Reports a row whose [key] an earlier row of the same read already
    /// used, naming that row's line; [seen] maps keys to their first line.
    void ReportRepeat(StringMap<IntObject*>* seen, const String& what, const String& key) const;
    /// Reports an id with no frame among the [frames] of [sheet].
    void CheckSpriteFrame(Int id, Int frames, const char* sheet) const;

private:
    /// Whether field [column] holds a number to read (missing fields do not).
    Bool CheckNumber(Int column, const char* what) const;

    String file_;
    Int line_;
    Array<String> fields_;
};

/// Splits [text] into lines, passes over the header line and calls [onRow]
/// with each line of at least [minFields] fields. Lines shorter than that
/// are skipped: blank ones silently, others with a message; lines that are
/// short of [fullFields] or longer are reported but still read.
template <class F>
void ForEachTableRow(const String& text, const String& file, Int minFields, Int fullFields, F onRow) {
    // A missing file reads as empty text; without its rows no battle can be built.
    if (text.Length() == 0) Print(file + String(" is missing or empty: no rows loaded"));
    Array<String> lines = text.Split(String("\n"));
    for (Int i = 1; i < lines.Length(); ++i) {
        TableRow row(file, i + 1, lines[i].Split(String(",")));
        if (row.Count() < minFields) {
            if (lines[i].Trim().Length() > 0)
                row.Report(String(row.Count()) + String(row.Count() == 1 ? " field" : " fields") +
                           String(", a row needs at least ") + String(minFields) +
                           String("; skipped"));
            continue;
        }
        if (row.Count() < fullFields)
            row.Report(String(row.Count()) + String(" of ") + String(fullFields) +
                       String(" fields; the missing ones read as empty"));
        else if (row.Count() > fullFields)
            row.Report(String(row.Count()) + String(" fields; only the first ") + String(fullFields) +
                       String(" are read"));
        onRow(row);
    }
}
