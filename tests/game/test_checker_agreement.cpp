// The data checker and the game agree: for each broken copy of the content
// test (tests/content/test_check_data.sh) whose fault the game meets at its
// start or on the screen that reads the file, the game started on that copy
// and taken to that screen names the same file the checker names. The copy
// is made by the content test's own table, so the two tests break the data
// the same way; the checker is the program `make check-data` runs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/editor.h"
#include "game/gravenhull.h"
#include "game/menus.h"
#include "host/keycodes.h"
#include "tests/game/bot.h"

namespace fs = std::filesystem;

namespace {

/// Where a row takes the game after the start.
enum class Screen { Menu, Mission, Editor };

struct Row {
    /// The broken copy: a case name of the content test's table.
    const char* copy;
    /// The file both must name: under the data folder, or
    /// "gravenhull.data/layouts/..." for a layout.
    const char* file;
    Screen screen;
    /// The level whose cell is clicked on the level select, for Screen::Mission.
    int level;
};

/// Test listings show a row by its copy's name.
void PrintTo(const Row& row, std::ostream* out) { *out << row.copy; }

// The copies the game cannot meet are left out: it cannot see that a glyph
// is missing, a boss absent until turn ten, a cell where the squad starts
// blocked, a layout's edges walled, text too wide or a band too busy, bytes
// that are not UTF-8; nor does it read the side panel lines before a unit is
// selected, or dialogue before its page comes up.
const Row kRows[] = {
    {"missing image", "images/sidebar.png", Screen::Menu, 0},
    {"sprite sheet too small", "images/vehicleicons.png", Screen::Menu, 0},
    {"bad faction", "vehicles.csv", Screen::Menu, 0},
    {"capitalised vehicle name", "vehicles.csv", Screen::Menu, 0},
    {"short pilot row", "pilots.csv", Screen::Menu, 0},
    {"vehicle id beyond the sheets", "vehicles.csv", Screen::Menu, 0},
    {"huge armour", "vehicles.csv", Screen::Menu, 0},
    {"infinite aim", "pilots.csv", Screen::Menu, 0},
    {"glyph outside the picture", "images/normalfont.txt", Screen::Menu, 0},
    {"glyph offset out of range", "images/normalfont.txt", Screen::Menu, 0},
    {"glyph advance out of range", "images/normalfont.txt", Screen::Menu, 0},
    {"kerning amount out of range", "images/normalfont.txt", Screen::Menu, 0},
    {"19-wide layout", "gravenhull.data/layouts/canyon.json", Screen::Mission, 2},
    {"deeply nested layout", "gravenhull.data/layouts/canyon.json", Screen::Mission, 2},
    {"empty layout", "gravenhull.data/layouts/canyon.json", Screen::Mission, 2},
    {"more layers than the game reads", "gravenhull.data/layouts/canyon.json", Screen::Mission, 2},
    {"negative cell", "gravenhull.data/layouts/canyon.json", Screen::Mission, 2},
    {"missing layout", "gravenhull.data/layouts/vovizevoriza.json", Screen::Editor, 0},
    {"mission scripts", "missions/1.txt", Screen::Mission, 1},
};

/// Runs [command] and returns what it printed on standard output.
std::string Output(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char block[4096];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
        pclose(pipe);
    }
    return out;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

/// Whether a line of [out] names [file]: the name whole, at the start of the
/// line or after a slash or a quote.
bool Names(const std::string& out, const std::string& file) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        for (std::size_t at = line.find(file); at != std::string::npos; at = line.find(file, at + 1))
            if (at == 0 || line[at - 1] == '/' || line[at - 1] == '\'') return true;
    return false;
}

class CheckerAgreement : public ::testing::TestWithParam<Row> {};

TEST_P(CheckerAgreement, TheGameNamesTheFileTheCheckerNames) {
    const Row& row = GetParam();
    // The run folder lies four below the folder holding the layouts, as the
    // staged game's does.
    std::string name = row.copy;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '-';
    fs::path base = fs::path(GRAVENHULL_BINARY_DIR) / "run" / "agreement" / name;
    fs::path run = base / "a" / "b" / "c" / "d";
    fs::remove_all(base);
    fs::create_directories(run);
    fs::create_directories(base / "gravenhull.data");
    std::string make = "bash " + Quoted(std::string(GRAVENHULL_SOURCE_DIR) + "/tests/content/test_check_data.sh") +
                       " --make " + Quoted(row.copy) + " " + Quoted((run / "data").string()) + " " +
                       Quoted((base / "gravenhull.data" / "layouts").string());
    ASSERT_EQ(std::system(make.c_str()), 0) << make;

    std::string checked = Output(Quoted(GRAVENHULL_CHECK_DATA) + " " + Quoted((run / "data").string()) + " " +
                                 Quoted((base / "gravenhull.data" / "layouts").string()));
    EXPECT_TRUE(Names(checked, row.file)) << "the checker does not name " << row.file << ":\n" << checked;

    fs::current_path(run);
    Harness h;
    BattleDriver d(h);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(h.Start());
    switch (row.screen) {
    case Screen::Menu:
        h.RunUpdates(30);
        break;
    case Screen::Mission: {
        h.RunUntil([] { return fadeFrame >= 2 * kFadeUpdates; }, 200);
        int column = (row.level - 1) % kLevelColumns, line = (row.level - 1) / kLevelColumns;
        h.Click(kLevelGridLeft + column * kLevelCellWidth + kLevelCellWidth / 2,
                kLevelGridTop + line * kLevelRowStep + kLevelCellHeight / 2);
        EXPECT_NE(d.Battle(), nullptr) << "level " << row.level << " did not start";
        // Skipping the opening cutscene runs its commands: the layout opens.
        h.RunUpdates(30);
        h.KeyHit(KEY_ESCAPE);
        h.RunUpdates(30);
        break;
    }
    case Screen::Editor:
        h.RunUpdates(2);
        h.HoldKey(KEY_LSHIFT);
        h.KeyHit(KEY_E);
        h.ReleaseKey(KEY_LSHIFT);
        h.RunUpdates(1);
        EXPECT_NE(h.State<EditMode>(), nullptr);
        break;
    }
    std::string played = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(h.Running()) << "the game should still be running";
    EXPECT_TRUE(Names(played, row.file)) << "the game does not name " << row.file << ":\n" << played;
}

INSTANTIATE_TEST_SUITE_P(Copies, CheckerAgreement, ::testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char* p = info.param.copy; *p; ++p) {
                                 if (!std::isalnum(static_cast<unsigned char>(*p))) {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
                                 upper = false;
                             }
                             return name;
                         });

}  // namespace
