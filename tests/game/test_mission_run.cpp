// Running mission scripts against a small battle: one command per update,
// cutscenes skipped with their pages dropped, waves won and lost, the win and
// lose commands, the way back to the level select, and what each command
// does to the battle. Each script sits beside the updates it must produce.
#include <string>
#include <vector>

#include "game/menus.h"
#include "game/mission.h"
#include "tests/game/test_rules_fixture.h"

namespace {

using Events = std::vector<std::string>;

class Script : public rulestest::Battle {
protected:
    void SetUp() override {
        Battle::SetUp();
        savedState = currentState.get();
        savedPrevious = previousState.get();
    }
    void TearDown() override {
        currentState = savedState.get();
        previousState = savedPrevious.get();
        Battle::TearDown();
    }

    /// Makes [text] the current battle's mission.
    Mission* Load(const char* text) {
        Mission* m = new Mission();
        m->ReadScript(String(text), String("test.txt"));
        currentGame->mission = m;
        return m;
    }
    Mission* mission() { return currentGame->mission; }

    /// One update of the script, as the battle runs it when no page shows,
    /// with the pages it queued read at once. What happened, in order:
    /// "+type@x,y" per new unit, "speaker>text" per page, "end" when the
    /// level select took over; "" for an update in which nothing showed.
    std::string Update(bool skip = false) {
        Game* game = currentGame;
        game->skipRequested = skip;
        Int before = game->vehicles->Count();
        currentState = nullptr;
        mission()->Run();

        std::string out;
        auto add = [&out](const std::string& event) { out += (out.empty() ? "" : " ") + event; };
        Int i = 0;
        for (Vehicle* v : *game->vehicles)
            if (i++ >= before) add("+" + v->data->name.ToUtf8() + "@" + std::to_string(v->x) + "," + std::to_string(v->y));
        for (Dialogue* page : *game->dialogues) add(page->speaker.ToUtf8() + ">" + (page->line1 + page->line2).Trim().ToUtf8());
        game->dialogues->Clear();
        if (dynamic_cast<LevelSelect*>(currentState.get())) add("end");
        return out;
    }
    Events Updates(int n, bool skip = false) {
        Events out;
        for (int i = 0; i < n; ++i) out.push_back(Update(skip));
        return out;
    }

    /// The developer keys: W removes every enemy, L every player unit.
    static void WinWave() { RemoveSide(false); }
    static void LoseBattle() { RemoveSide(true); }
    static void RemoveSide(bool players) {
        for (Vehicle* v : currentGame->vehicles->ToArray())
            if (IsPlayerUnit(v) == players) currentGame->vehicles->Remove(v);
    }

private:
    Global<GameState*> savedState;
    Global<GameState*> savedPrevious;
};

TEST_F(Script, RunsOneCommandPerUpdateAndEndsAfterTheLastWinCommand) {
    Load(R"([cutscene]
emi: Hello there
spawn lancer 3x3 pilot=emi
[wave 1]
spawn raven 10x10
spawn turret 12x12
[win]
emi: We won
kaya: Home)");
    EXPECT_TRUE(mission()->InCutscene());
    EXPECT_EQ(Updates(7), (Events{"emi>Hello there", "+lancer@3,3",
                                  "",  // the cutscene is over: on to the wave
                                  "+raven@10,10", "+turret@12,12",
                                  "", ""}));  // the wave is being fought
    EXPECT_FALSE(mission()->InCutscene());
    WinWave();
    EXPECT_EQ(Updates(4), (Events{"emi>We won", "kaya>Home",
                                  "",  // past the last section
                                  "end"}));
    EXPECT_TRUE(mission()->InCutscene());
}

TEST_F(Script, OneWaveWithoutWinPartEndsTwoStepsAfterTheWin) {
    Load("[wave]\nspawn raven 1x1\nspawn turret 5x5");
    Place("lancer", 9, 9);
    EXPECT_EQ(Updates(3), (Events{"+raven@1,1", "+turret@5,5", ""}));
    WinWave();
    EXPECT_EQ(Updates(2), (Events{"", "end"}));
}

TEST_F(Script, WonWaveLeadsToTheNextSectionInTheFollowingUpdate) {
    Load("[wave 1]\nspawn raven 1x1\n[wave 2]\nspawn turret 5x5\n[cutscene]\nemi: Done");
    Place("lancer", 9, 9);
    EXPECT_EQ(Updates(2), (Events{"+raven@1,1", ""}));
    WinWave();
    // Not the last wave: no win command runs, the next wave starts.
    EXPECT_EQ(Updates(3), (Events{"", "+turret@5,5", ""}));
    WinWave();
    EXPECT_EQ(Updates(3), (Events{"", "emi>Done", ""}));
}

TEST_F(Script, LostWaveRunsItsLoseCommandsOnePerUpdateThenEnds) {
    Load(R"([wave]
spawn raven 1x1
[win]
emi: Never shown
[lose]
emi: We are beaten
kaya: Fall back)");
    Place("lancer", 9, 9);
    EXPECT_EQ(Updates(2), (Events{"+raven@1,1", ""}));
    LoseBattle();
    EXPECT_EQ(Update(), "emi>We are beaten");
    // Escape drops the page but does not hurry the defeat: one lose command per update.
    EXPECT_EQ(Update(true), "");
    EXPECT_EQ(mission()->loseIndex, 2);
    EXPECT_EQ(Update(), "end");
    EXPECT_EQ(mission()->winIndex, 0);
}

TEST_F(Script, LosingTheEscortLosesTheBattle) {
    Load(R"([cutscene]
spawn lancer 5x5
spawn crate 6x6 escort
[wave]
spawn raven 0x0
[lose]
emi: The crate is lost)");
    EXPECT_EQ(Updates(5), (Events{"+lancer@5,5", "+crate@6,6", "", "+raven@0,0", ""}));
    EXPECT_TRUE(currentGame->hasEscort);
    for (Vehicle* v : currentGame->vehicles->ToArray())
        if (v->escort) currentGame->vehicles->Remove(v);
    EXPECT_EQ(Updates(2), (Events{"emi>The crate is lost", "end"}));
}

TEST_F(Script, SkipRunsTheRestOfTheCutsceneAndDropsItsPages) {
    Load(R"([cutscene]
emi: One
kaya: Two
emi: Three
spawn lancer 4x4 pilot=kaya
[wave]
spawn raven 9x9)");
    // Escape in the first update: no page, the unit at once, stopped at the wave.
    EXPECT_EQ(Update(true), "+lancer@4,4");
    EXPECT_EQ(mission()->currentSection, 1);
    EXPECT_EQ(mission()->commandIndex, 0);
    EXPECT_EQ(Update(), "+raven@9,9");
    // Escape while a wave is fought changes nothing.
    EXPECT_EQ(Update(true), "");
    EXPECT_EQ(currentGame->vehicles->Count(), 2);
}

TEST_F(Script, SkipPartWayThroughACutscene) {
    Load("[cutscene]\nemi: One\nspawn lancer 4x4\nkaya: Two\n[cutscene]\nemi: Next scene");
    EXPECT_EQ(Update(), "emi>One");
    EXPECT_EQ(Update(true), "+lancer@4,4");
    // The next cutscene is not skipped with it.
    EXPECT_EQ(Update(), "emi>Next scene");
}

TEST_F(Script, SkipOverWonWavesAndTheWinCommands) {
    Load(R"([wave 1]
spawn raven 1x1
[wave 2]
spawn turret 5x5
[win]
emi: Won
clear)");
    Place("lancer", 9, 9);
    EXPECT_EQ(Updates(2), (Events{"+raven@1,1", ""}));
    WinWave();
    // Skipping: the next wave's first command follows in the same update.
    EXPECT_EQ(Update(true), "+turret@5,5");
    WinWave();
    // Every win command at once, their pages dropped, then the end.
    EXPECT_EQ(Update(true), "");
    EXPECT_EQ(mission()->winIndex, 2);
    EXPECT_EQ(Update(), "end");
}

// ---- what the commands do ----------------------------------------------------------

TEST_F(Script, SceneryCommandsClearTheirLayers) {
    struct Case {
        const char* line;
        const char* left;  // b, m, f for the layers still set, - for removed ones
    };
    for (Case c : {Case{"background clear", "-mf"}, Case{"background CLEAR", "-mf"}, Case{"Midground Clear", "b-f"},
                   Case{"foreground clear", "bm-"}, Case{"clear", "---"}, Case{"clear all", "---"},
                   Case{"background", "bmf"}}) {
        Game* game = currentGame;
        game->background = new Image();
        game->midground = new Image();
        game->foreground = new Image();
        ParseCommand(String(c.line))->Execute();
        std::string left = std::string(game->background ? "b" : "-") + (game->midground ? "m" : "-") +
                           (game->foreground ? "f" : "-");
        EXPECT_EQ(left, c.left) << c.line;
    }
}

TEST_F(Script, SpawnPlacesTheUnitWithPilotAndEscort) {
    ParseCommand(String("spawn LANCER 2x3 pilot=Kaya escort"))->Execute();
    ParseCommand(String("spawn raven 2x3"))->Execute();
    ASSERT_EQ(currentGame->vehicles->Count(), 2);
    Vehicle* first = currentGame->vehicles->First();
    EXPECT_EQ(first->pilot->name.ToUtf8(), "kaya");
    EXPECT_TRUE(first->escort);
    EXPECT_TRUE(currentGame->hasEscort);
    Vehicle* second = currentGame->vehicles->Last();
    EXPECT_FALSE(second->escort);
    EXPECT_NE(second->x * 100 + second->y, 203) << "the second unit takes the nearest free cell";

    // An unknown vehicle is reported and left out.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ParseCommand(String("spawn wyvern 1x1"))->Execute());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("wyvern"), std::string::npos) << out;
    EXPECT_EQ(currentGame->vehicles->Count(), 2);
}

TEST_F(Script, LayoutReplacesTheMapAndDropsTheSelection) {
    Vehicle* unit = Place("lancer", 10, 7);
    currentGame->selected = unit;
    currentGame->area = new AStarPath(unit->x, unit->y, unit->movePoints, currentGame->BuildBlockedGrid(unit));
    Global<TileEditorLevel*> before = currentGame->level.get();

    ParseCommand(String("layout canyon"))->Execute();
    TileEditorLevel* map = currentGame->level;
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map, before.get());
    EXPECT_EQ(map->width, 20);
    EXPECT_TRUE(map->GetCollisionMap()[2][2]) << "the canyon's rocks block cell (2, 2)";
    EXPECT_EQ(currentGame->selected.get(), nullptr);
    EXPECT_EQ(currentGame->area.get(), nullptr);

    // A layout that does not exist gives a blank map rather than none.
    testing::internal::CaptureStdout();
    ParseCommand(String("layout nowhere"))->Execute();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(currentGame->level.get(), nullptr);
    EXPECT_FALSE(currentGame->level->GetCollisionMap()[2][2]);
}

TEST_F(Script, DialogueLineQueuesItsPagesWithTheSpeaker) {
    ParseCommand(String("Emi: Move out: now"))->Execute();
    ASSERT_EQ(PageCount(), 1);
    Dialogue* page = currentGame->dialogues->First();
    EXPECT_EQ(page->speaker.ToUtf8(), "Emi");
    EXPECT_EQ(page->line1.ToUtf8(), "Move out ");
    ASSERT_NE(page->pilot.get(), nullptr);
    EXPECT_EQ(page->pilot->name.ToUtf8(), "emi");
}

TEST_F(Script, CommandsSurviveTheCollector) {
    Load("[cutscene]\nemi: One\n[wave]\nspawn raven 1x1\n[win]\nemi: Won\n[lose]\nemi: Lost");
    Global<Game*> game = currentGame.get();
    gc_collect_all();
    Mission* m = game->mission;
    ASSERT_EQ(m->sections.Length(), 2);
    EXPECT_EQ(m->sections[1]->commands[0]->argument.ToUtf8(), "raven");
    EXPECT_EQ(m->winCommands[0]->text.ToUtf8(), " Won");
    EXPECT_EQ(m->loseCommands[0]->text.ToUtf8(), " Lost");
    EXPECT_EQ(Update(), "emi>One");
}

}  // namespace
