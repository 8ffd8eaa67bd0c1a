// Frames of the running game that the browser build must reproduce: the
// level select, the first page of mission 1's opening cutscene, its battle
// with a unit's area and then a planned way, and the editor. Each scene is
// reached with the same clicks and keys the browser test sends to the page
// (web/test_browser.py keeps the same coordinates), and written to
// <build>/frames/reference_*.png for that test to compare against.
#include <gtest/gtest.h>

#include "game/dialogue.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/vehicle.h"
#include "host/keycodes.h"
#include "tests/game/harness.h"

namespace {

// Where the mouse rests while a frame is taken: over nothing that lights up.
constexpr int kRestX = 20, kRestY = 470;
// Mission 1's cell on the level select.
constexpr int kMission1X = 240, kMission1Y = 166;
// After Escape in the opening cutscene: a squad unit's cell, and a cell of
// its area three moves away that becomes the planned way's end.
constexpr int kUnitX = 10 * 32 + 16, kUnitY = 7 * 32 + 16;
constexpr int kWayX = 7 * 32 + 16, kWayY = 7 * 32 + 16;

class ReferenceFrames : public GameTest {
protected:
    void Rest() {
        h.MoveMouse(kRestX, kRestY);
        h.RunUpdates(2);
    }
    void SettleFade() { h.RunUntil([] { return fadeFrame >= 2 * kFadeUpdates; }, 200); }
    void ClickAndSettle(int x, int y) {
        h.Click(x, y);
        h.RunUpdates(2);
    }
};

TEST_F(ReferenceFrames, LevelSelectCutsceneAndBattle) {
    SettleFade();
    Rest();
    ASSERT_NE(h.State<LevelSelect>(), nullptr);
    ASSERT_TRUE(h.Capture("reference_level_select.png"));

    h.Click(kMission1X, kMission1Y);
    Game* game = h.State<Game>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(h.RunUntil([&] { return !h.State<Game>()->dialogues->IsEmpty(); }, 100));
    SettleFade();
    // The page is complete once every line has been typed out.
    ASSERT_TRUE(h.RunUntil([&] {
        Dialogue* page = h.State<Game>()->dialogues->First();
        Array<String> shown = RevealedLines(page);
        return shown.Length() == 2 && shown[0] == page->line1 && shown[1] == page->line2;
    }, 2000));
    Rest();
    ASSERT_TRUE(h.Capture("reference_cutscene.png"));

    h.KeyHit(KEY_ESCAPE);
    h.RunUpdates(120);
    game = h.State<Game>();
    ASSERT_TRUE(game->dialogues->IsEmpty());
    ClickAndSettle(kUnitX, kUnitY);
    ASSERT_NE(game->selected.get(), nullptr) << "a squad unit stands at the unit cell";
    EXPECT_TRUE(IsPlayerUnit(game->selected));
    ASSERT_NE(game->area.get(), nullptr);
    Rest();
    ASSERT_TRUE(h.Capture("reference_battle_area.png"));

    ClickAndSettle(kWayX, kWayY);
    ASSERT_NE(game->pendingNode.get(), nullptr) << "the way cell lies in the unit's area";
    Rest();
    ASSERT_TRUE(h.Capture("reference_battle_way.png"));
}

TEST_F(ReferenceFrames, Editor) {
    SettleFade();
    h.HoldKey(KEY_LSHIFT);
    h.KeyHit(KEY_E);
    h.ReleaseKey(KEY_LSHIFT);
    SettleFade();
    h.MoveMouse(100, 70);
    h.RunUpdates(2);
    ASSERT_TRUE(h.Capture("reference_editor.png"));
}

}  // namespace
