// Units: placement, turns, the slide along a path, combat arithmetic, the
// attack with its messages and the computer's target choice. The sprite is
// drawn in unit_render.cpp.
#include "game/vehicle.h"

#include <cmath>

#include "framework/data_warning.h"
#include "framework/random.h"
#include "game/dialogue.h"
#include "game/field.h"
#include "game/game.h"

namespace {

/// Pixels a sliding unit moves per update.
constexpr Float kSlideStep = 2.0f;

/// Stands in for a pilot that the table does not have: no skills, and the
/// unit is shown under the vehicle's own name.
PilotData* MissingPilot() {
    static Global<PilotData*> blank;
    if (!blank.get()) {
        PilotData* p = new PilotData();
        p->id = kNoPilotId;
        blank = p;
    }
    return blank;
}

/// Cell (cx, cy) of [cells], false when the grid does not reach that far.
Bool CellAt(const Array<Array<Bool>>& cells, Int cx, Int cy) {
    if (!GridHasCell(cells, cx, cy)) return false;
    Array<Bool> column = cells[cx];
    return column[cy];
}

Float SlideTowardsZero(Float offset) {
    if (std::fabs(offset) < kSlideStep) return 0.0f;
    return offset > 0.0f ? offset - kSlideStep : offset + kSlideStep;
}

}  // namespace

Vehicle* NewVehicle(const String& name, Int x, Int y, const String& pilotName, Bool escort) {
    VehicleData* data = vehiclesByName ? vehiclesByName->Get(name.ToLower().Trim()) : nullptr;
    if (!data) {
        // A broken table makes the battle ask for the same missing row every
        // update; one line says it all.
        PrintOnce(String("Cannot find vehicle:") + name);
        return nullptr;
    }
    return new Vehicle(data, x, y, pilotName, escort);
}

Vehicle::Vehicle(VehicleData* row, Int cellX, Int cellY, const String& pilotName, Bool isEscort) {
    data = row;
    path = new Stack<AStarNode*>();
    escort = isEscort;
    Game* game = currentGame;
    if (escort && game) game->hasEscort = true;

    // Terrain and the units already on the field are taken; the battlefield
    // is 20 x 15 whatever the map, and cells the map lacks count as free.
    Array<Array<Bool>> occupied(kFieldColumns);
    if (game && game->level) occupied = game->level->GetCollisionMap();
    Array<Array<Bool>> units(kFieldColumns);
    for (Int cx = 0; cx < kFieldColumns; ++cx) units[cx] = Array<Bool>(kFieldRows);
    if (game) {
        for (Vehicle* v : *game->vehicles)
            if (OnField(v->x, v->y)) units[v->x][v->y] = true;
    }

    // The nearest free cell; a later cell must be strictly nearer, so ties go
    // to the smaller column, then the smaller row.
    Bool found = false;
    Float best = 0.0f;
    Int bestX = 0, bestY = 0;
    for (Int cx = 0; cx < kFieldColumns; ++cx) {
        for (Int cy = 0; cy < kFieldRows; ++cy) {
            if (CellAt(occupied, cx, cy) || units[cx][cy]) continue;
            // The wanted cell comes from a script and may be anywhere in
            // the Int range, so the difference is taken in 64 bits.
            Float dx = static_cast<Float>(static_cast<std::int64_t>(cx) - cellX);
            Float dy = static_cast<Float>(static_cast<std::int64_t>(cy) - cellY);
            Float d = std::sqrt(dx * dx + dy * dy);
            if (!found || d < best) {
                found = true;
                best = d;
                bestX = cx;
                bestY = cy;
            }
        }
    }
    x = bestX;
    y = bestY;

    hp = StartingHitPoints(data);

    PilotData* flier = nullptr;
    if (pilotName.Length() == 0) {
        flier = pilotsById ? pilotsById->Get(data->faction) : nullptr;
    } else {
        flier = pilotsByName ? pilotsByName->Get(pilotName) : nullptr;
        if (!flier) {
            PrintOnce(String("Cannot find pilot:") + pilotName);
            flier = pilotsById ? pilotsById->Get(data->faction) : nullptr;
        }
    }
    pilot = flier ? flier : MissingPilot();

    ResetTurn();
}

Int Vehicle::ResetTurn() {
    movePoints = data->speed;
    done = false;
    timesAttacked = 0;
    if (data->meleeDamage == 0.0f && data->rangedDamage == 0.0f) done = true;
    return 0;
}

String Vehicle::DisplayName() { return UnitName(data, pilot); }

Int StartingHitPoints(VehicleData* data) { return FloatToInt(data->armour + data->armour); }

String UnitName(VehicleData* data, PilotData* pilot) {
    if (pilot->id == kNoPilotId) return data->displayName;
    // Rows 0 to 3 are the factions' anonymous pilots: they go by their vehicle.
    if (pilot->id > kLastFactionPilotId) return pilot->displayName;
    return Capitalise(data->name + String(" pilot"));
}

void ForEachVehiclePanelLine(VehicleData* data, Int hp, const PanelLine& line) {
    line(data->displayName, 144);
    line(data->TypeLabel(), 168);
    line(String("HP:") + String(hp), 192);
    line(String("Speed:") + String(data->speed), 216);
    line(String("Range:") + String(data->range), 240);
    if (data->rangedDamage > 0.0f) line(data->rangedWeapon + String(":") + String(data->rangedDamage), 264);
    if (data->meleeDamage > 0.0f) line(data->meleeWeapon + String(":") + String(data->meleeDamage), 288);
}

void ForEachPilotPanelLine(PilotData* pilot, const String& name, const PanelLine& line) {
    if (pilot->id == kNoPilotId) return;
    line(name, 336);
    line(String("Aim:") + String(pilot->aim), 360);
    line(String("Melee:") + String(pilot->melee), 384);
    line(String("Defence:") + String(pilot->defence), 408);
}

Bool Vehicle::IsBoss() {
    for (const BossVehicle& boss : kBossVehicles)
        if (data->id == boss.id) return true;
    return false;
}

Int Vehicle::SetCell(Int cellX, Int cellY) {
    offsetX = static_cast<Float>((cellX - x) * kCellSize);
    offsetY = static_cast<Float>((cellY - y) * kCellSize);
    x = cellX;
    y = cellY;
    return 0;
}

Int Vehicle::FollowPath(AStarNode* node) {
    if (!node) return 0;
    movePoints -= node->cost;
    // Pushed destination first, so the start cell ends up on top.
    Stack<AStarNode*>* way = new Stack<AStarNode*>();
    for (AStarNode* n = node; n; n = n->parent) way->Push(n);
    path = way;
    return 0;
}

Bool Vehicle::UpdateMovement() {
    offsetX = SlideTowardsZero(offsetX);
    offsetY = SlideTowardsZero(offsetY);
    if (offsetX == 0.0f && offsetY == 0.0f && !path->IsEmpty()) {
        AStarNode* next = path->Top();
        SetCell(next->x, next->y);
        path->Pop();
    }
    return offsetX != 0.0f || offsetY != 0.0f || !path->IsEmpty();
}

Bool Vehicle::IsOutOfMoves() { return movePoints < 1.0f; }

Bool Vehicle::PrefersMelee() {
    if (data->meleeDamage == 0.0f) return false;
    if (data->rangedDamage == 0.0f) return true;
    return data->rangedDamage + data->range + pilot->aim < data->meleeDamage + data->speed + pilot->melee;
}

Float Vehicle::Distance(Vehicle* other) {
    Float dy = static_cast<Float>(y - other->y);
    Float dx = static_cast<Float>(x - other->x);
    return std::sqrt(dy * dy + dx * dx);
}

Bool Vehicle::IsSafe() {
    Int threatening = 0, notThreatening = 0;
    Game* game = currentGame;
    if (!game) return true;
    for (Vehicle* p : *game->vehicles) {
        if (!IsPlayerUnit(p)) continue;
        if (p->data->range > Distance(p)) ++threatening;
        else ++notThreatening;
    }
    return notThreatening >= timesAttacked + threatening;
}

Bool Vehicle::InMeleeRange(Vehicle* target) { return Distance(target) < kMeleeReach && data->meleeDamage > 0.0f; }

Float Vehicle::WeaponDamage(Vehicle* target) {
    return InMeleeRange(target) ? data->meleeDamage : data->rangedDamage;
}

Bool Vehicle::CanAttack(Vehicle* target) {
    if (done) return false;
    Int d = FloatToInt(Distance(target));
    // Neighbouring cells can always be attacked, whatever the range.
    if (d >= 2 && data->range < static_cast<Float>(d)) return false;
    return true;
}

Float Vehicle::TypeMultiplier(Vehicle* target) {
    Int mine = data->type;
    Int theirs = target->data->type;
    // Melee beats sniper, flight beats melee, sniper beats flight.
    if (mine == kTypeMelee) {
        if (theirs == kTypeFlight) return 0.5f;
        if (theirs == kTypeSniper) return 2.0f;
    } else if (mine == kTypeFlight) {
        if (theirs == kTypeMelee) return 2.0f;
        if (theirs == kTypeSniper) return 0.5f;
    } else if (mine == kTypeSniper) {
        if (theirs == kTypeMelee) return 0.5f;
        if (theirs == kTypeFlight) return 2.0f;
    }
    return 1.0f;
}

Float Vehicle::AttackScore(Vehicle* target) {
    if (InMeleeRange(target)) return TypeMultiplier(target) * (pilot->melee + data->speed);
    // Every cell beyond the first costs one point of the ranged score.
    Int d = FloatToInt(Distance(target));
    return TypeMultiplier(target) * (data->range - static_cast<Float>(d - 1) + pilot->aim);
}

Float Vehicle::DefenceScore() {
    return (pilot->defence + data->speed) / static_cast<Float>(timesAttacked + 1);
}

Float Vehicle::HitChance(Vehicle* target) {
    if (!CanAttack(target)) return 0.0f;
    Float attack = AttackScore(target);
    Float total = attack + target->DefenceScore();
    // Both scores 0 (no skill and no speed on either side): no chance rather than 0 / 0.
    if (total == 0.0f) return 0.0f;
    return attack / total;
}

Float Vehicle::ExpectedDamage(Vehicle* target) { return HitChance(target) * WeaponDamage(target); }

Int Vehicle::Attack(Vehicle* target) {
    if (!CanAttack(target)) return 0;
    if (Game* game = currentGame) game->SetCombatants(this, target);

    String weapon = InMeleeRange(target) ? data->meleeWeapon : data->rangedWeapon;
    new Dialogue(String(), DisplayName() + String(" tried to attack ") + target->DisplayName() + String(" with ") +
                               weapon + String("."));

    // Rolled before the target's defence drops for this attack; a roll of 0 is a miss.
    Int damage = FloatToInt(Rnd() * (2.0f * ExpectedDamage(target)));

    done = true;
    movePoints -= 0.5f * data->speed;
    target->timesAttacked += 1;

    if (damage > 0) {
        new Dialogue(String(), String("Hit! ") + String(damage) + String(" damage."));
        target->hp = SaturatingSub(target->hp, damage);
    } else {
        new Dialogue(String(), String("Missed!"));
    }
    return 0;
}

Int Vehicle::AttackBestTarget() {
    Vehicle* choice = nullptr;
    Float best = 0.0f;
    Game* game = currentGame;
    for (Vehicle* p : game ? game->vehicles->ToArray() : Array<Vehicle*>()) {
        // A unit downed earlier in this update waits for the sweep; firing
        // at its wreck would waste the attack.
        if (!IsPlayerUnit(p) || p->hp < 1) continue;
        Float expected = ExpectedDamage(p);
        if (!choice || expected > best) {
            choice = p;
            best = expected;
        }
    }
    if (choice) Attack(choice);
    done = true;
    return 0;
}

String Vehicle::PredictionLabel(Vehicle* target) {
    if (HitChance(target) <= 0.0f) return String();
    Int left = FloatToInt(static_cast<Float>(target->hp) - std::floor(ExpectedDamage(target)));
    return left > 0 ? String(left) : String("Kill");
}

void Vehicle::Mark() {
    Object::Mark();
    gc_mark(data);
    gc_mark(pilot);
    gc_mark(path);
}
