// Broken mods through the real game: one row per broken file of every kind
// (tables, fonts, mission scripts, layouts, pictures, a full disk under the
// editor's save), each started from a data folder that is the shipped one
// but for that file, taken to the screen that uses it, and checked for the
// lines it must print, each once however many frames drew the file, and for
// a game that is still running. The suite runs in the sanitizer build too,
// where any undefined arithmetic on the data stops the process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/editor.h"
#include "game/gravenhull.h"
#include "game/menus.h"
#include "host/keycodes.h"
#include "tests/game/bot.h"
#include "tests/game/levels_lock.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(GRAVENHULL_SOURCE_DIR) / "data";
const fs::path kLayouts = fs::path(GRAVENHULL_SOURCE_DIR) / "gravenhull.data" / "layouts";
const fs::path kSavedLevel = fs::path(GRAVENHULL_SOURCE_DIR) / "gravenhull.data" / "levels" / "1.json";

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

/// [text] with its first [from] replaced by [to]; fails the test when absent.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

/// Where a row takes the game after the start.
enum class Screen { Menu, Arcade, Mission, EditorSave };

struct Row {
    const char* name;
    /// The file replaced, under the data folder; "layouts/mods.json" stands for
    /// a layout written beside the shipped ones for mission 1 to open.
    const char* file;
    /// The broken text, made from the shipped one ("" when there is none).
    std::function<std::string(const std::string&)> broken;
    Screen screen;
    /// Lines standard output must hold, each once, one per line of this
    /// text; "" when nothing needs saying.
    const char* expected;
};

/// Test listings show a row by its name.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

/// A PNG of [width] x [height] grey pixels.
std::string Png(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 160);
    std::string png;
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<char*>(data), size);
    };
    stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

/// A 20 x 15 layer 0 with the cells [set] (column, row, value) and zeros elsewhere.
std::string Cells(std::initializer_list<std::array<int, 3>> set) {
    std::vector<int> cells(20 * 15, 0);
    for (const auto& c : set) cells[c[0] * 15 + c[1]] = c[2];
    std::string out;
    for (int v : cells) out += std::to_string(v) + ",";
    return out;
}

/// A mission that opens layout [layout] and spawns one enemy.
std::string MissionOnLayout(const std::string& layout) {
    return "[cutscene]\nlayout " + layout + "\nspawn raiden 10x7 pilot=emi\n[wave]\nspawn viking 3x3\n";
}

const Row kRows[] = {
    // Tables
    {"VehicleArmourHuge", "vehicles.csv",
     [](const std::string& t) { return Replaced(t, "4,viking,Viking,axis,4,7,", "4,viking,Viking,axis,4,1e30,"); },
     Screen::Arcade, "vehicles.csv line 6: armour '1e30' is out of range; read as 10000"},
    {"VehicleNameTwice", "vehicles.csv",
     [](const std::string& t) { return t + "31,viking,Viking Two,axis,4,7,2,3,6,gh-melee,Flak Gun,Iron Claw\n"; },
     Screen::Arcade, "name 'viking' repeats line 6; this row replaces it"},
    {"VehicleIdBeyondTheSheet", "vehicles.csv",
     [](const std::string& t) { return Replaced(t, "4,viking,", "40,viking,"); }, Screen::Arcade,
     "vehicles.csv line 6: id 40 has no picture in images/vehicleicons.png"},
    {"WaveVehiclesMissing", "vehicles.csv",
     [](const std::string& t) {
         std::string out = t;
         for (const char* name : {",viking,", ",valkyrie,", ",maus,", ",blitz,", ",stuka,"})
             out = Replaced(out, name, std::string(name).insert(std::string(name).size() - 1, "x"));
         return out;
     },
     Screen::Arcade, "Cannot find vehicle:"},
    {"PilotNameTwice", "pilots.csv", [](const std::string& t) { return t + "23,emi,Emi Again,1,1,1\n"; },
     Screen::Arcade, "name 'emi' repeats line 6; this row replaces it"},
    {"PilotIdBeyondTheSheet", "pilots.csv", [](const std::string& t) { return Replaced(t, "4,emi,", "99,emi,"); },
     Screen::Arcade, "pilots.csv line 6: id 99 has no picture in images/pilots.png"},
    // Fonts
    {"GlyphYOffsetHuge", "images/normalfont.txt",
     [](const std::string& t) { return Replaced(t, "65,109,19,12,13,-1,1,10,", "65,109,19,12,13,-1,2147483647,10,"); },
     Screen::Menu, "images/normalfont.txt line 35: yoffset 2147483647 is out of range; read as 1024"},
    {"GlyphXAdvanceHuge", "images/normalfont.txt",
     [](const std::string& t) { return Replaced(t, "65,109,19,12,13,-1,1,10,", "65,109,19,12,13,-1,1,2147483647,"); },
     Screen::Arcade, "images/normalfont.txt line 35: xadvance 2147483647 is out of range; read as 1024"},
    {"KerningHuge", "images/normalfont.txt",
     [](const std::string& t) { return Replaced(t, "\n65,84,-1", "\n65,84,2147483647"); }, Screen::Arcade,
     "images/normalfont.txt line 103: kerning amount 2147483647 is out of range; read as 1024"},
    {"FontDescriptionEmpty", "images/normalfont.txt", [](const std::string&) { return std::string(); },
     Screen::Menu, "images/normalfont.txt has no glyph rows; text in this font is not drawn"},
    {"GlyphRowsBroken", "images/normalfont.txt",
     [](const std::string& t) {
         std::string out = Replaced(t, "\n65,109,19,12,13,-1,1,10,", "\n321,109,19,12,13,-1,1,10,");
         out = Replaced(out, "\n66,122,19,12,13,-1,1,10,0,15", "\n66,122,19,12");
         return Replaced(out, "\n67,135,19,11,14,-1,1,9,0,15", "\n67,135,19,11,14,-1,1,");
     },
     Screen::Menu,
     "images/normalfont.txt line 35: glyph id 321 is outside the glyph table (0-255); the row is skipped\n"
     "images/normalfont.txt line 36: 4 values, neither a glyph row (8 or more) nor a kerning pair (3); "
     "the line is skipped\n"
     "images/normalfont.txt line 37: glyph 67 xadvance '' is not a whole number; read as 0"},
    {"FontLineOfAMegabyte", "images/normalfont.txt",
     [](const std::string& t) { return t + std::string(1 << 20, 'W') + "\n"; }, Screen::Menu,
     "images/normalfont.txt line 188: 1 value, neither a glyph row (8 or more) nor a kerning pair (3); "
     "the line is skipped"},
    {"BuiltInFontCellsOfZeroPixels", "vell_font.png", [](const std::string&) { return Png(90, 16); },
     Screen::Menu,
     "vell_font.png: is 90 pixels wide: 96 glyph cells of 0 pixels, too narrow for a glyph between its two "
     "padding columns; the built-in text is not drawn"},
    // Mission scripts
    {"SpawnAtTheIntLimits", "missions/1.txt",
     [](const std::string&) {
         return std::string("[cutscene]\nlayout station\nspawn raiden -2147483648x-2147483648 pilot=emi\n"
                            "[wave]\nspawn viking 2147483647x7\n");
     },
     Screen::Mission, "missions/1.txt line 3: spawn cell -2147483648x-2147483648 lies outside the 20 x 15 field"},
    {"MissionCommandsMalformed", "missions/1.txt",
     [](const std::string&) {
         return std::string(
             "' Broken on purpose\n"
             "stray words\n"
             "[cutscene]\n"
             "layout station\n"
             "spwan raiden 10x7\n"
             "spawn raiden\n"
             "spawn raiden tenx7 pilot=\n"
             "spawn oni 11x8 escrot\n"
             "background\n"
             "emi: Still here.\n"
             "[wave2]\n"
             "[wave]\n"
             "spawn viking 3x3\n");
     },
     Screen::Mission,
     "missions/1.txt line 2: command before the first section header; it is ignored\n"
     "missions/1.txt line 5: unknown command 'spwan'; the line is ignored\n"
     "missions/1.txt line 6: spawn needs a vehicle and a cell such as 10x7; the line is ignored\n"
     "missions/1.txt line 7: spawn cell 'tenx7' is not two whole numbers; read as 0x7\n"
     "missions/1.txt line 7: pilot needs a name, as in pilot=emi; the unit flies with its side's anonymous pilot\n"
     "missions/1.txt line 8: unknown spawn option 'escrot' (pilot=NAME, escort); it is ignored\n"
     "missions/1.txt line 9: background needs a picture name, or clear; the line is ignored\n"
     "missions/1.txt line 11: unknown section 'wave2' (cutscene, wave, win, lose); the lines after it go where "
     "the lines before it went"},
    {"DialogueLine64KiB", "missions/1.txt",
     [](const std::string&) {
         std::string words;
         while (words.size() < (64u << 10)) words += "modders write long lines ";
         return "[cutscene]\nlayout station\nemi: " + words + "\n[wave]\nspawn viking 3x3\n";
     },
     Screen::Mission, ""},
    // Layouts
    {"LayoutEmpty", "layouts/mods.json", [](const std::string&) { return std::string(); }, Screen::Mission,
     "gravenhull.data/layouts/modsLayoutEmpty.json' is empty; using a blank level"},
    {"LayoutSmallerThanTheField", "layouts/mods.json",
     [](const std::string&) {
         std::string cells;
         for (int i = 0; i < 10 * 5; ++i) cells += i ? ",0" : "0";
         return R"({"width":10,"height":5,"layers":{"0":")" + cells + R"("}})";
     },
     Screen::Mission, "gravenhull.data/layouts/modsLayoutSmallerThanTheField.json' is 10 x 5, smaller than the 20 x 15 battlefield"},
    {"LayoutCellsBeyondTheTileset", "layouts/mods.json",
     [](const std::string&) {
         return R"({"width":20,"height":15,"layers":{"0":")" + Cells({{3, 4, 40}, {5, 5, -3}}) + R"("}})";
     },
     Screen::Mission,
     "gravenhull.data/layouts/modsLayoutCellsBeyondTheTileset.json': layer 0 cell (3, 4) holds 40, but "
     "tilesets/tiles.png has tiles 1 to 32 (0 is empty); the 2 such cells are drawn empty"},
    {"LayoutTilesOfOnePixel", "layouts/mods.json",
     [](const std::string&) {
         return R"({"width":20,"height":15,"tilewidth":1,"tileheight":1,"layers":{"0":")" + Cells({}) + R"("}})";
     },
     Screen::Mission,
     "gravenhull.data/layouts/modsLayoutTilesOfOnePixel.json': tiles of 1 x 1 pixels, but the battle's cells are "
     "32 x 32; the map is drawn with its own tiles and the mouse finds cells by their size, so clicks land on the "
     "wrong cells"},
    // Pictures
    {"SidebarTruncated", "images/sidebar.png", [](const std::string& t) { return t.substr(0, 100); },
     Screen::Arcade, "Cannot decode image 'zolvan://data/images/sidebar.png'"},
    // A full disk under the editor's save
    {"EditorSaveOnAFullDisk", "", nullptr, Screen::EditorSave,
     "gravenhull.data/levels/1.json failed: the disk is full or the write was cut short; the old file is kept"},
};

/// A data folder that links every shipped file but [file] (a name or
/// folder/name), whose folder is a real one so that writing it changes
/// nothing shipped. Four folders down from the checkout, as the staged
/// folder is, so the layouts resolve as in the game.
fs::path MakeRunFolder(const std::string& name, const std::string& file) {
    fs::path run = fs::path(GRAVENHULL_BINARY_DIR) / "run" / "game" / ("mods-" + name);
    fs::remove_all(run);
    fs::create_directories(run / "data");
    std::string folder = file.find('/') == std::string::npos ? "" : file.substr(0, file.find('/'));
    for (const auto& entry : fs::directory_iterator(kData)) {
        std::string top = entry.path().filename().string();
        if (top == file) continue;
        if (top != folder) {
            fs::create_directory_symlink(entry.path(), run / "data" / top);
            continue;
        }
        fs::create_directories(run / "data" / top);
        for (const auto& inner : fs::directory_iterator(entry.path()))
            if (folder + "/" + inner.path().filename().string() != file)
                fs::create_symlink(inner.path(), run / "data" / top / inner.path().filename());
    }
    return run;
}

class BrokenMods : public ::testing::TestWithParam<Row> {
protected:
    void TearDown() override {
        std::error_code ec;
        if (!layout_.empty()) fs::remove(layout_, ec);
        if (!saved_.empty()) fs::remove(saved_, ec);
        for (const fs::path& backup : backups_) fs::remove(backup, ec);
    }
    /// Held by a row that saves, until its files are removed.
    std::optional<SavedLevelsLock> levelsLock_;
    /// Written into the real layouts folder and removed on every exit.
    fs::path layout_;
    fs::path saved_;
    std::vector<fs::path> backups_;
};

/// Runs the editor's save with files limited to [limit] bytes, as a full
/// disk would cut the write short; the limit is lifted before returning.
void SaveWithFilesLimitedTo(Harness& h, rlim_t limit) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Past the limit the kernel sends SIGXFSZ, which would end the process;
    // ignored, the write fails with EFBIG instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    h.KeyHit(KEY_S);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

TEST_P(BrokenMods, NamedOnStandardOutputAndTheGameGoesOn) {
    const Row& row = GetParam();
    std::string file = row.file;
    Bool onLayout = file == "layouts/mods.json";
    fs::path run = MakeRunFolder(row.name, onLayout ? "missions/1.txt" : file);
    if (onLayout) {
        // Rows run side by side: each has a layout of its own.
        std::string layout = std::string("mods") + row.name;
        layout_ = kLayouts / (layout + ".json");
        Write(layout_, row.broken(""));
        Write(run / "data" / "missions" / "1.txt", MissionOnLayout(layout));
    } else if (!file.empty()) {
        Write(run / "data" / file, row.broken(Read(kData / file)));
    }
    fs::current_path(run);

    // The old level is what a failed save must leave in place.
    std::string oldLevel = "{\"name\":\"kept\"}";
    if (row.screen == Screen::EditorSave) {
        levelsLock_.emplace(kSavedLevel.parent_path());
        if (fs::exists(kSavedLevel)) GTEST_SKIP() << kSavedLevel << " exists; the test will not overwrite it";
        Write(kSavedLevel, oldLevel);
        saved_ = kSavedLevel;
    }

    Harness h;
    BattleDriver d(h);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(h.Start());
    std::string out;
    switch (row.screen) {
    case Screen::Menu:
        h.RunUpdates(30);
        break;
    case Screen::Arcade:
        d.ShortcutArcade();
        EXPECT_NE(d.Battle(), nullptr);
        h.RunUpdates(120);
        break;
    case Screen::Mission:
        h.RunUntil([] { return fadeFrame >= 2 * kFadeUpdates; }, 200);
        h.Click(kLevelGridLeft + kLevelCellWidth / 2, kLevelGridTop + kLevelCellHeight / 2);
        EXPECT_NE(d.Battle(), nullptr);
        for (int i = 0; i < 4; ++i) {
            h.RunUpdates(30);
            d.Click(400, 300);  // pages away
        }
        break;
    case Screen::EditorSave: {
        h.RunUpdates(2);
        h.HoldKey(KEY_LSHIFT);
        h.KeyHit(KEY_E);
        h.ReleaseKey(KEY_LSHIFT);
        h.RunUpdates(1);
        ASSERT_NE(h.State<EditMode>(), nullptr);
        out = testing::internal::GetCapturedStdout();
        // A fresh capture file, so the line itself lies within the limit.
        testing::internal::CaptureStdout();
        SaveWithFilesLimitedTo(h, 256);
        h.RunUpdates(10);
        EXPECT_EQ(Read(kSavedLevel), oldLevel) << "the old file is kept";
        for (const auto& entry : fs::directory_iterator(kSavedLevel.parent_path())) {
            std::string name = entry.path().filename().string();
            // A numbered copy of the old level is the save's own; a hidden
            // temporary file is what a failed write must not leave.
            if (name.rfind("1.json.", 0) == 0) {
                backups_.push_back(entry.path());
            } else {
                EXPECT_EQ(entry.path(), kSavedLevel) << "a temporary file was left behind";
            }
        }
        break;
    }
    }
    EXPECT_TRUE(h.Running()) << "the game should still be running";
    out += testing::internal::GetCapturedStdout();
    // Named once each, however many frames drew what they name.
    std::vector<std::string> printed;
    std::istringstream outLines(out);
    for (std::string line; std::getline(outLines, line);) printed.push_back(line);
    std::istringstream expected(row.expected);
    for (std::string want; std::getline(expected, want);) {
        auto named = std::find_if(printed.begin(), printed.end(),
                                  [&](const std::string& line) { return line.find(want) != std::string::npos; });
        if (named == printed.end()) {
            ADD_FAILURE() << want << "\nnot in:\n" << out;
            continue;
        }
        EXPECT_EQ(std::count(printed.begin(), printed.end(), *named), 1) << *named << " printed again";
    }
    // No broken file floods the output, however long its lines.
    EXPECT_LT(out.size(), 64u << 10);
    // A row the battle asks for every update is named once.
    std::istringstream lines(out);
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Cannot find", 0) != 0) continue;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), line), 0) << line << " printed again";
        seen.push_back(line);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenMods, ::testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
