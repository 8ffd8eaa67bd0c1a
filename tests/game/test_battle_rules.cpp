// The battle controller's rules that need no window: when a battle is lost
// or won, which cells a unit may not enter, who the repair brings back, and
// the arcade spawner's names and cells. The whole-game flows are in
// test_battle.cpp.
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "framework/random.h"
#include "tests/game/test_rules_fixture.h"

namespace {

using rulestest::Battle;

class BattleRules : public Battle {
protected:
    static Game* G() { return currentGame; }
    static Vehicle* PlaceEscort(const char* name, Int x, Int y) {
        Vehicle* v = NewVehicle(String(name), x, y, String(""), true);
        if (v) G()->vehicles->AddLast(v);
        return v;
    }
};

TEST_F(BattleRules, BattleResult) {
    // Each row builds a field from scratch: the squad (lancer, brawler), the
    // escort (crate), the enemies (raven), and whether it is an arcade battle.
    struct Case {
        const char* what;
        int squad, escorts, enemies;
        bool escortBattle, arcade;
        Int expected;
    } cases[] = {
        {"no units at all", 0, 0, 0, false, false, kBattleLost},
        {"only enemies", 0, 0, 2, false, false, kBattleLost},
        {"only the escort is left", 0, 1, 1, true, false, kBattleLost},
        {"the escort fell", 1, 0, 1, true, false, kBattleLost},
        {"squad and escort against enemies", 1, 1, 1, true, false, kBattleGoingOn},
        {"squad against enemies", 2, 0, 1, false, false, kBattleGoingOn},
        {"mission wave cleared", 2, 0, 0, false, false, kBattleWon},
        {"arcade field cleared", 2, 0, 0, false, true, kBattleGoingOn},
        {"arcade squad gone", 0, 0, 1, false, true, kBattleLost},
    };
    for (const Case& c : cases) {
        Game* game = new Game();
        game->level = EmptyLevel();
        game->arcade = c.arcade;
        currentGame = game;
        for (int i = 0; i < c.squad; ++i) Place(i ? "brawler" : "lancer", 2 + i, 2);
        for (int i = 0; i < c.escorts; ++i) PlaceEscort("crate", 5, 5);
        for (int i = 0; i < c.enemies; ++i) Place("raven", 10 + i, 10);
        game->hasEscort = c.escortBattle;
        EXPECT_EQ(game->CheckBattleResult(), c.expected) << c.what;
    }
}

TEST_F(BattleRules, WonMissionWaveRepairsTheSquad) {
    Vehicle* lancer = Place("lancer", 2, 2);
    lancer->hp = 1;
    lancer->done = true;
    EXPECT_EQ(G()->CheckBattleResult(), kBattleWon);
    EXPECT_EQ(lancer->hp, 10);
    EXPECT_FALSE(lancer->done);
    EXPECT_EQ(Pages(), "Lancer pilot's Gravenhull has been repaired |");
}

TEST_F(BattleRules, BlockedGridHasTerrainAndOtherUnitsButNotTheUnitItself) {
    Block(3, 3);
    Block(4, 4);
    // The blocked cell is taken: of its four neighbours, one cell away, the
    // smallest column wins.
    Vehicle* walker = Place("lancer", 4, 4);
    Vehicle* other = Place("raven", 8, 8);
    ASSERT_EQ(walker->x, 3);
    ASSERT_EQ(walker->y, 4);
    Array<Array<Bool>> grid = G()->BuildBlockedGrid(walker);
    EXPECT_TRUE(grid[3][3]);
    EXPECT_TRUE(grid[8][8]) << "another unit's cell";
    EXPECT_FALSE(grid[walker->x][walker->y]) << "its own cell stays free";
    EXPECT_FALSE(grid[0][0]);

    // A fresh grid each time: a search marks its visits in the one it gets.
    grid[0][0] = true;
    EXPECT_FALSE(G()->BuildBlockedGrid(walker)[0][0]);

    // A unit standing on blocked terrain keeps its own cell blocked.
    walker->x = 3;
    walker->y = 3;
    EXPECT_TRUE(G()->BuildBlockedGrid(walker)[3][3]);
    (void)other;
}

TEST_F(BattleRules, FightersFlyOverTerrainButNotOverUnits) {
    ReadVehicleTable(String("id,name\n9,hawk,Hawk,jsf,7,5,3,5,0,fighter,Rockets,\n"), String("extra.csv"));
    Block(5, 5);
    Vehicle* hawk = Place("hawk", 1, 1);
    Place("raven", 6, 6);
    Array<Array<Bool>> grid = G()->BuildBlockedGrid(hawk);
    EXPECT_FALSE(grid[5][5]);
    EXPECT_TRUE(grid[6][6]);
}

TEST_F(BattleRules, RestoreSquadBringsBackPilotedUnitsOnlyAndDropsTheEscortFlag) {
    Vehicle* lost = NewVehicle(String("lancer"), 3, 3, String("emi"), true);
    Vehicle* drone = NewVehicle(String("drone"), 4, 4, String("none"), false);  // no pilot
    ASSERT_EQ(drone->pilot->id, kNoPilotId);
    G()->downed->AddLast(lost);
    G()->downed->AddLast(drone);
    Place("brawler", 3, 3);  // stands on the lost unit's cell now
    Vehicle* autopilot = Place("drone", 9, 9, "none");
    autopilot->hp = 0;

    G()->RestoreSquad();
    ASSERT_EQ(G()->vehicles->Count(), 3);
    Vehicle* back = G()->vehicles->Last();
    EXPECT_EQ(back->data->name.ToUtf8(), "lancer");
    EXPECT_EQ(back->pilot->name.ToUtf8(), "emi");
    EXPECT_FALSE(back->escort);
    // (2, 3) and (3, 2) are equally near; the smaller column wins.
    EXPECT_EQ(back->x, 2);
    EXPECT_EQ(back->y, 3);
    EXPECT_EQ(autopilot->hp, 0) << "units without a pilot are not repaired";
    EXPECT_TRUE(G()->downed->IsEmpty());
    EXPECT_EQ(Pages(), "Emi's Gravenhull is operational again |");
}

/// The shipped vehicle table (the spawner asks for its names) and a current
/// battle without a level, so every cell is free; the tables, the battle and
/// the random seed are put back whatever the test does.
class ArcadeSpawner : public ::testing::Test {
protected:
    void SetUp() override {
        gc_run_global_inits();
        savedVehicles = vehiclesByName.get();
        savedGame = currentGame.get();
        savedSeed = Seed;
        vehiclesByName = new StringMap<VehicleData*>();
        std::ifstream file("data/vehicles.csv");  // the tests run in the staged folder
        std::stringstream text;
        text << file.rdbuf();
        ReadVehicleTable(String(text.str().c_str()), String("vehicles.csv"));
        ASSERT_NE(vehiclesByName->Get(String("viking")), nullptr) << "the shipped vehicle table";
        currentGame = new Game();
    }
    void TearDown() override {
        currentGame = savedGame.get();
        vehiclesByName = savedVehicles.get();
        Seed = savedSeed;
    }

private:
    Global<StringMap<VehicleData*>*> savedVehicles;
    Global<Game*> savedGame;
    Int savedSeed = 0;
};

TEST_F(ArcadeSpawner, NamesAndCellsFollowTheDraws) {
    const std::set<std::string> wave = {"viking", "valkyrie", "maus", "blitz", "stuka"};
    const std::set<std::string> bosses = {"valhalla", "poltergeist", "teufel", "trident"};
    std::set<std::string> seenWave, seenBosses;
    std::set<int> rows, columns;
    Seed = 4321;
    for (int i = 0; i < 400; ++i) {
        bool boss = i % 2;
        Vehicle* v = SpawnArcadeEnemy(boss);
        ASSERT_NE(v, nullptr);
        std::string name = v->data->name.ToUtf8();
        EXPECT_TRUE((boss ? bosses : wave).count(name)) << name;
        (boss ? seenBosses : seenWave).insert(name);
        EXPECT_TRUE(v->x == 0 || v->x == 19 || v->y == 0 || v->y == 14) << v->x << "," << v->y;
        if (v->x == 0 || v->x == 19) rows.insert(v->y);
        if (v->y == 0 || v->y == 14) columns.insert(v->x);
    }
    EXPECT_EQ(seenWave, wave);
    EXPECT_EQ(seenBosses, bosses);
    EXPECT_EQ(rows.size(), 15u) << "every row of the side edges";
    EXPECT_EQ(columns.size(), 20u) << "every column of the top and bottom edges";
}

TEST_F(ArcadeSpawner, EachSeedGivesItsNameAndCell) {
    // Worked out from the generator apart from the game: three draws, for the
    // name (of 5, or of 4 for a boss), the edge (top, bottom, left, right)
    // and the cell along it (of 20 columns or 15 rows).
    struct Case {
        Int seed;
        const char* wave;
        const char* boss;
        Int x, y;
    } cases[] = {
        {4321, "stuka", "trident", 8, 0},           // top
        {99, "valkyrie", "poltergeist", 12, 14},    // bottom
        {-987654321, "maus", "poltergeist", 0, 0},  // left, first row
        {424242, "blitz", "teufel", 0, 12},         // left
        {123456789, "valkyrie", "valhalla", 19, 7}, // right
        {2024, "viking", "valhalla", 19, 10},       // right
    };
    for (const Case& c : cases) {
        for (bool boss : {false, true}) {
            Seed = c.seed;
            Vehicle* v = SpawnArcadeEnemy(boss);
            ASSERT_NE(v, nullptr) << c.seed;
            EXPECT_EQ(v->data->name.ToUtf8(), boss ? c.boss : c.wave) << "seed " << c.seed;
            EXPECT_EQ(v->x, c.x) << "seed " << c.seed;
            EXPECT_EQ(v->y, c.y) << "seed " << c.seed;
        }
    }
}

TEST_F(ArcadeSpawner, RandomIntCoversZeroToMax) {
    Seed = 7;
    std::set<Int> seen;
    for (int i = 0; i < 500; ++i) {
        Int n = RandomInt(4);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 4);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(RandomInt(0), 0);
}

}  // namespace
