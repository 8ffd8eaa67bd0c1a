// The arcade battle in the running game, played through the window: orders
// by mouse, attacks and their pages, the enemy phase, waves and bosses, the
// squad's return, the lost battle, the buttons and the developer keys. Each
// test opens the battle with Shift+S and arranges the field it needs between
// two updates (the game thread waits while the test runs). Frames of the
// pictures that matter go to <build>/frames/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "game/astar.h"
#include "game/dialogue.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/vehicle.h"
#include "host/keycodes.h"
#include "tests/game/bot.h"

namespace {

const std::set<std::string> kWaveNames = {"viking", "valkyrie", "maus", "blitz", "stuka"};
const std::set<std::string> kBossNames = {"valhalla", "poltergeist", "teufel", "trident"};

class BattleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        d.ShortcutArcade();
        ASSERT_NE(g(), nullptr);
    }

    Game* g() const { return d.Battle(); }

    /// The first unit of vehicle [name] on the field, or null.
    Vehicle* Unit(const char* name) const {
        for (Vehicle* v : *g()->vehicles)
            if (v->data->name == String(name)) return v;
        return nullptr;
    }
    int Enemies() const {
        int n = 0;
        for (Vehicle* v : *g()->vehicles) n += !IsPlayerUnit(v);
        return n;
    }
    /// Takes every enemy off the field, without a page.
    void RemoveEnemies() {
        for (Vehicle* v : g()->vehicles->ToArray())
            if (!IsPlayerUnit(v)) g()->vehicles->Remove(v);
    }
    /// Puts a unit of [name] on (x, y) (or the nearest free cell).
    Vehicle* Place(const char* name, int x, int y, const char* pilot = "") {
        Vehicle* v = NewVehicle(String(name), x, y, String(pilot), false);
        EXPECT_NE(v, nullptr) << name;
        if (v) g()->vehicles->AddLast(v);
        return v;
    }
    /// A quiet field: the squad and one slow enemy in the far corner, shown
    /// after the screen's fade-in.
    Vehicle* QuietField() {
        h.RunUpdates(1);  // the first wave arrives
        RemoveEnemies();
        Vehicle* maus = Place("maus", 0, 0);
        d.Idle(std::max(0, 2 * kFadeUpdates - fadeFrame));
        return maus;
    }
    /// Every player unit has used its turn.
    void SpendSquad() {
        for (Vehicle* v : *g()->vehicles)
            if (IsPlayerUnit(v)) {
                v->done = true;
                v->movePoints = 0.0f;
            }
    }
    std::vector<std::string> Pages() const {
        std::vector<std::string> out;
        for (Dialogue* page : *g()->dialogues) out.push_back((page->line1 + page->line2).Trim().ToUtf8());
        return out;
    }
    bool ButtonsHidden() const {
        for (Button* b : *g()->buttons)
            if (!b->hidden) return false;
        return true;
    }
    bool ButtonsShown() const {
        for (Button* b : *g()->buttons)
            if (b->hidden) return false;
        return true;
    }
    /// A node of the selected unit's area with [cost], not the start.
    AStarNode* NodeCosting(float cost) const {
        for (AStarNode* node : *g()->area->nodes)
            if (!node->IsStart() && node->cost == cost) return node;
        return nullptr;
    }

    BattleDriver d{h};
};

// ---- the set-up and the waves -----------------------------------------------------

TEST_F(BattleTest, ArcadeStartsWithTheSquadAndItsFirstUpdateBringsOneEnemy) {
    Game* game = g();
    EXPECT_TRUE(game->arcade);
    EXPECT_EQ(currentGame.get(), game);
    EXPECT_EQ(game->turns, 1);
    ASSERT_NE(game->level.get(), nullptr);
    struct Expected {
        const char* vehicle;
        int x, y;
        const char* pilot;
    } squad[] = {{"raiden", 10, 7, "emi"}, {"oni", 11, 8, "kaya"}, {"shinobi", 9, 8, "karen"}, {"shogun", 12, 9, "neko"}};
    ASSERT_EQ(game->vehicles->Count(), 4);
    int i = 0;
    for (Vehicle* v : *game->vehicles) {
        EXPECT_EQ(v->data->name.ToUtf8(), squad[i].vehicle);
        EXPECT_EQ(v->x, squad[i].x);
        EXPECT_EQ(v->y, squad[i].y);
        EXPECT_EQ(v->pilot->name.ToUtf8(), squad[i].pilot);
        ++i;
    }
    // Buttons in the order added, by id: Quit, Restart, Grid, End Turn.
    std::vector<Int> ids;
    for (Button* b : *game->buttons) ids.push_back(b->id);
    EXPECT_EQ(ids, (std::vector<Int>{kButtonQuit, kButtonRestart, kButtonGrid, kButtonEndTurn}));

    h.RunUpdates(1);
    ASSERT_EQ(Enemies(), 1);
    Vehicle* enemy = g()->vehicles->Last();
    EXPECT_TRUE(kWaveNames.count(enemy->data->name.ToUtf8())) << enemy->data->name.ToUtf8();
    // Spawned on an edge cell, or next to it when that one is blocked.
    int fromEdge = std::min(std::min(enemy->x, 19 - enemy->x), std::min(enemy->y, 14 - enemy->y));
    EXPECT_LE(fromEdge, 1) << enemy->x << "," << enemy->y;
}

TEST_F(BattleTest, WavesGrowFromTurnElevenWhenTheFirstBossArrives) {
    h.RunUpdates(1);
    // Turn 10 ends with the field cleared: its wave still has one unit, and
    // the new turn 11 brings the boss in addition.
    g()->turns = 10;
    RemoveEnemies();
    SpendSquad();
    h.RunUpdates(1);
    EXPECT_EQ(g()->turns, 11);
    ASSERT_EQ(Enemies(), 2);
    int bosses = 0;
    for (Vehicle* v : *g()->vehicles) {
        if (IsPlayerUnit(v)) continue;
        bool boss = v->IsBoss();
        bosses += boss;
        EXPECT_TRUE((boss ? kBossNames : kWaveNames).count(v->data->name.ToUtf8())) << v->data->name.ToUtf8();
    }
    EXPECT_EQ(bosses, 1);
    // The new turn gave the squad its actions back.
    for (Vehicle* v : *g()->vehicles)
        if (IsPlayerUnit(v)) {
            EXPECT_FALSE(v->done || v->IsOutOfMoves());
        }

    // W clears the enemies; in turn 11 the next wave has two units.
    h.KeyHit(KEY_W);
    ASSERT_EQ(Enemies(), 2);
    for (Vehicle* v : *g()->vehicles)
        if (!IsPlayerUnit(v)) {
            EXPECT_TRUE(kWaveNames.count(v->data->name.ToUtf8()));
        }
    EXPECT_TRUE(g()->dialogues->IsEmpty()) << "removed enemies are not destroyed ones";
}

// ---- orders -----------------------------------------------------------------------

TEST_F(BattleTest, SelectDeselectPreviewAndConfirmAWalk) {
    QuietField();
    Vehicle* raiden = Unit("raiden");
    d.ClickCell(10, 7);
    ASSERT_EQ(g()->selected.get(), raiden);
    ASSERT_NE(g()->area.get(), nullptr);
    EXPECT_GT(g()->area->nodes->Count(), 1);
    h.Capture("battle_selected.png");
    // A reachable cell next to the unit is tinted blue by the area.
    AStarNode* step = NodeCosting(1.0f);
    ASSERT_NE(step, nullptr);
    std::uint32_t tint = h.Pixel(step->x * 32 + 4, step->y * 32 + 4);
    EXPECT_GT(tint & 255, tint >> 16 & 255) << std::hex << tint;

    d.ClickCell(10, 7);
    EXPECT_EQ(g()->selected.get(), nullptr) << "a second click on the selected unit deselects it";
    EXPECT_EQ(g()->area.get(), nullptr);

    d.ClickCell(10, 7);
    AStarNode* far = NodeCosting(3.0f);
    ASSERT_NE(far, nullptr);
    int farX = far->x, farY = far->y;
    d.ClickCell(farX, farY);
    ASSERT_NE(g()->pendingNode.get(), nullptr);
    EXPECT_EQ(g()->pendingNode->x, farX);
    EXPECT_EQ(g()->pendingNode->y, farY);
    EXPECT_TRUE(raiden->path->IsEmpty()) << "the first click only shows the way";
    h.Capture("battle_way.png");

    // Another reachable cell moves the destination; clicking it again walks.
    AStarNode* near = NodeCosting(1.0f);
    int nearX = near->x, nearY = near->y;
    d.ClickCell(nearX, nearY);
    EXPECT_EQ(g()->pendingNode->x, nearX);
    EXPECT_EQ(g()->selected.get(), raiden);
    d.ClickCell(nearX, nearY);
    EXPECT_EQ(g()->selected.get(), nullptr);
    EXPECT_EQ(g()->pendingNode.get(), nullptr);
    EXPECT_TRUE(d.Sliding());
    ASSERT_TRUE(d.WaitForSlides());
    EXPECT_EQ(raiden->x, nearX);
    EXPECT_EQ(raiden->y, nearY);
    EXPECT_FLOAT_EQ(raiden->movePoints, 3.0f);

    // A click outside the area changes nothing.
    d.ClickCell(nearX, nearY);
    ASSERT_EQ(g()->selected.get(), raiden);
    d.ClickCell(0, 14);
    EXPECT_EQ(g()->selected.get(), raiden);
    EXPECT_EQ(g()->pendingNode.get(), nullptr);
}

TEST_F(BattleTest, AttackShowsPredictionThenCloseUpAndTwoPages) {
    QuietField();
    Vehicle* raiden = Unit("raiden");
    Vehicle* viking = Place("viking", 10, 5);
    int fullHp = viking->hp;
    d.ClickCell(10, 7);
    ASSERT_EQ(g()->selected.get(), raiden);

    // Over the enemy: the prediction next to the mouse, and no buttons.
    h.MoveMouse(CellCentre(10), CellCentre(5));
    h.RunUpdates(1);
    EXPECT_EQ(g()->hovered.get(), viking);
    EXPECT_NE(raiden->PredictionLabel(viking).Length(), 0);
    EXPECT_TRUE(ButtonsHidden());
    h.Capture("battle_prediction.png");

    d.ClickCell(10, 5);
    ASSERT_EQ(g()->dialogues->Count(), 2);
    std::vector<std::string> pages = Pages();
    EXPECT_EQ(pages[0], "Emi tried to attack Viking pilot with Rail Rifle.");
    EXPECT_EQ(g()->attacker.get(), raiden);
    EXPECT_EQ(g()->defender.get(), viking);
    EXPECT_TRUE(raiden->done);
    EXPECT_FLOAT_EQ(raiden->movePoints, 2.0f);
    EXPECT_EQ(g()->selected.get(), nullptr);
    d.Idle(40);  // the first page types itself out
    h.Capture("battle_closeup.png");
    EXPECT_TRUE(ButtonsHidden());

    std::vector<std::string> read = d.ReadPages();
    ASSERT_EQ(read.size(), 2u);
    if (read[1] == "Missed!") {
        EXPECT_EQ(viking->hp, fullHp);
    } else {
        int damage = 0;
        ASSERT_EQ(std::sscanf(read[1].c_str(), "Hit! %d damage.", &damage), 1) << read[1];
        EXPECT_GT(damage, 0);
        EXPECT_EQ(viking->hp, fullHp - damage);
    }
    // The close-up ends in the update after the last page.
    EXPECT_EQ(g()->attacker.get(), nullptr);
    EXPECT_EQ(g()->defender.get(), nullptr);
    h.MoveMouse(400, 470);
    h.RunUpdates(1);
    EXPECT_TRUE(ButtonsShown());
}

TEST_F(BattleTest, ClicksThatGiveNoOrder) {
    QuietField();
    Vehicle* raiden = Unit("raiden");
    Vehicle* far = Place("viking", 10, 1);  // out of the raiden's reach
    Vehicle* near = Place("blitz", 10, 5);

    // An enemy with nothing selected.
    d.ClickCell(10, 5);
    EXPECT_EQ(g()->selected.get(), nullptr);
    EXPECT_TRUE(g()->dialogues->IsEmpty());

    // An enemy out of reach: the unit is deselected, and nothing else happens.
    d.ClickCell(10, 7);
    ASSERT_EQ(g()->selected.get(), raiden);
    h.MoveMouse(CellCentre(10), CellCentre(1));
    h.RunUpdates(1);
    EXPECT_EQ(g()->hovered.get(), far);
    EXPECT_EQ(raiden->PredictionLabel(far).Length(), 0) << "no label over an enemy out of reach";
    d.ClickCell(10, 1);
    EXPECT_EQ(g()->selected.get(), nullptr);
    EXPECT_TRUE(g()->dialogues->IsEmpty());
    EXPECT_FALSE(raiden->done);
    EXPECT_EQ(far->timesAttacked, 0);

    // A selected unit that has attacked cannot attack again.
    d.ClickCell(10, 7);
    d.ClickCell(10, 5);
    d.ReadPages();
    ASSERT_TRUE(raiden->done);
    d.ClickCell(10, 7);
    ASSERT_EQ(g()->selected.get(), raiden) << "a done unit with moves left can still be selected";
    h.Capture("battle_done_selected.png");
    int hits = near->timesAttacked;
    d.ClickCell(10, 5);
    EXPECT_EQ(near->timesAttacked, hits);
    EXPECT_TRUE(g()->dialogues->IsEmpty());
    EXPECT_EQ(g()->selected.get(), raiden);

    // A spent unit cannot be selected.
    d.ClickCell(10, 7);  // deselect
    raiden->movePoints = 0.5f;
    d.ClickCell(10, 7);
    EXPECT_EQ(g()->selected.get(), nullptr);
}

// ---- the enemy phase -------------------------------------------------------------

TEST_F(BattleTest, EndTurnHandsOverToTheEnemiesOneUnitPerUpdate) {
    Vehicle* first = QuietField();
    Vehicle* second = Place("maus", 19, 14);
    d.ClickCell(10, 7);
    // h.Click, not the driver: the update after the click is the one to watch.
    h.Click(720, 40);
    for (Vehicle* v : *g()->vehicles)
        if (IsPlayerUnit(v)) {
            EXPECT_TRUE(v->done);
            EXPECT_FLOAT_EQ(v->movePoints, 0.0f);
        }
    EXPECT_EQ(g()->selected.get(), nullptr);

    h.RunUpdates(1);
    EXPECT_FLOAT_EQ(first->movePoints, 0.0f);
    EXPECT_FALSE(first->path->IsEmpty()) << "far from the squad, the first enemy approaches";
    // The second waits while the first slides, and moves in the update its slide ends.
    int updates = 0;
    while (first->offsetX != 0.0f || first->offsetY != 0.0f || !first->path->IsEmpty()) {
        ASSERT_LT(++updates, 200);
        EXPECT_FLOAT_EQ(second->movePoints, second->data->speed);
        h.RunUpdates(1);
    }
    EXPECT_FLOAT_EQ(second->movePoints, 0.0f);
    EXPECT_FALSE(second->path->IsEmpty());

    // Then the attacks of the enemies in reach, and a new turn for everyone.
    for (int waited = 0; g()->turns == 1; waited += 7) {
        ASSERT_LT(waited, 2000);
        if (!g()->dialogues->IsEmpty()) d.ReadPages();
        d.Idle(7);
    }
    EXPECT_EQ(g()->turns, 2);
    for (Vehicle* v : *g()->vehicles) {
        EXPECT_FLOAT_EQ(v->movePoints, v->data->speed);
        EXPECT_EQ(v->timesAttacked, 0);
    }
}

TEST_F(BattleTest, ThreatenedEnemyFiresFirstThenRetreatsAsFarAsItCan) {
    QuietField();
    RemoveEnemies();
    // Two of the squad can reach (10, 5), and the viking was already hit this
    // turn: it is not safe.
    Vehicle* viking = Place("viking", 10, 5);
    viking->timesAttacked = 1;
    ASSERT_FALSE(viking->IsSafe());
    SpendSquad();
    Global<AStarPath*> reach(new AStarPath(viking->x, viking->y, viking->movePoints, g()->BuildBlockedGrid(viking)));
    float farthest = 0.0f;
    for (AStarNode* node : *reach->nodes) farthest = std::max(farthest, node->NearestPlayerDistance());

    h.RunUpdates(1);
    std::vector<std::string> pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], "Viking pilot tried to attack Emi with Flak Gun.");
    EXPECT_TRUE(viking->done);
    EXPECT_FLOAT_EQ(viking->movePoints, 0.0f);
    d.ReadPages();
    ASSERT_TRUE(d.WaitForSlides());
    // Its new cell is one of the farthest it could reach.
    float distance = 1e9f;
    for (Vehicle* v : *g()->vehicles)
        if (IsPlayerUnit(v))
            distance = std::min(distance, std::floor(std::sqrt(float((v->x - viking->x) * (v->x - viking->x) +
                                                                     (v->y - viking->y) * (v->y - viking->y)))));
    EXPECT_EQ(distance, farthest);
}

// ---- fallen units and the end of a battle ------------------------------------------

TEST_F(BattleTest, FallenPilotsReturnWhenABossFalls) {
    QuietField();
    Vehicle* raiden = Unit("raiden");
    d.ClickCell(10, 7);
    ASSERT_EQ(g()->selected.get(), raiden);
    h.KeyHit(KEY_K);
    EXPECT_EQ(Pages(), std::vector<std::string>{"Emi is down!"});
    EXPECT_EQ(Unit("raiden"), nullptr);
    EXPECT_EQ(g()->downed->Count(), 1);
    EXPECT_EQ(g()->selected.get(), nullptr) << "a fallen unit takes no more orders";
    d.ReadPages();

    // A unit of another player faction falls for good; a faction-0 one comes back.
    Vehicle* eagle = Place("eagle", 3, 3, "wells");
    eagle->hp = 0;
    Vehicle* oni = Unit("oni");
    oni->hp = 3;
    Vehicle* boss = Place("valhalla", 16, 2);
    boss->hp = -2;
    int kills = g()->kills;
    h.RunUpdates(1);
    EXPECT_EQ(Pages(), (std::vector<std::string>{"Captain Wells is down!", "Valhalla pilot is down!",
                                                 "Boss vehicle destroyed!", "Emi's Gravenhull is operational again",
                                                 "Kaya's Gravenhull has been repaired"}));
    EXPECT_EQ(g()->kills, kills + 1);
    Vehicle* back = Unit("raiden");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 10);
    EXPECT_EQ(back->y, 7);
    EXPECT_EQ(back->hp, static_cast<Int>(2 * back->data->armour));
    EXPECT_EQ(back->pilot->name.ToUtf8(), "emi");
    EXPECT_EQ(oni->hp, static_cast<Int>(2 * oni->data->armour));
    EXPECT_EQ(Unit("eagle"), nullptr);
    EXPECT_TRUE(g()->downed->IsEmpty());
}

TEST_F(BattleTest, LostBattleShowsThreePagesThenReturnsToTheLevelSelect) {
    h.RunUpdates(1);
    Global<Game*> battle(g());
    h.KeyHit(KEY_L);
    EXPECT_EQ(Pages(), (std::vector<std::string>{"Game over.", "Total Turns: 1", "Final Kills: 0"}));
    EXPECT_TRUE(battle->gameOver);
    h.RunUpdates(1);
    EXPECT_TRUE(ButtonsHidden());
    d.ReadPages();
    // The update after the last page leaves, through a fade.
    h.RunUpdates(1);
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
    EXPECT_EQ(previousState.get(), battle.get());
    EXPECT_LT(fadeFrame, kFadeUpdates);
}

// ---- buttons and keys ---------------------------------------------------------------

TEST_F(BattleTest, GridRestartAndQuit) {
    QuietField();
    h.MoveMouse(400, 470);
    h.RunUpdates(1);
    EXPECT_TRUE(ButtonsShown());
    std::vector<std::uint32_t> before;
    for (int x = 0; x < 640; ++x) before.push_back(h.Pixel(x, 100));
    d.ClickButton(kButtonGrid);
    EXPECT_TRUE(g()->showGrid);
    h.MoveMouse(400, 470);
    h.RunUpdates(1);
    h.Capture("battle_grid.png");
    // One line every 32 pixels across the map brightens the row.
    int changed = 0;
    for (int x = 0; x < 640; ++x) changed += h.Pixel(x, 100) != before[x];
    EXPECT_GE(changed, 15);
    EXPECT_LT(changed, 100);
    d.ClickButton(kButtonGrid);
    EXPECT_FALSE(g()->showGrid);

    Global<Game*> first(g());
    d.ClickButton(kButtonRestart);
    Game* again = g();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first.get());
    EXPECT_TRUE(again->arcade);
    EXPECT_EQ(currentGame.get(), again);
    EXPECT_EQ(previousState.get(), first.get());
    EXPECT_EQ(again->vehicles->Count(), 4 + 1) << "the squad and the new battle's first wave";

    d.ClickButton(kButtonQuit);
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
}

TEST_F(BattleTest, EscapeClearsEveryPageAtOnce) {
    QuietField();
    Place("viking", 10, 5);
    d.ClickCell(10, 7);
    d.ClickCell(10, 5);
    ASSERT_EQ(g()->dialogues->Count(), 2);
    h.KeyHit(KEY_ESCAPE);
    EXPECT_TRUE(g()->dialogues->IsEmpty());
    EXPECT_TRUE(g()->skipRequested);
    h.RunUpdates(1);
    EXPECT_FALSE(g()->skipRequested);
    EXPECT_EQ(g()->attacker.get(), nullptr);
}

}  // namespace
