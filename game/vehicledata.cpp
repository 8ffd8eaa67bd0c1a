// The vehicle table and the table-line reader it shares with the pilot table.
// The file format has no quoting: a field is whatever lies between commas.
#include "game/vehicledata.h"

#include "framework/app.h"

Global<StringMap<VehicleData*>*> vehiclesByName;
Global<Image*> vehicleIcons;
Global<Image*> vehicleProfiles;

static GlobalInit initVehicleTables([] { vehiclesByName = new StringMap<VehicleData*>(); });

namespace {

const char* const kFactionKeywords[] = {"jsf", "axis", "nato", "soviet"};
const char* const kTypeKeywords[] = {"gh-soldier", "gh-melee", "gh-flight", "gh-sniper",
                                     "fighter", "cruisemissile", "shuttle"};
const char* const kTypeLabels[] = {"Soldier", "Melee", "Flight", "Sniper", "Fighter", "Missile", "Shuttle"};

/// True when [text] starts, after blanks, with what atoi/atof read as a
/// decimal number: an optional sign, then a digit or a point and a digit.
/// ("nan" and "inf", which atof would accept, are not numbers here.)
Bool StartsWithNumber(const String& text) {
    Int i = 0, n = text.Length();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < n && text[i] == '.') ++i;
    return i < n && text[i] >= '0' && text[i] <= '9';
}

}  // namespace

String VehicleData::TypeLabel() {
    if (type < 0 || type >= static_cast<Int>(std::size(kTypeLabels))) return String();
    return String(kTypeLabels[type]);
}

String TableRow::Text(Int column) const {
    return column < fields_.Length() ? String(fields_[column]) : String();
}

void TableRow::Report(const String& message) const {
    Print(file_ + String(" line ") + String(line_) + String(": ") + message);
}

Bool TableRow::CheckNumber(Int column, const char* what) const {
    if (column >= fields_.Length()) return false;
    if (StartsWithNumber(fields_[column])) return true;
    Report(String(what) + String(" '") + fields_[column].Trim() + String("' is not a number; read as 0"));
    return false;
}

Int TableRow::IntField(Int column, const char* what) const {
    return CheckNumber(column, what) ? fields_[column].ToInt() : 0;
}

Float TableRow::FloatField(Int column, const char* what) const {
    if (!CheckNumber(column, what)) return 0.0f;
    Float v = fields_[column].ToFloat();
    if (v >= -kTableNumberLimit && v <= kTableNumberLimit) return v;
    Float held = v < 0.0f ? -kTableNumberLimit : kTableNumberLimit;
    Report(String(what) + String(" '") + fields_[column].Trim() + String("' is out of range; read as ") +
           String(FloatToInt(held)));
    return held;
}

void TableRow::ReportRepeat(StringMap<IntObject*>* seen, const String& what, const String& key) const {
    if (IntObject* first = seen->Get(key)) {
        Report(what + String(" '") + key + String("' repeats line ") + String(first->value) +
               String("; this row replaces it"));
        return;
    }
    seen->Set(key, new IntObject(line_));
}

void TableRow::CheckSpriteFrame(Int id, Int frames, const char* sheet) const {
    if (id >= 0 && id < frames) return;
    Report(String("id ") + String(id) + String(" has no picture in ") + String(sheet) + String(" (frames 0 to ") +
           String(frames - 1) + String("); it is drawn as nothing"));
}

Int TableRow::KeywordField(Int column, const char* what, const char* const* keywords, Int count) const {
    if (column >= fields_.Length()) return 0;
    String word = fields_[column].ToLower().Trim();
    for (Int i = 0; i < count; ++i)
        if (word == String(keywords[i])) return i;
    StringBuilder known;
    for (Int i = 0; i < count; ++i) known.Append(String(i ? ", " : "")).Append(String(keywords[i]));
    Report(String(what) + String(" '") + fields_[column].Trim() + String("' is not one of ") + known.ToString() +
           String("; read as ") + String(keywords[0]));
    return 0;
}

Image* LoadSpriteSheet(const String& path, Int frameWidth, Int frameHeight, Int frames, Int flags) {
    Image* sheet = LoadImage(path, 1, 0);
    if (!sheet) return nullptr;  // the image loader has named the file
    // A grab that does not fit ends the program, so check the fit first: the
    // frames fill the sheet row by row from its top-left corner.
    Int perRow = frameWidth > 0 ? sheet->Width() / frameWidth : 0;
    Int rows = frameHeight > 0 ? sheet->Height() / frameHeight : 0;
    if (static_cast<long long>(perRow) * rows < frames) {
        Print(path + String(" is ") + String(sheet->Width()) + String(" x ") + String(sheet->Height()) +
              String(", too small for ") + String(frames) + String(" frames of ") + String(frameWidth) +
              String(" x ") + String(frameHeight) + String("; not used"));
        return nullptr;
    }
    return sheet->GrabImage(0, 0, frameWidth, frameHeight, frames, flags);
}

Int ReadVehicleTable(const String& text, const String& file) {
    StringMap<IntObject*>* seen = new StringMap<IntObject*>();
    ForEachTableRow(text, file, 7, 12, [seen](const TableRow& row) {
        VehicleData* v = new VehicleData();
        v->id = row.IntField(0, "id");
        v->line = row.Line();
        v->name = row.Text(1);
        v->displayName = row.Text(2);
        v->faction = row.KeywordField(3, "faction", kFactionKeywords, std::size(kFactionKeywords));
        v->speed = row.FloatField(4, "speed");
        v->armour = row.FloatField(5, "armour");
        v->range = row.FloatField(6, "range");
        v->rangedDamage = row.FloatField(7, "ranged damage");
        v->meleeDamage = row.FloatField(8, "melee damage");
        v->type = row.KeywordField(9, "type", kTypeKeywords, std::size(kTypeKeywords));
        v->rangedWeapon = row.Text(10).Trim();
        v->meleeWeapon = row.Text(11).Trim();
        // Units ask for names lower-cased and trimmed: any other spelling can
        // never be found, which is worth saying while the table loads.
        if (v->name != v->name.ToLower().Trim())
            row.Report(String("name '") + v->name + String("' is not a lower-case word; units cannot find it"));
        row.CheckSpriteFrame(v->id, kVehicleFrames, "images/vehicleicons.png");
        row.ReportRepeat(seen, String("name"), v->name);
        vehiclesByName->Set(v->name, v);
    });
    return 0;
}

Int LoadVehicles() {
    vehicleIcons = LoadSpriteSheet(String("images/vehicleicons.png"), kVehicleIconSize, kVehicleIconSize,
                                   kVehicleFrames, Image::MidHandle);
    vehicleProfiles = LoadSpriteSheet(String("images/vehicleprofiles.png"), kVehicleProfileSize, kVehicleProfileSize,
                                      kVehicleFrames, 0);
    return ReadVehicleTable(LoadString(String("vehicles.csv")), String("vehicles.csv"));
}
