// Reading mission scripts: one line into a command, and a whole script into
// cutscenes, waves and the win and lose commands. Each case keeps the input
// line or script beside what it must read as.
#include <gtest/gtest.h>

#include <string>

#include "game/mission.h"

namespace {

/// What a command holds, in one comparable line.
std::string Describe(Command* c) {
    std::string out = std::to_string(c->kind) + "|" + c->argument.ToUtf8() + "|" + c->text.ToUtf8();
    if (c->kind == kCommandSpawn)
        out += "|" + std::to_string(c->x) + "," + std::to_string(c->y) + "|" + c->pilot.ToUtf8() +
               (c->escort ? "|escort" : "");
    return out;
}

struct LineCase {
    const char* line;
    const char* expect;  // kind|argument|text[|x,y|pilot[|escort]]
};

class ParseLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseLine, ReadsAs) {
    gc_run_global_inits();
    const LineCase& c = GetParam();
    EXPECT_EQ(Describe(ParseCommand(String(c.line))), c.expect) << "line: " << c.line;
}

INSTANTIATE_TEST_SUITE_P(DialogueLines, ParseLine, ::testing::Values(
    // Split at the first colon; the text keeps its leading space and ends at a second colon.
    LineCase{"emi: Move out: now", "6|emi| Move out"},
    LineCase{"Hayato: Hold the line.", "6|Hayato| Hold the line."},
    // A colon wins over every command word.
    LineCase{"spawn raiden 10x7 pilot=emi:", "6|spawn raiden 10x7 pilot=emi|"},
    LineCase{":", "6||"},
    LineCase{"::x", "6||"}));

INSTANTIATE_TEST_SUITE_P(SpawnLines, ParseLine, ::testing::Values(
    LineCase{"spawn raiden 10x7 pilot=Emi escort", "1|raiden||10,7|emi|escort"},
    // The command word in any case; the type as written (the table lower-cases it).
    LineCase{"SPAWN Raiden 3x4", "1|Raiden||3,4|"},
    LineCase{"spawn ark 10x11 ESCORT PILOT=Wells", "1|ark||10,11|wells|escort"},
    // Option values: escort needs none, a pilot without one flies anonymously.
    LineCase{"spawn ark 1x2 escort=no pilot=", "1|ark||1,2||escort"},
    LineCase{"spawn ark 1x2 pilot", "1|ark||1,2|"},
    LineCase{"spawn ark 1x2 speed=9 =3", "1|ark||1,2|"},
    // Positions are read like the C library's atoi: leading digits, else 0.
    LineCase{"spawn viking 12abcx-3", "1|viking||12,-3|"},
    LineCase{"spawn viking x", "1|viking||0,0|"},
    LineCase{"spawn viking 1x2x3", "1|viking||1,2|"},
    // Malformed spawns do nothing: too few words, no "x", an upper-case "X",
    // or a doubled space that moves the cell to the fourth word.
    LineCase{"spawn", "0||"},
    LineCase{"spawn raiden", "0||"},
    LineCase{"spawn raiden 107", "0||"},
    LineCase{"spawn raiden 10X7", "0||"},
    LineCase{"spawn  raiden 10x7", "0||"}));

INSTANTIATE_TEST_SUITE_P(SceneryLines, ParseLine, ::testing::Values(
    LineCase{"background nebula_bg.png", "3|nebula_bg.png|"},
    LineCase{"Midground planet_mg.png extra words", "4|planet_mg.png|"},
    LineCase{"FOREGROUND CLEAR", "5|CLEAR|"},
    LineCase{"layout canyon", "7|canyon|"},
    LineCase{"clear", "2||"},
    LineCase{"Clear everything", "2||"},
    // Named commands without a name, unknown words and empty lines do nothing.
    LineCase{"background", "0||"},
    LineCase{"layout", "0||"},
    LineCase{"dance wildly", "0||"},
    LineCase{"", "0||"}));

// ---- whole scripts ---------------------------------------------------------------

/// A mission as "c(k,k) w(k) | win(k) | lose(k)", commands by kind.
std::string Outline(Mission* m) {
    auto kinds = [](const Array<Command*>& commands) {
        std::string out = "(";
        for (Int i = 0; i < commands.Length(); ++i) out += (i ? "," : "") + std::to_string(commands[i]->kind);
        return out + ")";
    };
    std::string out;
    for (MissionSection* s : m->sections) out += std::string(s->isCutscene ? "c" : "w") + kinds(s->commands) + " ";
    return out + "| win" + kinds(m->winCommands) + " | lose" + kinds(m->loseCommands);
}

struct ScriptCase {
    const char* name;
    const char* script;
    const char* outline;
};

class ParseScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ParseScript, SortsLinesIntoSections) {
    gc_run_global_inits();
    const ScriptCase& c = GetParam();
    Mission* m = new Mission();
    testing::internal::CaptureStdout();
    m->ReadScript(String(c.script), String("test.txt"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Outline(m), c.outline) << c.script;
    EXPECT_EQ(m->currentSection, 0);
    EXPECT_EQ(m->commandIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ParseScript, ::testing::Values(
    ScriptCase{"HeadersInAnyCaseWithExtraWords",
               "[cutscene intro]\nemi: Hi\n[Wave 1]\nspawn viking 1x1\n[WAVE]\nclear\n[win]\nemi: Won\n[LOSE]\nemi: Lost",
               "c(6) w(1) w(2) | win(6) | lose(6)"},
    ScriptCase{"LinesBeforeTheFirstHeaderAreDropped",
               "spawn viking 1x1\nemi: nobody hears this\n\n[wave]\nspawn viking 2x2",
               "w(1) | win() | lose()"},
    ScriptCase{"UnknownHeadersLeaveTheTargetAlone",
               "[wave]\nspawn viking 1x1\n[intermission]\nclear\n[win]\n[ wave]\nemi: still a win line",
               "w(1,2) | win(6) | lose()"},
    ScriptCase{"CommentsAndEmptyLines",
               "[cutscene]\n' a comment\n   ' an indented comment\n\nclear\n",
               "c(0,2,0) | win() | lose()"},
    ScriptCase{"CarriageReturnsAndTabsAreTrimmed",
               "[wave]\r\n\tspawn viking 1x1\r\nlayout canyon\r\n",
               "w(1,7,0) | win() | lose()"},
    ScriptCase{"WinAndLoseMayComeFirst",
               "[lose]\nclear\n[win]\nclear\n[cutscene]\n[wave]\n[win]\nlayout space",
               "c() w() | win(2,7) | lose(2)"},
    ScriptCase{"EmptyScript", "", "| win() | lose()"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

TEST(ParseScript, CarriageReturnsDoNotReachTheArguments) {
    gc_run_global_inits();
    Mission* m = new Mission();
    m->ReadScript(String("[wave]\r\nspawn ark 3x4 pilot=wells escort\r\nlayout canyon\r\nemi: Go \r\n"),
                  String("test.txt"));
    ASSERT_EQ(m->sections.Length(), 1);
    Array<Command*> cmds = m->sections[0]->commands;
    ASSERT_EQ(cmds.Length(), 4);
    EXPECT_EQ(Describe(cmds[0]), "1|ark||3,4|wells|escort");
    EXPECT_EQ(Describe(cmds[1]), "7|canyon|");
    EXPECT_EQ(Describe(cmds[2]), "6|emi| Go");
}

TEST(ParseScript, NoSectionIsReportedWithTheFileName) {
    gc_run_global_inits();
    for (const char* script : {"", "spawn viking 1x1\n[win]\nemi: hello"}) {
        Mission* m = new Mission();
        testing::internal::CaptureStdout();
        m->ReadScript(String(script), String("missions/7.txt"));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("missions/7.txt"), std::string::npos) << out;
        EXPECT_TRUE(m->InCutscene()) << "a mission with no section is over, so the battle leaves its units alone";
    }
}

TEST(MissionLastWave, IsTheLastWaveSectionOrSectionZero) {
    gc_run_global_inits();
    struct Case {
        const char* script;
        Int lastWave;
    };
    for (Case c : {Case{"[cutscene]", 0}, Case{"[cutscene]\n[wave]\n[cutscene]", 1},
                   Case{"[wave]\n[cutscene]\n[wave]\n[cutscene]", 2}, Case{"", 0}}) {
        Mission* m = new Mission();
        testing::internal::CaptureStdout();
        m->ReadScript(String(c.script), String("test.txt"));
        testing::internal::GetCapturedStdout();
        for (Int i = 0; i < 4; ++i) {
            m->currentSection = i;
            EXPECT_EQ(m->IsLastWave(), i == c.lastWave) << c.script << " at section " << i;
        }
    }
}

}  // namespace
