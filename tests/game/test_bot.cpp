// The bot plays whole arcade battles through the window: from the level
// select's "Arcade" button to "Game over." and back. Each game starts from a
// fixed number of idle updates, so its random draws (reseeded from the
// scripted clock at every click) are the same on every run. The battles are
// bounded by a turn limit, after which the bot resigns; under the verifying
// collector, where every safe point is a full collection, they are shorter.
//
// BotSoak plays many battles in one process and reports the peak memory; it
// runs only when SOAK_GAMES or SOAK_SECONDS is set (see tools/soak/run.sh).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/menus.h"
#include "game/vehicle.h"
#include "host/process_memory.h"
#include "tests/game/bot.h"

namespace {

/// Whether the final pages came in the order the player reads them.
::testing::AssertionResult EndsWithFinalPages(const BotGame& game) {
    const std::vector<std::string>& log = game.log;
    if (log.size() < 3) return ::testing::AssertionFailure() << "only " << log.size() << " pages";
    size_t n = log.size();
    if (log[n - 3] != "Game over." || log[n - 2].rfind("Total Turns: ", 0) != 0 ||
        log[n - 1].rfind("Final Kills: ", 0) != 0)
        return ::testing::AssertionFailure() << "last pages: " << log[n - 3] << " / " << log[n - 2] << " / "
                                             << log[n - 1];
    return ::testing::AssertionSuccess();
}

/// Resident memory now, in kilobytes.
long CurrentRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

/// Peak resident memory of the process, in kilobytes.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long EnvNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atol(value) : fallback;
}

/// Whether the tests run under the address sanitizer.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

class BotGames : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(BotGames, PlaysAnArcadeBattleToGameOver) {
    // Under the verifying collector every safe point walks the whole heap, and
    // the sanitizers slow every frame: there one short battle is enough.
    const bool slow = gc_verifying() || kSanitized;
    if (slow && GetParam() != 1) GTEST_SKIP() << "one battle is played in the verifying and sanitizer builds";
    const int turnLimit = slow ? 2 : 6;
    h.RunUpdates(GetParam());

    Bot bot(h);
    ASSERT_TRUE(bot.EnterArcade());
    BotGame game = bot.Play({turnLimit, 200000});

    ASSERT_TRUE(game.ended) << "the battle did not come back to the level select; last page: "
                            << (game.log.empty() ? "" : game.log.back());
    EXPECT_TRUE(EndsWithFinalPages(game));
    EXPECT_GE(game.turns, 1);
    EXPECT_LE(game.turns, turnLimit + 1);
    EXPECT_GE(game.kills, 0);
    // The bot really played: it walked, fought and ended turns, and every
    // attack showed its two pages (plus the final three).
    EXPECT_GT(game.walks, 0);
    EXPECT_GT(game.attacks, 0);
    EXPECT_GT(game.endTurns + game.turns, 1);
    EXPECT_GE(game.pages, 2 * game.attacks + 3);
    // A new level select screen, ready for the next battle.
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FixedStarts, BotGames, ::testing::Values(1, 37, 500));

TEST(BotSoak, ManyBattlesInOneProcess) {
    long games = EnvNumber("SOAK_GAMES", 0);
    long seconds = EnvNumber("SOAK_SECONDS", 0);
    long updateGoal = EnvNumber("SOAK_UPDATES", 0);
    if (games <= 0 && seconds <= 0 && updateGoal <= 0)
        GTEST_SKIP() << "set SOAK_GAMES, SOAK_SECONDS or SOAK_UPDATES (tools/soak/run.sh)";
    if (games <= 0) games = 1L << 30;
    long turnLimit = EnvNumber("SOAK_TURNS", 1L << 30);
    long warmUp = EnvNumber("SOAK_WARMUP_GAMES", 3);

    Harness h;
    // The bot reads the game's objects, never the frames.
    h.ReadFrames(false);
    ASSERT_TRUE(h.Start());
    // The scripted clock would otherwise close the window after an hour of game time.
    h.Window().SetTimeLimit(1e12);
    Bot bot(h);
    auto start = std::chrono::steady_clock::now();
    long warmPrivate = 0, maxAfterWarm = 0, peakPrivate = 0;
    long played = 0, totalTurns = 0, totalKills = 0, totalUpdates = 0;
    for (; played < games; ++played) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > 0 && elapsed >= seconds) break;
        if (updateGoal > 0 && totalUpdates >= updateGoal) break;
        ASSERT_TRUE(bot.EnterArcade()) << "game " << played;
        BotGame game = bot.Play({static_cast<int>(std::min<long>(turnLimit, 1 << 30)), 1 << 30});
        ASSERT_TRUE(game.ended) << "game " << played << " did not end";
        ASSERT_TRUE(EndsWithFinalPages(game)) << "game " << played;
        totalTurns += game.turns;
        totalKills += game.kills;
        totalUpdates += game.updates;
        long privateKb = PrivateMemoryKb();
        peakPrivate = std::max(peakPrivate, privateKb);
        if (played + 1 == warmUp) warmPrivate = privateKb;
        if (played + 1 > warmUp) maxAfterWarm = std::max(maxAfterWarm, privateKb);
        std::printf("soak game %ld: %d turns, %d kills, %d updates, private %ld kB, rss %ld kB, peak rss %ld kB\n",
                    played + 1, game.turns, game.kills, game.updates, privateKb, CurrentRssKb(), PeakRssKb());
        std::fflush(stdout);
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak: %ld games, %ld turns, %ld kills, %ld updates in %.0f s; private after warm-up %ld kB, "
                "highest later %ld kB, final %ld kB, peak %ld kB; peak rss %ld kB\n",
                played, totalTurns, totalKills, totalUpdates, elapsed, warmPrivate, maxAfterWarm, PrivateMemoryKb(),
                peakPrivate, PeakRssKb());
    if (updateGoal > 0) {
        EXPECT_GE(totalUpdates, updateGoal);
    }
    // Flat after warm-up: later games may not keep what earlier ones left.
    // The allowance is for the allocator's and the driver's pools settling,
    // far below what one battle's level pictures would add.
    if (warmPrivate > 0 && maxAfterWarm > 0) {
        EXPECT_LT(maxAfterWarm, warmPrivate + warmPrivate / 10 + 4096);
    }
}

}  // namespace
