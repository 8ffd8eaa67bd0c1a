// The menu screens in the running game: the first fade-in, clicks and how
// long they last, the buttons, the level grid with its borders and locked
// cells, the tooltip, the credits, and the developer shortcuts. Each test
// starts its own game (see harness.h); the battle and the editor are stood
// in for by probe screens, so these tests depend on the menus alone.
#include <gtest/gtest.h>

#include "framework/angelfont.h"
#include "framework/random.h"
#include "game/menus.h"
#include "host/keycodes.h"
#include "tests/game/harness.h"

namespace {

// Button centres: both buttons are 128 x 48 pictures.
constexpr int kArcadeX = 80, kArcadeY = 124;
constexpr int kCreditsX = 80, kCreditsY = 188;

/// Sum of the colour channels over a grid of every fourth pixel: 0 for a
/// black frame, and proportional to a fade's alpha over a fixed picture.
long Brightness(const Harness& h) {
    long sum = 0;
    for (int y = 0; y < Harness::kHeight; y += 4)
        for (int x = 0; x < Harness::kWidth; x += 4) {
            std::uint32_t c = h.Pixel(x, y);
            sum += (c >> 16 & 255) + (c >> 8 & 255) + (c & 255);
        }
    return sum;
}

/// The hover fill (255, 215, 0) seen through the faint shade of a cell's frame.
bool IsGold(std::uint32_t c) { return (c >> 16 & 255) > 180 && (c >> 8 & 255) > 140 && (c & 255) < 60; }

/// Probe screens standing in for the battle and the editor: they record how
/// they were asked for.
Int missionAsked = 0;
Int arcadeAsked = 0;
Int editorAsked = 0;
GameState* ProbeMission(Int level) {
    missionAsked = level;
    return new GameState();
}
GameState* ProbeArcade() {
    ++arcadeAsked;
    return new GameState();
}
GameState* ProbeEditor() {
    ++editorAsked;
    return new GameState();
}

class MenuTest : public GameTest {
protected:
    void SetUp() override {
        newMissionBattle = ProbeMission;
        newArcadeBattle = ProbeArcade;
        newLevelEditor = ProbeEditor;
        GameTest::SetUp();
    }
    /// Shift+[key], the developer shortcuts.
    void Shortcut(int key) {
        h.HoldKey(KEY_LSHIFT);
        h.KeyHit(key);
        h.ReleaseKey(KEY_LSHIFT);
    }
    /// Runs until the fade of the last screen change is over.
    void FinishFade() { h.RunUpdates(std::max(0, 2 * kFadeUpdates - fadeFrame)); }
};

TEST_F(MenuTest, FirstScreenFadesInFromBlackWithoutFadeOut) {
    ASSERT_TRUE(h.HasFrames());
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
    EXPECT_EQ(previousState.get(), nullptr);
    // The first frame comes before any update and is wholly black.
    h.Capture("first_frame.png");
    EXPECT_EQ(Brightness(h), 0);

    h.RunUpdates(15);
    long half = Brightness(h);
    h.Capture("first_fade_half.png");
    h.RunUpdates(15);
    long full = Brightness(h);
    h.Capture("level_select.png");
    ASSERT_GT(full, 0);
    // Alpha 1 - 15/30 over the same picture lets half of it through.
    EXPECT_NEAR(static_cast<double>(half) / full, 0.5, 0.03);
    h.RunUpdates(10);
    EXPECT_EQ(Brightness(h), full);
}

TEST_F(MenuTest, ClickLastsOneUpdateAndReseedsAtPressAndRelease) {
    FinishFade();
    Global<GameState*> levelSelect = h.CurrentState();
    h.MoveMouse(kCreditsX, kCreditsY);
    h.RunUpdates(1);
    EXPECT_EQ(mouseState, kMouseUp);

    Seed = 99;
    h.Press();
    h.RunUpdates(1);
    EXPECT_EQ(mouseState, kMouseHeld);
    Int pressSeed = Seed;
    EXPECT_EQ(pressSeed, static_cast<Int>(h.Window().Time() * 1000.0));

    // Held for three seconds over the Credits button: nothing happens yet
    // (and the seed, reset at every press and release, shows none happened).
    h.RunUpdates(180);
    EXPECT_EQ(mouseState, kMouseHeld);
    EXPECT_EQ(Seed, pressSeed);
    EXPECT_EQ(h.CurrentState(), levelSelect.get());

    h.Release();
    h.RunUpdates(1);
    EXPECT_EQ(mouseState, kMouseClicked);
    EXPECT_EQ(Seed, static_cast<Int>(h.Window().Time() * 1000.0));
    EXPECT_GT(Seed, pressSeed + 2900);
    EXPECT_NE(h.State<Credits>(), nullptr);
    h.RunUpdates(1);
    EXPECT_EQ(mouseState, kMouseUp);

    // Seen once: a second sighting would have sent the credits straight back.
    h.RunUpdates(90);
    EXPECT_NE(h.State<Credits>(), nullptr);
}

TEST_F(MenuTest, TapBetweenTwoUpdatesStillClicks) {
    FinishFade();
    // Press and release delivered together, as a touchpad tap can arrive.
    h.MoveMouse(kCreditsX, kCreditsY);
    h.Press();
    h.Release();
    h.RunUpdates(1);
    EXPECT_EQ(mouseState, kMouseHeld);
    h.RunUpdates(1);
    EXPECT_EQ(mouseState, kMouseClicked);
    EXPECT_NE(h.State<Credits>(), nullptr);
}

TEST_F(MenuTest, CreditsFadeThroughBlackAndAnyClickReturns) {
    FinishFade();
    long levelSelectLight = Brightness(h);
    Global<GameState*> first = h.CurrentState();

    h.Click(kCreditsX, kCreditsY);
    ASSERT_NE(h.State<Credits>(), nullptr);
    EXPECT_EQ(previousState.get(), first.get());
    // The click's update changed the screen; that update's frame shows the
    // level select under the first step of the fade.
    EXPECT_EQ(fadeFrame, 0);
    h.RunUpdates(15);
    EXPECT_NEAR(static_cast<double>(Brightness(h)) / levelSelectLight, 0.5, 0.03);
    h.RunUpdates(15);
    EXPECT_EQ(Brightness(h), 0);  // fadeFrame 30: the credits under full black
    h.RunUpdates(30);
    long creditsLight = Brightness(h);
    h.Capture("credits.png");
    EXPECT_GT(creditsLight, 0);
    EXPECT_LT(creditsLight, levelSelectLight);  // text on black

    // Anywhere, even where the level select had nothing, returns.
    h.Click(5, 470);
    LevelSelect* back = h.State<LevelSelect>();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(static_cast<GameState*>(back), first.get());  // a new screen, not the old one
    EXPECT_NE(dynamic_cast<Credits*>(previousState.get()), nullptr);
    h.RunUpdates(30);
    EXPECT_EQ(Brightness(h), 0);
    FinishFade();
    EXPECT_EQ(Brightness(h), levelSelectLight);
}

TEST_F(MenuTest, ClickStartedBeforeTheCreditsAppearedReturnsThere) {
    FinishFade();
    h.Click(kCreditsX, kCreditsY);
    // Pressed while the level select is still fading out, released on the credits.
    h.Press();
    h.RunUpdates(40);
    ASSERT_NE(h.State<Credits>(), nullptr);
    h.Release();
    h.RunUpdates(1);
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
}

TEST_F(MenuTest, ButtonNeedsTheReleaseOverIt) {
    FinishFade();
    Global<GameState*> levelSelect = h.CurrentState();

    // Pressed over Credits, released beside it: nothing.
    h.MoveMouse(kCreditsX, kCreditsY);
    h.Press();
    h.RunUpdates(2);
    h.MoveMouse(kCreditsX, kCreditsY + 100);
    h.RunUpdates(1);  // the position is taken when the frame renders
    h.Release();
    h.RunUpdates(3);
    EXPECT_EQ(h.CurrentState(), levelSelect.get());

    // Pressed beside it, released over it: a click.
    h.Press();
    h.RunUpdates(2);
    h.MoveMouse(kCreditsX, kCreditsY);
    h.RunUpdates(1);  // the position is taken when the frame renders
    h.Release();
    h.RunUpdates(1);
    EXPECT_NE(h.State<Credits>(), nullptr);
}

TEST_F(MenuTest, ButtonEdgesAreOutside) {
    FinishFade();
    // The Credits button covers 16 < x < 144, 164 < y < 212.
    const int misses[][2] = {{16, 188}, {144, 188}, {80, 164}, {80, 212}};
    for (const auto& p : misses) {
        h.Click(p[0], p[1]);
        EXPECT_NE(h.State<LevelSelect>(), nullptr) << p[0] << "," << p[1];
    }
    h.Click(17, 165);
    EXPECT_NE(h.State<Credits>(), nullptr);
}

TEST_F(MenuTest, ArcadeButtonStartsTheArcadeBattle) {
    FinishFade();
    h.Click(kArcadeX, kArcadeY);
    EXPECT_EQ(arcadeAsked, 1);
    EXPECT_EQ(missionAsked, 0);
    EXPECT_EQ(fadeFrame, 0);  // through ChangeState, so it fades
    EXPECT_NE(dynamic_cast<LevelSelect*>(previousState.get()), nullptr);
}

TEST_F(MenuTest, LevelCellsStartTheirMissionAndOnlyTheTopRowPlays) {
    FinishFade();
    struct Case {
        int x, y;
        Int level;  // 0: the click does nothing
    };
    const Case cases[] = {
        {161, 101, 1}, {319, 231, 1}, {321, 150, 2}, {479, 150, 2}, {481, 150, 3}, {641, 231, 4}, {799, 101, 4},
        // borders between and around cells belong to no cell
        {320, 150, 0}, {480, 150, 0}, {160, 150, 0}, {200, 100, 0}, {200, 232, 0}, {700, 232, 0},
        // locked cells: levels 5 to 12
        {200, 300, 0}, {700, 300, 0}, {400, 400, 0}, {799, 470, 0},
        // outside the grid
        {150, 50, 0}, {400, 60, 0},
    };
    for (const Case& c : cases) {
        missionAsked = 0;
        Global<GameState*> before = h.CurrentState();
        h.Click(c.x, c.y);
        EXPECT_EQ(missionAsked, c.level) << c.x << "," << c.y;
        if (c.level == 0) {
            EXPECT_EQ(h.CurrentState(), before.get()) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(previousState.get(), before.get());
            Shortcut(KEY_P);  // back to a level select
        }
    }
    EXPECT_EQ(arcadeAsked, 0);
}

TEST_F(MenuTest, CellUnderTheMouseIsLitLockedOrNot) {
    FinishFade();
    // Inside the clear middle of a cell's frame, away from the tooltip.
    const int cells[][2] = {{240, 166}, {560, 298}};  // level 1, level 7 (locked)
    for (const auto& c : cells) {
        EXPECT_FALSE(IsGold(h.Pixel(c[0], c[1])));
        h.MoveMouse(c[0] + 30, c[1] - 40);
        h.RunUpdates(1);
        EXPECT_TRUE(IsGold(h.Pixel(c[0], c[1]))) << std::hex << h.Pixel(c[0], c[1]);
    }
    h.Capture("locked_cell_lit.png");
    // Only one cell is lit at a time.
    EXPECT_FALSE(IsGold(h.Pixel(240, 166)));
    // Over a border no cell is lit.
    h.MoveMouse(320, 200);
    h.RunUpdates(1);
    EXPECT_FALSE(IsGold(h.Pixel(300, 200)));
    EXPECT_FALSE(IsGold(h.Pixel(340, 200)));
}

/// Columns in a band of rows that hold the font's white glyph cores, right
/// of the buttons.
struct TextSpan {
    int left = -1, right = -1;
};
TextSpan WhiteSpan(const Harness& h, int top, int bottom) {
    TextSpan span;
    for (int x = 150; x < Harness::kWidth; ++x)
        for (int y = top; y < bottom; ++y)
            if (h.Pixel(x, y) == 0xFFFFFF) {
                if (span.left < 0) span.left = x;
                span.right = x;
                break;
            }
    return span;
}

TEST_F(MenuTest, TooltipNamesThePlayableLevelAndFlipsPast480) {
    // Without the numbered picture of the levels the only white left on the
    // screen is text.
    levelsImage = nullptr;
    FinishFade();
    ASSERT_NE(normalFont.get(), nullptr);
    struct Case {
        int x, y;
        Int level;
        bool right;  // drawn right-aligned, ending at the mouse
    };
    // x = 480 itself is the border between levels 2 and 3, inside no cell.
    const Case cases[] = {{200, 200, 1, false}, {479, 200, 2, false}, {481, 200, 3, true}, {700, 200, 4, true}};
    for (const Case& c : cases) {
        h.MoveMouse(c.x, c.y);
        h.RunUpdates(1);
        Int width = normalFont->TextWidth(String("Play Level ") + String(c.level));
        // The text's top is 32 pixels above the mouse; the band stops short
        // of the mouse so that nothing of the cells' own pictures counts.
        TextSpan span = WhiteSpan(h, c.y - 32, c.y - 12);
        ASSERT_GE(span.left, 0) << c.x;
        if (c.right) {
            EXPECT_NEAR(span.right, c.x, 4) << c.x;
            EXPECT_NEAR(span.left, c.x - width, 4) << c.x;
        } else {
            EXPECT_NEAR(span.left, c.x, 4) << c.x;
            EXPECT_NEAR(span.right, c.x + width, 4) << c.x;
        }
    }
    h.Capture("tooltip_right.png");

    // Locked cells and places outside the grid show no tooltip.
    for (const auto& p : {std::pair{200, 330}, std::pair{700, 460}, std::pair{100, 60}}) {
        h.MoveMouse(p.first, p.second);
        h.RunUpdates(1);
        EXPECT_LT(WhiteSpan(h, p.second - 32, p.second - 12).left, 0) << p.first << "," << p.second;
    }
}

TEST_F(MenuTest, HiddenButtonIsNeitherDrawnNorClicked) {
    FinishFade();
    long shown = Brightness(h);
    // Hide the Credits button; it stays in the screen's list.
    Button* credits = nullptr;
    for (Button* b : *h.CurrentState()->buttons)
        if (b->id == kButtonCredits) credits = b;
    ASSERT_NE(credits, nullptr);
    credits->hidden = true;
    h.MoveMouse(400, 60);
    h.RunUpdates(1);
    EXPECT_LT(Brightness(h), shown);
    EXPECT_EQ(h.CurrentState()->buttons->Count(), 2);
    h.Click(kCreditsX, kCreditsY);
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
}

TEST_F(MenuTest, ShortcutsSwitchScreensWithoutAFade) {
    FinishFade();
    h.Click(kCreditsX, kCreditsY);
    h.RunUpdates(10);
    Global<GameState*> fadingFrom = previousState.get();

    // P needs Shift.
    h.KeyHit(KEY_P);
    EXPECT_NE(h.State<Credits>(), nullptr);
    Int fade = fadeFrame;

    // Shift+P during the fade: a new level select, and the fade runs on.
    Shortcut(KEY_P);
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
    EXPECT_EQ(previousState.get(), fadingFrom.get());
    EXPECT_EQ(fadeFrame, fade + 1);

    Shortcut(KEY_S);
    EXPECT_EQ(arcadeAsked, 1);
    EXPECT_EQ(h.State<LevelSelect>(), nullptr);
    EXPECT_EQ(previousState.get(), fadingFrom.get());

    Shortcut(KEY_E);
    EXPECT_EQ(editorAsked, 1);
    EXPECT_EQ(fadeFrame, fade + 3);

    // Right Shift works as well.
    h.HoldKey(KEY_RSHIFT);
    h.KeyHit(KEY_P);
    h.ReleaseKey(KEY_RSHIFT);
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
}

TEST_F(MenuTest, ShortcutToAScreenThatDoesNotExistDoesNothing) {
    newArcadeBattle = [] { return static_cast<GameState*>(nullptr); };
    newLevelEditor = [] { return static_cast<GameState*>(nullptr); };
    FinishFade();
    Global<GameState*> levelSelect = h.CurrentState();
    Shortcut(KEY_S);
    Shortcut(KEY_E);
    h.Click(kArcadeX, kArcadeY);
    EXPECT_EQ(h.CurrentState(), levelSelect.get());
    EXPECT_GE(fadeFrame, 2 * kFadeUpdates);
}

TEST_F(MenuTest, SecondChangeWithinAFadeStartsOverFromTheNewScreen) {
    FinishFade();
    h.Click(kCreditsX, kCreditsY);
    Global<GameState*> credits = h.CurrentState();
    h.RunUpdates(20);
    h.Click(400, 60);  // any click on the credits
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
    EXPECT_EQ(previousState.get(), credits.get());
    EXPECT_EQ(fadeFrame, 0);
}

}  // namespace
