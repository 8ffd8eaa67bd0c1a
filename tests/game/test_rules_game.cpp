// The battle record: a new battle's values, the two operations units call on
// it, and the collector's view of every reference the record holds.
#include "game/mission.h"
#include "tests/game/test_rules_fixture.h"

namespace {

using rulestest::Battle;

// gc_run_global_inits is called by hand because this test does not use the Battle fixture. It
// checks a freshly built Game that has no level, no tables and is not the current game.
TEST(BattleRecord, NewBattleStartsInTurnOneWithNothing) {
    gc_run_global_inits();
    Game* g = new Game();
    EXPECT_FALSE(g->arcade);
    EXPECT_FALSE(g->hasEscort);
    EXPECT_FALSE(g->skipRequested);
    EXPECT_FALSE(g->gameOver);
    EXPECT_FALSE(g->showGrid);
    EXPECT_EQ(g->turns, 1);
    EXPECT_EQ(g->kills, 0);
    ASSERT_NE(g->vehicles.get(), nullptr);
    ASSERT_NE(g->dialogues.get(), nullptr);
    ASSERT_NE(g->downed.get(), nullptr);
    EXPECT_TRUE(g->vehicles->IsEmpty());
    EXPECT_TRUE(g->dialogues->IsEmpty());
    EXPECT_TRUE(g->downed->IsEmpty());
    // The live list and the downed list must be two separate objects, so that a unit moved to one
    // is never also in the other through sharing.
    EXPECT_NE(g->vehicles.get(), g->downed.get());
    EXPECT_EQ(g->mission.get(), nullptr);
    // The ten single-object references are gathered into one array so that a single loop checks
    // that each starts null.
    Object* refs[] = {g->level,      g->selected,  g->attacker,   g->defender, g->foreground,
                      g->midground,  g->background, g->pendingNode, g->area,     g->hovered};
    for (Object* r : refs) EXPECT_EQ(r, nullptr);
}

class Record : public Battle {};

TEST_F(Record, ClearSelectionKeepsHoverAndCloseUp) {
    Game* g = currentGame;
    Vehicle* lancer = Place("lancer", 1, 1);
    Vehicle* raven = Place("raven", 2, 1);
    g->selected = lancer;
    g->area = new AStarPath(1, 1, 2.0f, g->level->GetCollisionMap());
    // The pending node is taken from the area's own node list, so the test can check that
    // ClearSelection drops it together with the area.
    g->pendingNode = g->area->nodes->Last();
    g->hovered = raven;
    g->SetCombatants(lancer, raven);

    // ClearSelection resets only selected, area and pendingNode. The hovered unit and the pair set
    // by SetCombatants stay, as the last three checks show.
    g->ClearSelection();
    EXPECT_EQ(g->selected.get(), nullptr);
    EXPECT_EQ(g->pendingNode.get(), nullptr);
    EXPECT_EQ(g->area.get(), nullptr);
    EXPECT_EQ(g->hovered.get(), raven);
    EXPECT_EQ(g->attacker.get(), lancer);
    EXPECT_EQ(g->defender.get(), raven);
}

TEST_F(Record, EveryReferenceKeepsItsObjectAlive) {
    // Objects reachable only through the battle's fields must survive a full
    // collection; a field missing from Mark would let its object be swept.
    Game* g = currentGame;
    Vehicle* a = Place("lancer", 1, 1);
    Vehicle* b = Place("raven", 2, 1);
    // After the list is cleared, a and b are reachable only through selected, attacker and
    // defender, so their survival below depends on those fields being marked.
    g->vehicles->Clear();
    g->downed->AddLast(new Vehicle(vehiclesByName->Get(String("crate")), 5, 5, String(""), false));
    // The new Dialogue is not stored here. The later check of dialogues->First() shows that
    // constructing it queues it on the current game, so that list is its only holder.
    new Dialogue(String("emi"), String("still here"));
    g->selected = a;
    g->attacker = a;
    g->defender = b;
    g->hovered = new Vehicle(vehiclesByName->Get(String("turret")), 6, 6, String(""), false);
    g->area = new AStarPath(1, 1, 2.0f, g->level->GetCollisionMap());
    g->pendingNode = g->area->nodes->Last();
    g->mission = new Mission();
    g->foreground = new Image();
    g->midground = new Image();
    g->background = new Image();

    // The addresses are taken before collecting. buttons is not set by this test, so whatever the
    // new Game gave it is checked as well.
    const void* held[] = {g->level.get(),      g->vehicles.get(),   g->mission.get(),  g->selected.get(),
                          g->dialogues.get(),  g->attacker.get(),   g->defender.get(), g->downed.get(),
                          g->foreground.get(), g->midground.get(),  g->background.get(),
                          g->pendingNode.get(), g->area.get(),      g->hovered.get(),
                          g->dialogues->First(), g->downed->First(), g->buttons.get()};
    gc_collect_all();
    for (const void* p : held) EXPECT_TRUE(gc_is_live(p)) << p;
    // The stored line comes back capitalised and with a trailing space, so the text itself, not
    // just the object, outlived the collection.
    EXPECT_EQ(g->dialogues->First()->line1, String("Still here "));
    EXPECT_EQ(g->downed->First()->data->name, String("crate"));
}

}  // namespace
