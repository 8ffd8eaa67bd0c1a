// Combat arithmetic and the attack: reach, the type triangle, scores, hit
// chance, expected damage, the damage roll from a fixed Seed, the messages,
// the prediction label and the computer's choice of target. Every expected
// number is worked out by hand from the test tables in test_rules_fixture.h.
#include <string>

#include "framework/random.h"
#include "tests/game/test_rules_fixture.h"

namespace {

using rulestest::Battle;

class Combat : public Battle {};

// Unit data used below (vehicle row, anonymous pilot of its faction):
//   lancer  jsf   speed 4 hp 10 range 3 ranged 6 melee 0 sniper  cadet aim 2 melee 2 defence 2
//   brawler jsf   speed 3 hp 12 range 1 ranged 2 melee 8 melee   cadet
//   raven   axis  speed 5 hp 6  range 2 ranged 4 melee 3 flight  grunt aim 1 melee 3 defence 1
//   turret  axis  speed 0 hp 8  range 0 ranged 5 melee 0 soldier grunt
//   crate   nato  speed 2 hp 5  unarmed                  shuttle airman 0 0 0
//   drone   nato  speed 0 hp 2  range 0 melee 2          soldier airman

TEST_F(Combat, TypeTriangle) {
    // One unit of each type; the multiplier depends on the types only.
    struct Case {
        const char* attacker;
        const char* target;
        Float expected;
    };
    // sniper = lancer, melee = brawler, flight = raven, soldier = turret, shuttle = crate
    const Case cases[] = {
        {"brawler", "lancer", 2.0f}, {"brawler", "raven", 0.5f}, {"brawler", "brawler", 1.0f},
        {"brawler", "turret", 1.0f}, {"raven", "brawler", 2.0f}, {"raven", "lancer", 0.5f},
        {"raven", "raven", 1.0f},    {"lancer", "raven", 2.0f},  {"lancer", "brawler", 0.5f},
        {"lancer", "crate", 1.0f},   {"turret", "lancer", 1.0f}, {"turret", "raven", 1.0f},
    };
    Int column = 0;
    for (const Case& c : cases) {
        Vehicle* a = Place(c.attacker, column, 0);
        Vehicle* t = Place(c.target, column, 5);
        EXPECT_EQ(a->TypeMultiplier(t), c.expected) << c.attacker << " against " << c.target;
        ++column;
    }
}

TEST_F(Combat, ReachInWholeCells) {
    struct Case {
        const char* attacker;
        Int tx, ty;  // the attacker stands at (5, 5)
        bool canAttack;
        bool melee;
    };
    const Case cases[] = {
        // lancer, range 3: d = Int(distance)
        {"lancer", 8, 5, true, false},   // 3.0
        {"lancer", 8, 7, true, false},   // sqrt(13) = 3.61, d = 3: the nearest cell to 3.9
        {"lancer", 9, 5, false, false},  // 4.0, d = 4 > 3
        {"lancer", 9, 6, false, false},  // sqrt(17) = 4.12
        {"lancer", 6, 6, true, false},   // a neighbour, but lancer has no melee weapon
        // turret, range 0: neighbours only, diagonal ones included
        {"turret", 6, 6, true, false},   // 1.41, d = 1
        {"turret", 5, 4, true, false},   // 1.0
        {"turret", 7, 5, false, false},  // 2.0, d = 2 > 0
        // raven, range 2, melee 3: melee below distance 2
        {"raven", 6, 6, true, true},     // 1.41
        {"raven", 7, 5, true, false},    // 2.0 is no longer melee
        {"raven", 7, 7, true, false},    // 2.83, d = 2
        {"raven", 8, 5, false, false},   // 3.0
    };
    for (const Case& c : cases) {
        currentGame->vehicles->Clear();
        Vehicle* a = Place(c.attacker, 5, 5);
        Vehicle* t = Place("crate", c.tx, c.ty);
        ASSERT_EQ(t->x, c.tx);
        EXPECT_EQ(a->CanAttack(t), c.canAttack) << c.attacker << " to " << c.tx << "," << c.ty;
        EXPECT_EQ(a->InMeleeRange(t), c.melee) << c.attacker << " to " << c.tx << "," << c.ty;
        EXPECT_EQ(a->WeaponDamage(t), c.melee ? a->data->meleeDamage : a->data->rangedDamage);
    }
}

TEST_F(Combat, RangedUnitWithRangeZeroHitsNeighbourWithRangedWeapon) {
    Vehicle* turret = Place("turret", 5, 5);
    Vehicle* lancer = Place("lancer", 6, 6);
    EXPECT_TRUE(turret->CanAttack(lancer));
    EXPECT_FALSE(turret->InMeleeRange(lancer));
    EXPECT_EQ(turret->WeaponDamage(lancer), 5.0f);
    // Ranged score at d = 1: 1.0 * (0 - (1 - 1) + aim 1) = 1; lancer defends
    // with (2 + 4) / 1 = 6; chance 1 / 7; expected 5 / 7.
    EXPECT_EQ(turret->AttackScore(lancer), 1.0f);
    EXPECT_FLOAT_EQ(turret->HitChance(lancer), 1.0f / 7.0f);
    EXPECT_FLOAT_EQ(turret->ExpectedDamage(lancer), 5.0f / 7.0f);
}

TEST_F(Combat, HitChanceAndExpectedDamage) {
    struct Case {
        const char* attacker;
        Int ax, ay;
        const char* target;
        Int tx, ty;
        Float attackScore, defenceScore, hitChance, expected;
    };
    const Case cases[] = {
        // ranged, d = 3: 2.0 (sniper on flight) * (3 - (3 - 1) + 2) = 6;
        // raven defends (1 + 5) / 1 = 6; 6 / 12 = 0.5; 0.5 * 6 = 3
        {"lancer", 0, 0, "raven", 3, 0, 6.0f, 6.0f, 0.5f, 3.0f},
        // melee, diagonal: 0.5 (flight on sniper) * (3 + 5) = 4;
        // lancer defends (2 + 4) / 1 = 6; 4 / 10 = 0.4; 0.4 * melee 3 = 1.2
        {"raven", 4, 4, "lancer", 5, 5, 4.0f, 6.0f, 0.4f, 1.2f},
        // melee: 0.5 (melee on flight) * (2 + 3) = 2.5; 2.5 / 8.5; * 8
        {"brawler", 2, 2, "raven", 3, 2, 2.5f, 6.0f, 2.5f / 8.5f, 8.0f * 2.5f / 8.5f},
        // ranged, d = 2: 1.0 * (3 - 1 + 2) = 4; crate defends (0 + 2) / 1 = 2;
        // 4 / 6; * 6 = 4
        {"lancer", 0, 0, "crate", 2, 0, 4.0f, 2.0f, 4.0f / 6.0f, 4.0f},
        // out of reach: no chance, whatever the scores
        {"lancer", 0, 0, "crate", 4, 0, 1.0f * (3 - 3 + 2), 2.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        currentGame->vehicles->Clear();
        Vehicle* a = Place(c.attacker, c.ax, c.ay);
        Vehicle* t = Place(c.target, c.tx, c.ty);
        SCOPED_TRACE(std::string(c.attacker) + " on " + c.target);
        EXPECT_FLOAT_EQ(a->AttackScore(t), c.attackScore);
        EXPECT_FLOAT_EQ(t->DefenceScore(), c.defenceScore);
        EXPECT_FLOAT_EQ(a->HitChance(t), c.hitChance);
        EXPECT_FLOAT_EQ(a->ExpectedDamage(t), c.expected);
    }
}

TEST_F(Combat, NoScoreOnEitherSideGivesNoChance) {
    // The drone's melee score is 1.0 * (airman melee 0 + speed 0) = 0, and a
    // turret flown by no pilot defends with (0 + 0) / 1 = 0: 0 / 0 is no chance.
    Vehicle* drone = Place("drone", 5, 5);
    Vehicle* turret = Place("turret", 6, 5, "none");
    ASSERT_TRUE(drone->CanAttack(turret));
    EXPECT_EQ(drone->AttackScore(turret), 0.0f);
    EXPECT_EQ(turret->DefenceScore(), 0.0f);
    EXPECT_EQ(drone->HitChance(turret), 0.0f);
    EXPECT_EQ(drone->ExpectedDamage(turret), 0.0f);
    EXPECT_EQ(drone->PredictionLabel(turret), String(""));

    Seed = 1234;
    drone->Attack(turret);
    EXPECT_EQ(turret->hp, 8);
    EXPECT_EQ(Pages(), "Drone pilot tried to attack Turret with Shock Prod. |\nMissed! |");
}

TEST_F(Combat, DefenceFallsWithEachAttackInATurn) {
    // Three lancers, each 3 cells from the raven: every one scores 6. The
    // raven's defence (1 + 5) is divided by 1, 2 and 3 in turn.
    Vehicle* raven = Place("raven", 3, 3);
    Vehicle* lancers[] = {Place("lancer", 0, 3), Place("lancer", 6, 3), Place("lancer", 3, 0)};
    const Float defence[] = {6.0f, 3.0f, 2.0f};
    const Float chance[] = {6.0f / 12.0f, 6.0f / 9.0f, 6.0f / 8.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(raven->timesAttacked, i);
        EXPECT_FLOAT_EQ(raven->DefenceScore(), defence[i]);
        EXPECT_FLOAT_EQ(lancers[i]->HitChance(raven), chance[i]);
        raven->hp = 100;  // keep it standing
        lancers[i]->Attack(raven);
    }
    EXPECT_EQ(raven->timesAttacked, 3);
    raven->ResetTurn();
    EXPECT_FLOAT_EQ(raven->DefenceScore(), 6.0f);
}

TEST_F(Combat, DamageRollFromFixedSeed) {
    // Seed 1234: 1234 * 1664525 + 1013904223 = 3067928073, as a signed 32-bit
    // value -1227039223; shifted right by 8 and masked to 24 bits: 11984094;
    // times 2^-24: 0.71431. Expected damage 3 (see HitChanceAndExpectedDamage),
    // so the damage is Int(0.71431 * 6) = Int(4.286) = 4.
    Vehicle* lancer = Place("lancer", 0, 0);
    Vehicle* raven = Place("raven", 3, 0);
    Seed = 1234;
    lancer->Attack(raven);
    EXPECT_EQ(Seed, -1227039223) << "one draw per attack";
    EXPECT_EQ(raven->hp, 6 - 4);
    EXPECT_EQ(Pages(), "Lancer pilot tried to attack Raven pilot with Long Rifle. |\nHit! 4 damage. |");
    EXPECT_EQ(currentGame->attacker.get(), lancer);
    EXPECT_EQ(currentGame->defender.get(), raven);
}

TEST_F(Combat, SmallRollIsAMiss) {
    // Seed 2000: 2000 * 1664525 + 1013904223 = 4342954223, minus 2^32:
    // 47986927; >> 8: 187448; * 2^-24 = 0.0112; * 6 = 0.067, damage 0.
    Vehicle* brawler = Place("brawler", 2, 2, "emi");
    Vehicle* raven = Place("raven", 3, 2);
    Seed = 2000;
    brawler->Attack(raven);
    EXPECT_EQ(raven->hp, 6);
    EXPECT_EQ(raven->timesAttacked, 1) << "a miss still counts as an attack received";
    EXPECT_EQ(Pages(), "Emi tried to attack Raven pilot with Hammer. |\nMissed! |");
}

TEST_F(Combat, AttackSpendsTheAttackAndHalfTheSpeed) {
    Vehicle* lancer = Place("lancer", 0, 0);
    Vehicle* raven = Place("raven", 3, 0);
    lancer->movePoints = 3.0f;  // walked one cell already
    Seed = 2000;
    lancer->Attack(raven);
    EXPECT_TRUE(lancer->done);
    EXPECT_EQ(lancer->movePoints, 3.0f - 0.5f * 4.0f);
    EXPECT_FALSE(lancer->IsOutOfMoves()) << "1.0 point left is one more orthogonal step";
    AStarPath* area = new AStarPath(lancer->x, lancer->y, lancer->movePoints, currentGame->level->GetCollisionMap());
    EXPECT_EQ(area->nodes->Count(), 3) << "its own corner cell and the two orthogonal neighbours";

    // The second attack of the turn does nothing at all.
    Int seed = Seed;
    lancer->Attack(raven);
    EXPECT_EQ(Seed, seed);
    EXPECT_EQ(raven->timesAttacked, 1);
    EXPECT_EQ(PageCount(), 2);
}

TEST_F(Combat, AttackOutOfReachChangesNothing) {
    Vehicle* lancer = Place("lancer", 0, 0);
    Vehicle* raven = Place("raven", 4, 0);
    Seed = 1234;
    lancer->Attack(raven);
    EXPECT_EQ(Seed, 1234);
    EXPECT_FALSE(lancer->done);
    EXPECT_EQ(lancer->movePoints, 4.0f);
    EXPECT_EQ(raven->timesAttacked, 0);
    EXPECT_EQ(PageCount(), 0);
    EXPECT_EQ(currentGame->attacker.get(), nullptr);
}

TEST_F(Combat, PredictionLabel) {
    // lancer at (0, 0) on a crate at (3, 0): 1.0 * (3 - 2 + 2) = 3 against
    // (0 + 2) / 1 = 2, chance 0.6, expected 0.6 * 6 = 3.6, Floor 3.
    struct Case {
        Int hp;
        const char* label;
    };
    const Case cases[] = {{5, "2"}, {4, "1"}, {3, "Kill"}, {1, "Kill"}};
    Vehicle* lancer = Place("lancer", 0, 0);
    Vehicle* crate = Place("crate", 3, 0);
    ASSERT_FLOAT_EQ(lancer->ExpectedDamage(crate), 3.6f);
    for (const Case& c : cases) {
        crate->hp = c.hp;
        EXPECT_EQ(lancer->PredictionLabel(crate), String(c.label)) << "hp " << c.hp;
    }
    // No chance, no label: out of reach, or the attack already spent.
    crate->SetCell(4, 0);
    EXPECT_EQ(lancer->PredictionLabel(crate), String(""));
    crate->SetCell(3, 0);
    lancer->done = true;
    EXPECT_EQ(lancer->PredictionLabel(crate), String(""));
}

TEST_F(Combat, ComputerAttacksTheTargetItExpectsToHurtMost) {
    // raven at (5, 5): lancer at (5, 7) gets 0.5 * (2 - 1 + 1) = 1 against 6,
    // expected 4 / 7; brawler at (6, 5) is in melee: 2.0 * (3 + 5) = 16
    // against (2 + 3) = 5, expected 16 / 21 * 3 = 2.29. The crate is out of reach.
    Vehicle* raven = Place("raven", 5, 5);
    Vehicle* crate = Place("crate", 15, 5);
    Vehicle* lancer = Place("lancer", 5, 7);
    Vehicle* brawler = Place("brawler", 6, 5);
    Seed = 1234;
    raven->AttackBestTarget();
    EXPECT_TRUE(raven->done);
    EXPECT_EQ(brawler->timesAttacked, 1);
    EXPECT_EQ(lancer->timesAttacked, 0);
    EXPECT_EQ(crate->timesAttacked, 0);
    EXPECT_EQ(currentGame->defender.get(), brawler);
}

TEST_F(Combat, ComputerTieGoesToTheEarlierUnit) {
    Vehicle* raven = Place("raven", 5, 5);
    Vehicle* first = Place("lancer", 5, 7);
    Vehicle* second = Place("lancer", 5, 3);
    ASSERT_EQ(raven->ExpectedDamage(first), raven->ExpectedDamage(second));
    raven->AttackBestTarget();
    EXPECT_EQ(first->timesAttacked, 1);
    EXPECT_EQ(second->timesAttacked, 0);
}

TEST_F(Combat, ComputerIgnoresAUnitDownedEarlierInTheUpdate) {
    // The brawler would be the best target, but it is already down and only
    // waits for the sweep: the lancer is attacked instead.
    Vehicle* raven = Place("raven", 5, 5);
    Vehicle* brawler = Place("brawler", 6, 5);
    Vehicle* lancer = Place("lancer", 5, 7);
    brawler->hp = 0;
    raven->AttackBestTarget();
    EXPECT_EQ(brawler->timesAttacked, 0);
    EXPECT_EQ(lancer->timesAttacked, 1);
}

TEST_F(Combat, ComputerWithoutTargetStillEndsItsAttack) {
    // Only the crate stands in the list, out of reach: it is chosen and the
    // attack does nothing, but the raven is done for the turn.
    Vehicle* raven = Place("raven", 0, 0);
    Place("crate", 10, 10);
    raven->AttackBestTarget();
    EXPECT_TRUE(raven->done);
    EXPECT_EQ(PageCount(), 0);

    // With no player unit at all.
    currentGame->vehicles->Clear();
    Vehicle* turret = Place("turret", 0, 0);
    turret->AttackBestTarget();
    EXPECT_TRUE(turret->done);
    EXPECT_EQ(PageCount(), 0);
}

TEST_F(Combat, PrefersMelee) {
    struct Case {
        const char* vehicle;
        const char* pilot;
        bool prefers;
    };
    const Case cases[] = {
        {"lancer", "", false},   // no melee weapon
        {"drone", "", true},     // melee only
        {"raven", "", true},     // 4 + 2 + aim 1 = 7 < 3 + 5 + melee 3 = 11
        {"titan", "", false},    // 9 + 5 + 1 = 15, not < 9 + 2 + 3 = 14
        {"titan", "kaya", false},  // 9 + 5 + 5 = 19 < 9 + 2 + 5 = 16: no
        {"brawler", "", true},   // 2 + 1 + 2 = 5 < 8 + 3 + 2 = 13
    };
    Int column = 0;
    for (const Case& c : cases) {
        Vehicle* v = Place(c.vehicle, column++, 0, c.pilot);
        EXPECT_EQ(v->PrefersMelee(), c.prefers) << c.vehicle << " " << c.pilot;
    }
}

TEST_F(Combat, SafeWhenFewerThreatsThanQuietPlayerUnits) {
    // The raven at (5, 5). A player unit threatens it when its range is
    // beyond the distance: the lancer (range 3) at distance 2 does, at
    // distance 3 it does not. Safe when the quiet ones are at least the
    // attacks received plus the threats.
    Vehicle* raven = Place("raven", 5, 5);
    EXPECT_TRUE(raven->IsSafe()) << "0 quiet >= 0 attacks + 0 threats";
    Vehicle* near = Place("lancer", 5, 7);
    EXPECT_FALSE(raven->IsSafe()) << "0 quiet < 0 + 1 threat";
    Place("brawler", 15, 5);
    EXPECT_TRUE(raven->IsSafe()) << "1 quiet >= 0 + 1";
    raven->timesAttacked = 1;
    EXPECT_FALSE(raven->IsSafe()) << "1 quiet < 1 + 1";
    near->SetCell(5, 8);
    EXPECT_TRUE(raven->IsSafe()) << "range 3 is not beyond distance 3: 2 quiet >= 1 + 0";
    Place("scout", 5, 6);
    EXPECT_TRUE(raven->IsSafe()) << "enemies do not count";
}

}  // namespace
