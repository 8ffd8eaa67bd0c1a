// The shipped missions in the running game, started from their cells on the
// level select: each is played through with the developer keys (W wins the
// wave being fought, L loses the battle) and must close its story and come
// back to the level select; Escape in the opening cutscene drops its pages
// and places its units at once. Frames of a cutscene and of the first wave
// are captured to <build>/frames/ for looking at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dialogue.h"
#include "game/menus.h"
#include "game/mission.h"
#include "game/vehicle.h"
#include "host/keycodes.h"
#include "tests/game/bot.h"

namespace {

GameState* MissionBattle(Int level) { return (new Game())->StartMission(level); }

/// Centre of level [n]'s cell on the level select (cells 1 to 4 form the top row).
int LevelCellX(int n) { return kLevelGridLeft + (n - 1) * kLevelCellWidth + kLevelCellWidth / 2; }
int LevelCellY() { return kLevelGridTop + kLevelCellHeight / 2; }

/// What a player saw of one mission.
struct Playthrough {
    /// The level select came back.
    bool ended = false;
    /// "speaker>text" of every page, in the order read.
    std::vector<std::string> pages;
    /// Pages whose speaker is a pilot, so a portrait was shown.
    int portraits = 0;
    /// Times the developer key was pressed.
    int keys = 0;
};

class MissionPlay : public GameTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        newMissionBattle = MissionBattle;
        GameTest::SetUp();
    }

    /// From the level select: waits out the fade and clicks level [n]'s cell.
    Game* Open(int n) {
        h.RunUntil([] { return fadeFrame >= 2 * kFadeUpdates; }, 200);
        h.Click(LevelCellX(n), LevelCellY());
        Game* game = h.State<Game>();
        if (game) mission = game->mission.get();
        return game;
    }

    /// Whether the battle is fighting a wave that has units of the side [key] removes.
    static bool WaveWithTargets(Game* game, int key) {
        if (game->mission->InCutscene()) return false;
        for (Vehicle* v : *game->vehicles)
            if (IsPlayerUnit(v) == (key == KEY_L)) return true;
        return false;
    }

    /// Plays the open mission: pages are read as they come, and [key] is
    /// pressed whenever a wave is being fought, until the level select is back.
    Playthrough Play(int key, int limit = 20000) {
        Playthrough out;
        BattleDriver drive(h);
        for (int step = 0; step < limit && h.Running(); ++step) {
            if (h.State<LevelSelect>()) {
                out.ended = true;
                break;
            }
            Game* game = drive.Battle();
            if (!game) break;
            if (!game->dialogues->IsEmpty()) {
                Dialogue* page = game->dialogues->First();
                if (page->pilot) ++out.portraits;
                std::string speaker = page->speaker.ToUtf8();
                for (const std::string& text : drive.ReadPages(1)) out.pages.push_back(speaker + ">" + text);
                continue;
            }
            if (WaveWithTargets(game, key)) {
                h.KeyHit(key);
                ++out.keys;
                continue;
            }
            h.RunUpdates(1);
        }
        return out;
    }

    /// The first words of the last dialogue line among [commands], as a page starts.
    static std::string LastLine(const Array<Command*>& commands) {
        for (Int i = commands.Length() - 1; i >= 0; --i)
            if (commands[i]->kind == kCommandDialogue)
                return commands[i]->argument.ToUtf8() + ">" + Capitalise(commands[i]->text.Trim()).Slice(0, 24).ToUtf8();
        return "";
    }

    /// Whether [page] ("speaker>text") starts with [start].
    static bool StartsWith(const std::string& page, const std::string& start) { return page.rfind(start, 0) == 0; }

    Global<Mission*> mission;
};

TEST_P(MissionPlay, WinningEveryWaveClosesTheStoryAndReturnsToTheLevelSelect) {
    Global<Game*> game = Open(GetParam());
    ASSERT_NE(game.get(), nullptr) << "level " << GetParam() << " did not start a battle";
    ASSERT_NE(mission.get(), nullptr);
    ASSERT_GE(mission->sections.Length(), 2);
    ASSERT_GT(mission->winCommands.Length(), 0);

    Playthrough run = Play(KEY_W);
    ASSERT_TRUE(run.ended) << "still in the battle after " << run.pages.size() << " pages";
    // Every section ran, every win command ran, no lose command did.
    EXPECT_EQ(mission->currentSection, mission->sections.Length());
    EXPECT_EQ(mission->winIndex, mission->winCommands.Length());
    EXPECT_EQ(mission->loseIndex, 0);
    EXPECT_GE(run.keys, 2) << "at least two waves were fought";
    // The story opens with a pilot speaking, and its last page is the last win line.
    ASSERT_FALSE(run.pages.empty());
    EXPECT_GT(run.portraits, 4);
    EXPECT_TRUE(StartsWith(run.pages.back(), LastLine(mission->winCommands)))
        << run.pages.back() << " / " << LastLine(mission->winCommands);
    // The game is ready for the next one.
    EXPECT_TRUE(h.Running());
}

TEST_P(MissionPlay, LosingTheFirstWaveRunsTheLoseLinesAndReturnsToTheLevelSelect) {
    Global<Game*> game = Open(GetParam());
    ASSERT_NE(game.get(), nullptr);
    ASSERT_GT(mission->loseCommands.Length(), 0);

    Playthrough run = Play(KEY_L);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(mission->loseIndex, mission->loseCommands.Length());
    EXPECT_EQ(mission->winIndex, 0);
    EXPECT_FALSE(mission->sections[mission->currentSection]->isCutscene) << "lost in the first wave";
    ASSERT_FALSE(run.pages.empty());
    EXPECT_TRUE(StartsWith(run.pages.back(), LastLine(mission->loseCommands)))
        << run.pages.back() << " / " << LastLine(mission->loseCommands);
}

TEST_P(MissionPlay, EscapeInTheOpeningCutsceneShowsNoPageAndPlacesItsUnits) {
    const int n = GetParam();
    Global<Game*> game = Open(n);
    ASSERT_NE(game.get(), nullptr);
    ASSERT_TRUE(mission->sections[0]->isCutscene);
    Int spawns = 0;
    for (Command* c : mission->sections[0]->commands) spawns += c->kind == kCommandSpawn;
    ASSERT_GT(spawns, 0) << "the opening cutscene brings in the squad";

    // The first page, completely shown once the fade is over.
    ASSERT_TRUE(h.RunUntil([&] { return !game->dialogues->IsEmpty(); }, 100));
    h.RunUntil([] { return fadeFrame >= 2 * kFadeUpdates; }, 200);
    Global<Dialogue*> first = game->dialogues->First();
    first->revealAll = true;
    h.RunUpdates(1);
    ASSERT_NE(first->pilot.get(), nullptr) << "the first speaker is a pilot with a portrait";
    h.Capture("mission" + std::to_string(n) + "_cutscene.png");
    EXPECT_TRUE(game->vehicles->IsEmpty());

    h.KeyHit(KEY_ESCAPE);
    EXPECT_TRUE(game->dialogues->IsEmpty());
    EXPECT_EQ(game->vehicles->Count(), spawns);
    EXPECT_FALSE(mission->InCutscene()) << "stopped at the first wave";
    EXPECT_NE(game->level.get(), nullptr);

    // The first wave arrives over the next updates; its frame shows the map and units.
    h.RunUntil([&] { return mission->commandIndex >= mission->sections[1]->commands.Length(); }, 100);
    h.MoveMouse(720, 300);
    h.RunUpdates(2);
    EXPECT_GT(game->vehicles->Count(), spawns);
    h.Capture("mission" + std::to_string(n) + "_wave.png");
}

INSTANTIATE_TEST_SUITE_P(Shipped, MissionPlay, ::testing::Values(1, 2, 3, 4));

TEST_F(GameTest, MissingScriptIsReportedAndTheBattleEndsCleanly) {
    h.RunUntil([] { return fadeFrame >= 2 * kFadeUpdates; }, 200);
    testing::internal::CaptureStdout();
    ChangeState((new Game())->StartMission(99));
    h.RunUpdates(3);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("missions/99.txt"), std::string::npos) << out;
    EXPECT_NE(h.State<LevelSelect>(), nullptr) << "the battle without a script gave way to the level select";
    EXPECT_TRUE(h.Running());
}

}  // namespace
