// What a frame of the battle screen decides for the updates after it, asked
// of the rules without a window: the unit under the mouse, and whether the
// battle's buttons take clicks.
#include "game/gravenhull.h"
#include "tests/game/test_rules_fixture.h"

namespace {

using rulestest::Battle;

/// A battle with its four buttons, a fresh player unit at (2, 2) and an
/// enemy at (5, 5); the mouse position is restored afterwards.
class FrameDecisions : public Battle {
protected:
    void SetUp() override {
        Battle::SetUp();
        savedX = gameMouseX;
        savedY = gameMouseY;
        currentGame->CreateButtons();
        lancer = Place("lancer", 2, 2);
        raven = Place("raven", 5, 5);
    }
    void TearDown() override {
        gameMouseX = savedX;
        gameMouseY = savedY;
        Battle::TearDown();
    }

    /// Puts the mouse on pixel (x, y) and lets the frame decide.
    static void Frame(Float x, Float y) {
        gameMouseX = x;
        gameMouseY = y;
        DecideFrame(currentGame);
    }
    /// True when every button takes clicks, false when every one is hidden;
    /// the buttons never disagree.
    static bool ButtonsUsable() {
        Int hidden = 0, shown = 0;
        for (Button* b : *currentGame->buttons) (b->hidden ? hidden : shown) += 1;
        EXPECT_TRUE(hidden == 0 || shown == 0) << hidden << " hidden, " << shown << " shown";
        return shown > 0;
    }

    Global<Vehicle*> lancer, raven;
    Float savedX = 0, savedY = 0;
};

TEST_F(FrameDecisions, UnitUnderTheMouseAndTheButtons) {
    struct Case {
        const char* what;
        Float x, y;
        const char* hovered;  // "lancer", "raven" or nullptr
        bool usable;
    } cases[] = {
        {"an empty cell", 330, 330, nullptr, true},
        {"the enemy's cell, at its far corner", 191, 191, "raven", false},
        {"the player unit's cell", 64, 64, "lancer", false},
        {"the side bar, beside no unit", 700, 64, nullptr, true},
        {"one pixel past the enemy's cell", 192, 170, nullptr, true},
    };
    for (const Case& c : cases) {
        Frame(c.x, c.y);
        Vehicle* expected = !c.hovered ? nullptr : std::string(c.hovered) == "raven" ? raven.get() : lancer.get();
        EXPECT_EQ(currentGame->hovered.get(), expected) << c.what;
        EXPECT_EQ(ButtonsUsable(), c.usable) << c.what;
    }
}

TEST_F(FrameDecisions, ButtonsWaitForPagesCloseUpsAndTheEnemyPhase) {
    Game* g = currentGame;
    Frame(330, 330);
    ASSERT_TRUE(ButtonsUsable());

    new Dialogue(String(), String("Hit! 3 damage."));
    Frame(330, 330);
    EXPECT_FALSE(ButtonsUsable()) << "a page is showing";
    g->dialogues->Clear();

    g->SetCombatants(lancer, raven);
    Frame(330, 330);
    EXPECT_FALSE(ButtonsUsable()) << "the close-up is showing";
    g->attacker = nullptr;
    g->defender = nullptr;

    lancer->done = true;
    lancer->movePoints = 0.0f;
    Frame(330, 330);
    EXPECT_FALSE(ButtonsUsable()) << "no player unit can act: the enemy phase";
    EXPECT_EQ(g->hovered.get(), nullptr);
}

TEST_F(FrameDecisions, WithoutALevelTheMouseIsOnTheFirstCell) {
    Game* g = currentGame;
    g->level = nullptr;
    lancer->x = 0;
    lancer->y = 0;
    Frame(500, 300);
    EXPECT_EQ(g->hovered.get(), lancer.get());
    EXPECT_FALSE(ButtonsUsable());
}

}  // namespace
