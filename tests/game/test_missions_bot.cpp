// The bot plays the shipped missions for real, from the level select to the
// end of the story, to show that a plain strategy can win them. The battles
// are long, so the test runs only when MISSION_BOT_RUNS is set (the number
// of different starts per mission); it prints how many of them were won.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "game/menus.h"
#include "game/mission.h"
#include "game/vehicle.h"
#include "tests/game/bot.h"

namespace {

GameState* MissionBattle(Int level) { return (new Game())->StartMission(level); }

class MissionBot : public ::testing::TestWithParam<int> {};

TEST_P(MissionBot, PlaysEachStartToTheEnd) {
    const char* runs = std::getenv("MISSION_BOT_RUNS");
    if (!runs || std::atoi(runs) <= 0) GTEST_SKIP() << "set MISSION_BOT_RUNS to play the missions with the bot";
    newMissionBattle = MissionBattle;
    Harness h;
    ASSERT_TRUE(h.Start());
    h.Window().SetTimeLimit(1e12);
    const int n = GetParam();
    int won = 0, played = 0;
    for (int start = 0; start < std::atoi(runs); ++start) {
        h.RunUpdates(1 + 17 * start);  // a different clock, so different rolls
        ASSERT_TRUE(h.RunUntil([] { return fadeFrame >= 2 * kFadeUpdates && currentState.get(); }, 200));
        ASSERT_NE(h.State<LevelSelect>(), nullptr);
        h.Click(kLevelGridLeft + (n - 1) * kLevelCellWidth + kLevelCellWidth / 2, kLevelGridTop + kLevelCellHeight / 2);
        Game* game = h.State<Game>();
        ASSERT_NE(game, nullptr);
        Global<Game*> battle = game;
        Global<Mission*> mission = game->mission.get();
        Bot bot(h);
        BotGame result = bot.Play({60, 400000});
        ASSERT_TRUE(result.ended) << "mission " << n << " start " << start << " did not end";
        bool victory = mission->winIndex == mission->winCommands.Length() && mission->loseIndex == 0;
        won += victory;
        ++played;
        Int squadLeft = 0;
        for (Vehicle* v : *battle->vehicles) squadLeft += IsPlayerUnit(v) && !v->escort;
        std::printf("mission %d start %d: %s in section %d after %d turns, %d attacks, %d player units left\n", n,
                    start, victory ? "won" : "lost", mission->currentSection, battle->turns, result.attacks,
                    squadLeft);
        std::fflush(stdout);
    }
    std::printf("mission %d: the bot won %d of %d\n", n, won, played);
    EXPECT_GT(won, 0) << "the bot never won mission " << n;
}

INSTANTIATE_TEST_SUITE_P(Shipped, MissionBot, ::testing::Values(1, 2, 3, 4));

}  // namespace
