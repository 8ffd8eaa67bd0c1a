// The vehicle and pilot tables, read by the game's own table readers (their
// complaints are the game's lines), then held against what the game asks of
// them: the arcade squad, waves and bosses by name, the anonymous pilots by
// id, rows that show a sprite, fight and can be named in combat messages.
#include <algorithm>
#include <map>
#include <vector>

#include "game/arcade.h"
#include "game/pilot.h"
#include "game/vehicle.h"
#include "game/vehicledata.h"
#include "tools/check_data/checker.h"

namespace {

// Copies every row pointer out of the name-keyed map and sorts the copies by the table line each
// row came from, so problems come out in file order rather than map order.
template <class T, class K>
std::vector<T*> ByLine(Map<K, T*>* rows) {
    std::vector<T*> out;
    for (auto* node : *rows) out.push_back(node->Value());
    std::sort(out.begin(), out.end(), [](T* a, T* b) { return a->line < b->line; });
    return out;
}

void CheckVehicleRows(Checker& c, const std::string& path) {
    std::map<Int, Int> idLines;
    for (VehicleData* v : ByLine(vehiclesByName.get())) {
        ++c.vehicles;
        std::string name = Narrow(v->name);
        if (name.empty()) c.Problem(path, v->line, "empty vehicle name");
        if (auto seen = idLines.find(v->id); seen != idLines.end())
            c.Problem(path, v->line,
                      Format("id %d already used on line %d (both would show the same sprite)", v->id, seen->second));
        idLines.emplace(v->id, v->line);
        if (v->speed < 0 || v->armour < 0 || v->range < 0 || v->rangedDamage < 0 || v->meleeDamage < 0)
            c.Problem(path, v->line, "negative numbers are not allowed");
        // Only rows whose StartingHitPoints comes out below 1 are reported, and the message names
        // the row's armour.
        if (StartingHitPoints(v) < 1)
            c.Problem(path, v->line,
                      Format("armour %g gives a unit with no hit points", static_cast<double>(v->armour)));
        // Trimming first means a display name made only of spaces counts as empty.
        if (v->displayName.Trim().Length() == 0) c.Problem(path, v->line, "empty display name");
        // A weapon name is needed only when that kind of damage is above zero, so a row with 0
        // ranged damage and no ranged weapon name passes.
        if (v->rangedDamage > 0 && v->rangedWeapon.Length() == 0)
            c.Problem(path, v->line, "ranged damage without a ranged weapon name");
        if (v->meleeDamage > 0 && v->meleeWeapon.Length() == 0)
            c.Problem(path, v->line, "melee damage without a melee weapon name");
    }
}

void CheckPilotRows(Checker& c, const std::string& path) {
    std::map<Int, Int> idLines;
    for (PilotData* p : ByLine(pilotsByName.get())) {
        ++c.pilots;
        // Because of the else, an empty name gets one message, not two; otherwise the name must
        // equal its lower-cased, trimmed form, so "Scout" or " scout" fails and "scout" passes.
        if (p->name.Length() == 0) c.Problem(path, p->line, "empty pilot name");
        else if (p->name != p->name.ToLower().Trim())
            c.Problem(path, p->line, "pilot name '" + Narrow(p->name) +
                                         "' is not a lower-case word: spawn lines ask for pilots lower-cased");
        if (auto seen = idLines.find(p->id); seen != idLines.end())
            c.Problem(path, p->line, Format("pilot id %d already used on line %d", p->id, seen->second));
        idLines.emplace(p->id, p->line);
    }
}

/// The rows the game asks for by name or id.
void CheckAskedFor(Checker& c, const std::string& vpath, const std::string& ppath) {
    for (Int id = 0; id <= kLastFactionPilotId; ++id)
        if (!pilotsById->Get(id))
            c.Problem(ppath, 1, Format("no pilot with id %d: the anonymous pilot of faction %d", id, id));
    if (!pilotsById->Get(kNoPilotId))
        c.Problem(ppath, 1, Format("no pilot with id %d, the row that stands for no pilot", kNoPilotId));
    // The vehicle and the pilot are looked up separately, so a missing vehicle does not hide a
    // missing pilot; the axis rule applies only to a vehicle that was found.
    for (const ArcadeSquadMember& m : kArcadeSquad) {
        VehicleData* v = vehiclesByName->Get(String(m.vehicle));
        if (!v) c.Problem(vpath, 1, Format("no vehicle '%s': the arcade squad needs it", m.vehicle));
        else if (v->faction == kFactionAxis)
            c.Problem(vpath, v->line, Format("squad vehicle '%s' must not be axis", m.vehicle));
        if (!pilotsByName->Get(String(m.pilot)))
            c.Problem(ppath, 1, Format("no pilot '%s': the arcade squad needs it", m.pilot));
    }
    auto isBossId = [](Int id) {
        for (const BossVehicle& b : kBossVehicles)
            if (b.id == id) return true;
        return false;
    };
    // A missing wave vehicle has no row to check further, hence the continue; a found one must be
    // axis and must not hold any boss id.
    for (const char* name : kArcadeWaveVehicles) {
        VehicleData* v = vehiclesByName->Get(String(name));
        if (!v) {
            c.Problem(vpath, 1, Format("no vehicle '%s': arcade waves need it", name));
            continue;
        }
        if (v->faction != kFactionAxis) c.Problem(vpath, v->line, Format("arcade enemy '%s' must be axis", name));
        if (isBossId(v->id)) c.Problem(vpath, v->line, Format("wave enemy '%s' has boss id %d", name, v->id));
    }
    // Joins the boss ids for the message only: ids 7, 8 and 9 give "7, 8, 9".
    std::string bossIds;
    for (const BossVehicle& b : kBossVehicles) bossIds += (bossIds.empty() ? "" : ", ") + std::to_string(b.id);
    for (const BossVehicle& b : kBossVehicles) {
        VehicleData* v = vehiclesByName->Get(String(b.name));
        if (!v) {
            c.Problem(vpath, 1, Format("no vehicle '%s': arcade bosses need it", b.name));
            continue;
        }
        if (v->faction != kFactionAxis) c.Problem(vpath, v->line, Format("arcade enemy '%s' must be axis", b.name));
        // A unit is a boss by its row id; the boss spawner picks it by name.
        if (!isBossId(v->id))
            c.Problem(vpath, v->line, Format("boss '%s' needs one of the boss ids %s", b.name, bossIds.c_str()));
    }
}

}  // namespace

// The game's readers run inside GameSays so their printed complaints become problems; the row and
// asked-for checks run even when a file was missing or unreadable, over whatever the tables then
// hold.
void CheckTables(Checker& c) {
    std::string vpath = c.Data("vehicles.csv"), ppath = c.Data("pilots.csv");
    if (std::optional<String> text = c.ReadText(vpath))
        c.GameSays([&] { ReadVehicleTable(*text, String(vpath.c_str())); });
    if (std::optional<String> text = c.ReadText(ppath))
        c.GameSays([&] { ReadPilotTable(*text, String(ppath.c_str())); });
    CheckVehicleRows(c, vpath);
    CheckPilotRows(c, ppath);
    CheckAskedFor(c, vpath, ppath);
}
