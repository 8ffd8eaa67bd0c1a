// Units outside combat: placement on the nearest free cell, hit points,
// pilots and names, the turn budget, and the slide along a path.
#include <string>

#include "tests/game/test_rules_fixture.h"

namespace {

using rulestest::Battle;

class Units : public Battle {};

TEST_F(Units, PlacementTakesTheNearestFreeCell) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<Int, Int>> blocked;  // terrain
        std::initializer_list<std::pair<Int, Int>> units;    // cells of units already there
        Int x, y;                                            // requested
        Int wantX, wantY;
    };
    const Case cases[] = {
        {"free cell", {}, {}, 5, 5, 5, 5},
        // (4, 5), (5, 4), (5, 6) and (6, 5) are all 1 away: smaller x wins
        {"taken by a unit", {}, {{5, 5}}, 5, 5, 4, 5},
        // then (5, 4) and (5, 6) tie at x = 5: smaller y wins
        {"blocked and left taken", {{5, 5}, {4, 5}}, {}, 5, 5, 5, 4},
        // the four orthogonal cells gone: the four diagonals tie at 1.41
        {"ring of four", {{5, 4}, {4, 5}, {6, 5}}, {{5, 6}, {5, 5}}, 5, 5, 4, 4},
        {"corner", {{0, 0}}, {}, 0, 0, 0, 1},
        // off the field: the nearest cell of the 20 x 15 scan
        {"off the field", {}, {}, 25, 3, 19, 3},
        {"above the field", {}, {}, 7, -4, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        currentGame->vehicles->Clear();
        currentGame->level = EmptyLevel();
        for (auto [bx, by] : c.blocked) Block(bx, by);
        for (auto [ux, uy] : c.units) {
            Vehicle* v = Place("crate", ux, uy);
            ASSERT_EQ(v->x, ux);
            ASSERT_EQ(v->y, uy);
        }
        Vehicle* v = Place("lancer", c.x, c.y);
        EXPECT_EQ(v->x, c.wantX);
        EXPECT_EQ(v->y, c.wantY);
        EXPECT_EQ(v->offsetX, 0.0f);
    }
}

TEST_F(Units, NoFreeCellGivesTheTopLeftCorner) {
    for (Int x = 0; x < 20; ++x)
        for (Int y = 0; y < 15; ++y) Block(x, y);
    Vehicle* v = Place("lancer", 9, 9);
    EXPECT_EQ(v->x, 0);
    EXPECT_EQ(v->y, 0);
}

TEST_F(Units, BattleWithoutLevelPlacesOnAnEmptyField) {
    currentGame->level = nullptr;
    Place("crate", 3, 3);
    Vehicle* v = Place("lancer", 3, 3);
    EXPECT_EQ(v->x, 2);
    EXPECT_EQ(v->y, 3);
}

TEST_F(Units, HitPointsAreTwiceTheArmourTruncated) {
    struct Case {
        const char* name;
        Int hp;
    };
    // armour 5 -> 10; 3.4 + 3.4 = 6.8 -> 6; 2.75 + 2.75 = 5.5 -> 5
    const Case cases[] = {{"lancer", 10}, {"raven", 6}, {"crate", 5}};
    Int column = 0;
    for (const Case& c : cases) EXPECT_EQ(Place(c.name, column++, 0)->hp, c.hp) << c.name;
}

TEST_F(Units, PilotsAndDisplayNames) {
    struct Case {
        const char* vehicle;
        const char* pilot;
        Int pilotId;
        const char* shown;
    };
    const Case cases[] = {
        {"lancer", "", 0, "Lancer pilot"},  // jsf's anonymous pilot
        {"raven", "", 1, "Raven pilot"},    // axis's anonymous pilot
        {"lancer", "emi", 5, "Emi"},        // a named pilot
        {"crate", "none", 20, "Supply Crate"},  // no pilot: the vehicle's own name
        {"lancer", "cadet", 0, "Lancer pilot"},  // named, but one of the anonymous rows
    };
    Int column = 0;
    for (const Case& c : cases) {
        Vehicle* v = Place(c.vehicle, column++, 0, c.pilot);
        ASSERT_NE(v->pilot.get(), nullptr);
        EXPECT_EQ(v->pilot->id, c.pilotId) << c.vehicle << " " << c.pilot;
        EXPECT_EQ(v->DisplayName(), String(c.shown)) << c.vehicle << " " << c.pilot;
    }
}

TEST_F(Units, PilotNameIsLookedUpUnchanged) {
    // Only vehicle names are lower-cased; "Emi" is not the pilot "emi".
    testing::internal::CaptureStdout();
    Vehicle* v = Place("lancer", 0, 0, "Emi");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Cannot find pilot:Emi\n");
    // The unit still flies, with its faction's anonymous pilot.
    EXPECT_EQ(v->pilot->id, 0);
    EXPECT_EQ(v->DisplayName(), String("Lancer pilot"));
}

TEST_F(Units, PilotMissingFromEveryTableFliesWithoutSkills) {
    pilotsById = new IntMap<PilotData*>();
    pilotsByName = new StringMap<PilotData*>();
    Vehicle* v = Place("lancer", 0, 0);
    ASSERT_NE(v->pilot.get(), nullptr);
    EXPECT_EQ(v->pilot->id, kNoPilotId);
    EXPECT_EQ(v->DisplayName(), String("Lancer"));
    EXPECT_EQ(v->DefenceScore(), 4.0f);
}

TEST_F(Units, VehicleNameIsLowerCasedAndTrimmed) {
    Vehicle* v = NewVehicle(String("  LanCer \t"), 1, 1, String(""), false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data->name, String("lancer"));
}

TEST_F(Units, MissingVehicleIsReportedAndNotCreated) {
    testing::internal::CaptureStdout();
    Vehicle* v = NewVehicle(String("Zeppelin"), 1, 1, String(""), true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot find vehicle:Zeppelin\n");
    EXPECT_EQ(v, nullptr);
    EXPECT_FALSE(currentGame->hasEscort) << "a unit that was never made escorts nothing";
}

TEST_F(Units, EscortFlagMarksTheBattle) {
    NewVehicle(String("crate"), 1, 1, String(""), false);
    EXPECT_FALSE(currentGame->hasEscort);
    Vehicle* v = NewVehicle(String("crate"), 2, 1, String(""), true);
    EXPECT_TRUE(v->escort);
    EXPECT_TRUE(currentGame->hasEscort);
}

TEST_F(Units, ResetTurnGivesSpeedAndOneAttack) {
    Vehicle* lancer = Place("lancer", 0, 0);
    lancer->movePoints = 0.5f;
    lancer->done = true;
    lancer->timesAttacked = 2;
    lancer->ResetTurn();
    EXPECT_EQ(lancer->movePoints, 4.0f);
    EXPECT_FALSE(lancer->done);
    EXPECT_EQ(lancer->timesAttacked, 0);
    // Unarmed units never attack: their turn starts done.
    Vehicle* crate = Place("crate", 1, 0);
    EXPECT_TRUE(crate->done);
    EXPECT_EQ(crate->movePoints, 2.0f);
    EXPECT_FALSE(crate->IsOutOfMoves());
    crate->movePoints = 0.99f;
    EXPECT_TRUE(crate->IsOutOfMoves());
}

TEST_F(Units, BossesByVehicleId) {
    VehicleData* row = vehiclesByName->Get(String("lancer"));
    Vehicle* v = Place("lancer", 0, 0);
    for (Int id = 0; id < 14; ++id) {
        row->id = id;
        EXPECT_EQ(v->IsBoss(), id == 6 || id == 8 || id == 10 || id == 11) << id;
    }
}

// ---- movement ----------------------------------------------------------------

/// Updates until the unit stops, at most [limit]; how many returned true.
Int SlideUpdates(Vehicle* v, Int limit = 1000) {
    Int moving = 0;
    while (moving < limit && v->UpdateMovement()) ++moving;
    return moving;
}

/// The node of [area] on cell (x, y).
AStarNode* NodeAt(AStarPath* area, Int x, Int y) {
    for (AStarNode* n : *area->nodes)
        if (n->x == x && n->y == y) return n;
    return nullptr;
}

TEST_F(Units, SetCellSlidesFromTheOldCell) {
    Vehicle* v = Place("lancer", 5, 5);
    v->SetCell(6, 4);
    EXPECT_EQ(v->x, 6);
    EXPECT_EQ(v->y, 4);
    EXPECT_EQ(v->offsetX, 32.0f);
    EXPECT_EQ(v->offsetY, -32.0f);
}

TEST_F(Units, WalkOfThreeCellsSlidesForOnePlus3Times16Updates) {
    Vehicle* v = Place("lancer", 2, 2);
    AStarPath* area = new AStarPath(2, 2, v->movePoints, currentGame->level->GetCollisionMap());
    AStarNode* target = NodeAt(area, 5, 2);  // three steps right, cost 3.0
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->cost, 3.0f);
    v->FollowPath(target);
    EXPECT_EQ(v->movePoints, 1.0f);
    EXPECT_EQ(v->path->Length(), 4) << "the start cell and the three cells walked";

    // Update 1 steps onto the unit's own cell; each later cell takes 16
    // updates of 2 pixels. x changes at updates 2, 18 and 34.
    Int cellChanges[3] = {0, 0, 0};
    Int seen = 0, updates = 0, lastX = v->x;
    while (v->UpdateMovement()) {
        ++updates;
        if (v->x != lastX) {
            ASSERT_LT(seen, 3);
            cellChanges[seen++] = updates;
            lastX = v->x;
        }
        ASSERT_LE(updates, 100);
    }
    EXPECT_EQ(updates, 1 + 3 * 16);
    EXPECT_EQ(cellChanges[0], 2);
    EXPECT_EQ(cellChanges[1], 18);
    EXPECT_EQ(cellChanges[2], 34);
    EXPECT_EQ(v->x, 5);
    EXPECT_EQ(v->y, 2);
    EXPECT_EQ(v->offsetX, 0.0f);
}

TEST_F(Units, DiagonalStepTakesAsLongAsAStraightOne) {
    Vehicle* v = Place("lancer", 2, 2);
    AStarPath* area = new AStarPath(2, 2, v->movePoints, currentGame->level->GetCollisionMap());
    AStarNode* target = NodeAt(area, 3, 3);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->cost, 1.5f);
    v->FollowPath(target);
    EXPECT_EQ(v->movePoints, 2.5f);
    EXPECT_EQ(SlideUpdates(v), 1 + 16);
    EXPECT_EQ(v->x, 3);
    EXPECT_EQ(v->y, 3);
}

TEST_F(Units, OddOffsetSnapsToRestWhenBelowOneStep) {
    Vehicle* v = Place("lancer", 2, 2);
    v->offsetX = 3.0f;
    v->offsetY = -1.5f;
    EXPECT_TRUE(v->UpdateMovement());   // 3 -> 1, -1.5 -> 0
    EXPECT_EQ(v->offsetX, 1.0f);
    EXPECT_EQ(v->offsetY, 0.0f);
    EXPECT_FALSE(v->UpdateMovement());  // 1 -> 0
    EXPECT_EQ(v->offsetX, 0.0f);
}

TEST_F(Units, FollowingNoNodeStaysPut) {
    Vehicle* v = Place("lancer", 2, 2);
    v->FollowPath(nullptr);
    EXPECT_EQ(v->movePoints, 4.0f);
    EXPECT_FALSE(v->UpdateMovement());
}

TEST_F(Units, PathSurvivesCollection) {
    // The unit's path holds the nodes, and through them their search.
    Global<Vehicle*> held = Place("lancer", 2, 2);
    currentGame->vehicles->Clear();
    {
        AStarPath* area = new AStarPath(2, 2, 4.0f, currentGame->level->GetCollisionMap());
        held->FollowPath(NodeAt(area, 4, 4));
    }
    gc_collect_all();
    EXPECT_EQ(SlideUpdates(held), 1 + 2 * 16);
    EXPECT_EQ(held->x, 4);
    EXPECT_EQ(held->y, 4);
}

}  // namespace
