// One unit on the battlefield: a vehicle row driven by a pilot row, standing
// on one cell. Placement on the nearest free cell, the slide from cell to
// cell, the per-turn budget (movement points and one attack), the combat
// arithmetic and messages, the computer's choice of target, the side panel's
// lines about a unit, and the sprite.
// All unit arithmetic is single-precision; Int() truncates toward zero.
#pragma once

#include <functional>

#include "game/astar.h"
#include "game/pilot.h"
#include "game/vehicledata.h"
#include "runtime/runtime.h"

/// A unit. Units are made with NewVehicle and appended to the battle's list by
/// their creator.
class Vehicle : public Object {
public:
    /// Builds a unit of [data] near cell (x, y) of the current battle, flown
    /// by [pilotName] (or the faction's anonymous pilot when it is empty).
    Vehicle(VehicleData* data, Int x, Int y, const String& pilotName, Bool escort);

    /// The vehicle row; shared, never changed.
    Ref<VehicleData> data;
    /// Losing every escort unit loses the battle.
    Bool escort = false;
    /// Current cell.
    Int x = 0;
    Int y = 0;
    /// Hit points; the battle removes the unit once below 1.
    Int hp = 0;
    /// The pilot row; shared.
    Ref<PilotData> pilot;
    /// Movement points left in this turn.
    Float movePoints = 0.0f;
    /// The unit has attacked, or gave up attacking, this turn.
    Bool done = false;
    /// Attacks received since the last ResetTurn.
    Int timesAttacked = 0;
    /// Drawing offset in pixels back towards the previous cell while sliding.
    Float offsetX = 0.0f;
    Float offsetY = 0.0f;
    /// Cells still to walk; the top is the next one.
    Ref<Stack<AStarNode*>> path;

    /// A fresh turn: full movement points and one attack (none when unarmed).
    virtual Int ResetTurn();
    /// The pilot's name, "<Vehicle> pilot" for an anonymous one, the vehicle's without a pilot.
    virtual String DisplayName();
    /// Whether the vehicle is one of the boss machines.
    virtual Bool IsBoss();
    /// Stands in (x, y) at once but is drawn where it was, to slide from there.
    virtual Int SetCell(Int x, Int y);
    /// Spends [node]'s cost and queues the way from the start cell to it.
    virtual Int FollowPath(AStarNode* node);
    /// Slides 2 pixels per update and steps on along the path; true while moving.
    virtual Bool UpdateMovement();
    /// Less than one movement point left.
    virtual Bool IsOutOfMoves();
    /// The computer's preference for closing in rather than keeping its distance.
    virtual Bool PrefersMelee();
    /// Euclidean distance in cells.
    virtual Float Distance(Vehicle* other);
    /// Attacks received so far are no more than the player units out of range.
    virtual Bool IsSafe();
    /// Closer than two cells and armed for melee.
    virtual Bool InMeleeRange(Vehicle* target);
    /// Melee damage in melee range, ranged damage otherwise.
    virtual Float WeaponDamage(Vehicle* target);
    /// Not done, and a neighbour or within range in whole cells.
    virtual Bool CanAttack(Vehicle* target);
    /// The type triangle: 2.0 against the type this one beats, 0.5 against the one it fears.
    virtual Float TypeMultiplier(Vehicle* target);
    /// Melee skill plus speed in melee range, else range left plus aim; times the type multiplier.
    virtual Float AttackScore(Vehicle* target);
    /// Defence plus speed, divided by one more than the attacks received this turn.
    virtual Float DefenceScore();
    /// Attack score over attack plus defence score; 0 when it cannot attack.
    virtual Float HitChance(Vehicle* target);
    /// Hit chance times weapon damage.
    virtual Float ExpectedDamage(Vehicle* target);
    /// The one attack of a turn: rolls the damage and queues the messages.
    virtual Int Attack(Vehicle* target);
    /// The computer's attack on the player unit it expects to hurt most.
    virtual Int AttackBestTarget();
    /// The sprite and, for player units, the markers of the actions left.
    virtual Int Draw();
    /// Hit points the target is expected to keep, "Kill", or "" when out of reach.
    virtual String PredictionLabel(Vehicle* target);

    void Mark() override;
};

/// A unit of the vehicle named [name] (lower-cased and trimmed) near (x, y).
/// A name missing from the table prints "Cannot find vehicle:" and the name
/// (once per name for the whole run) and gives null: callers skip the unit.
Vehicle* NewVehicle(const String& name, Int x, Int y, const String& pilotName, Bool escort);

/// The hit points a new unit of [data] starts with: twice its armour.
Int StartingHitPoints(VehicleData* data);

/// What a unit of [data] flown by [pilot] goes by: the pilot's name,
/// "<Vehicle> pilot" for an anonymous one, the vehicle's without a pilot.
String UnitName(VehicleData* data, PilotData* pilot);

/// Told of one line of the side panel: its text and the y it is written at.
using PanelLine = std::function<void(const String& text, Int y)>;
/// The side panel's lines about a unit of [data] with [hp] hit points: what
/// the battle writes there, and what the data checker measures.
void ForEachVehiclePanelLine(VehicleData* data, Int hp, const PanelLine& line);
/// The side panel's lines about [pilot], who goes by [name] (UnitName);
/// none for the row that stands for no pilot.
void ForEachPilotPanelLine(PilotData* pilot, const String& name, const PanelLine& line);

/// Whether the unit belongs to the player (any faction but the computer's).
inline Bool IsPlayerUnit(Vehicle* v) { return v->data->faction != kFactionAxis; }
