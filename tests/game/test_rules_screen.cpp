// The rules' drawing in the running game: the reachable area of a selected
// unit over the map, the units with their action markers, and a dialogue
// page. Frames are captured to <build>/frames/ for looking at.

#include "game/astar.h"
#include "game/dialogue.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/vehicle.h"
#include "host/keycodes.h"
#include "tests/game/harness.h"

namespace {

GameState* ArcadeBattle() { return (new Game())->StartArcade(); }

class RulesOnScreen : public GameTest {
protected:
    void SetUp() override {
        newArcadeBattle = ArcadeBattle;
        GameTest::SetUp();
    }
    /// Opens the arcade battle with the developer shortcut and lets its fade end.
    Game* OpenArcade() {
        h.HoldKey(KEY_LSHIFT);
        h.KeyHit(KEY_S);
        h.ReleaseKey(KEY_LSHIFT);
        h.RunUpdates(90);
        return h.State<Game>();
    }
};

/// Within [tolerance] on every channel.
bool Near(std::uint32_t got, int r, int g, int b, int tolerance = 3) {
    int gr = (got >> 16) & 0xff, gg = (got >> 8) & 0xff, gb = got & 0xff;
    return std::abs(gr - r) <= tolerance && std::abs(gg - g) <= tolerance && std::abs(gb - b) <= tolerance;
}

TEST_F(RulesOnScreen, SelectedUnitShowsItsAreaInHalfTransparentBlue) {
    Global<Game*> game = OpenArcade();
    ASSERT_NE(game.get(), nullptr);
    if (!h.HasFrames()) GTEST_SKIP() << "no OpenGL frames to read";
    ASSERT_FALSE(game->vehicles->IsEmpty());
    Global<Vehicle*> unit = game->vehicles->First();
    ASSERT_TRUE(IsPlayerUnit(unit));

    // A free cell beside the unit: its centre before and after the selection.
    Int cx = unit->x, cy = unit->y - 1;
    int px = 32 * cx + 8, py = 32 * cy + 8;
    h.MoveMouse(700, 200);
    h.RunUpdates(1);
    std::uint32_t before = h.Pixel(px, py);

    h.Click(32 * unit->x + 16, 32 * unit->y + 16);
    ASSERT_EQ(game->selected.get(), unit.get());
    ASSERT_NE(game->area.get(), nullptr);
    Global<AStarNode*> node;
    for (AStarNode* n : *game->area->nodes)
        if (n->x == cx && n->y == cy) node = n;
    ASSERT_NE(node.get(), nullptr) << "the cell above the first unit should be reachable";
    h.MoveMouse(700, 200);
    h.RunUpdates(1);
    h.Capture("rules_area.png");
    // A unit that has attacked shows no reach circles over the area.
    unit->done = true;
    h.RunUpdates(1);

    // Colour (64, 64, 255) at alpha 0.5 over what was there.
    int r = (before >> 16) & 0xff, g = (before >> 8) & 0xff, b = before & 0xff;
    std::uint32_t after = h.Pixel(px, py);
    EXPECT_TRUE(Near(after, (r + 64) / 2, (g + 64) / 2, (b + 255) / 2))
        << std::hex << "before " << before << " after " << after;
}

TEST_F(RulesOnScreen, DialoguePageTypesOutAndTwoClicksClose) {
    Global<Game*> game = OpenArcade();
    ASSERT_NE(game.get(), nullptr);
    // Let the first wave's pages (if any) be read first.
    for (int i = 0; i < 20 && !game->dialogues->IsEmpty(); ++i) {
        h.Click(700, 200);
        h.RunUpdates(1);
    }
    new Dialogue(String("emi"),
                 String("the squad holds the line while the long range units find their marks; "
                        "keep the escort out of the open and wait for the signal before the push "
                        "across the ridge. nobody moves until the scouts report back from the "
                        "northern pass, and nobody fires until the enemy has committed its heavy "
                        "machines to the valley floor below the old relay station."));
    Int pages = game->dialogues->Count();
    ASSERT_GE(pages, 2) << "a long text runs on to further pages";
    h.RunUpdates(20);
    h.Capture("rules_dialogue_typing.png");
    h.Click(700, 200);  // reveals the whole page
    ASSERT_EQ(game->dialogues->Count(), pages);
    EXPECT_TRUE(game->dialogues->First()->revealAll);
    h.Capture("rules_dialogue_page.png");
    h.RunUpdates(1);  // a click lasts one update; the next needs a fresh press
    h.Click(700, 200);  // closes it
    EXPECT_EQ(game->dialogues->Count(), pages - 1);
}

}  // namespace
