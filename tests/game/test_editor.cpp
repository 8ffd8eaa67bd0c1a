// The level editor driven through the real game: Shift+E, picking from the
// palette, painting by dragging, the palette keys, saving a level file and
// keeping the level a save replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/editor.h"
#include "harness.h"
#include "levels_lock.h"
#include "host/keycodes.h"

namespace {

namespace fs = std::filesystem;

// The editor saves beside the layouts, outside the data folder; a level a
// developer saved there before the test, and the numbered copies of earlier
// levels, are moved into a folder of their own and put back afterwards.
const fs::path kSaved = fs::path("../../../../gravenhull.data/levels/1.json");

/// 1.json and its numbered copies 1.json.1, 1.json.2, ... in [folder].
std::vector<fs::path> SavedLevels(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name == "1.json" || name.rfind("1.json.", 0) == 0) found.push_back(entry.path());
    }
    return found;
}

class SavedLevelGuard {
public:
    SavedLevelGuard() : lock_(kSaved.parent_path()) {
        fs::path folder = kSaved.parent_path();
        aside_ = folder / ("editor-test-" + std::to_string(::getpid()));
        fs::create_directories(aside_);
        for (const auto& path : SavedLevels(folder)) fs::rename(path, aside_ / path.filename());
    }
    ~SavedLevelGuard() {
        std::error_code ec;
        fs::path folder = kSaved.parent_path();
        for (const auto& path : SavedLevels(folder)) fs::remove(path, ec);
        for (const auto& path : SavedLevels(aside_)) fs::rename(path, folder / path.filename(), ec);
        fs::remove(aside_, ec);
    }

private:
    // Held from before the move aside until everything is put back.
    SavedLevelsLock lock_;
    fs::path aside_;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EditorTest : public GameTest {
protected:
    EditMode* OpenEditor() {
        h.RunUpdates(2);
        h.HoldKey(KEY_LSHIFT);
        h.KeyHit(KEY_E);
        h.ReleaseKey(KEY_LSHIFT);
        h.RunUpdates(1);
        return h.State<EditMode>();
    }
    /// Paints cell ([cx], [cy]) with the tile value picked at palette pixel ([px], [py]).
    void PaintCell(int px, int py, int cx, int cy) {
        PressAt(px, py);
        PressAt(cx * 32 + 5, cy * 32 + 5);
    }
    /// Presses S and returns what the save printed.
    std::string SaveAndRead() {
        testing::internal::CaptureStdout();
        h.KeyHit(KEY_S);
        h.RunUpdates(1);
        return testing::internal::GetCapturedStdout();
    }
    /// Holds the left button at ([x], [y]) for one update, then lets go.
    void PressAt(int x, int y) {
        h.MoveMouse(x, y);
        h.Press();
        h.RunUpdates(1);
        h.Release();
        h.RunUpdates(1);
    }
};

TEST_F(EditorTest, ShiftEOpensTheEditorOnItsLayout) {
    EditMode* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->level->name, String("vovizevoriza"));
    EXPECT_EQ(editor->level->width, 20);
    EXPECT_EQ(editor->level->height, 15);
    EXPECT_EQ(EditMode::PaletteLeft(), 640);
    h.MoveMouse(100, 70);
    h.RunUpdates(1);
    h.Capture("editor.png");
}

TEST_F(EditorTest, PressOnThePalettePicksATileWithoutPainting) {
    EditMode* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // Row 40 / 32 = 1, column (650 - 640) / 32 = 0: value 1 * 5 + 0 + 1.
    PressAt(650, 40);
    EXPECT_EQ(selectedTile, 6);
    // Column (709 - 640) / 32 = 2 in row 0: value 3.
    PressAt(709, 5);
    EXPECT_EQ(selectedTile, 3);
}

TEST_F(EditorTest, DraggingPaintsEveryCellCrossedOnLayerZero) {
    EditMode* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    PressAt(709, 5);  // value 3
    ASSERT_EQ(selectedTile, 3);
    h.MoveMouse(2 * 32 + 5, 4 * 32 + 5);
    h.Press();
    h.RunUpdates(1);
    for (int cx = 3; cx <= 5; ++cx) {
        h.MoveMouse(cx * 32 + 5, 4 * 32 + 5);
        h.RunUpdates(1);
    }
    h.Release();
    h.MoveMouse(7 * 32 + 5, 4 * 32 + 5);
    h.RunUpdates(1);
    TileEditorLevel* level = editor->level;
    for (int cx = 2; cx <= 5; ++cx) EXPECT_EQ(level->GetTile(0, cx, 4), 3) << "cell " << cx;
    EXPECT_NE(level->GetTile(0, 7, 4), 3) << "painted after the release";
    h.Capture("editor_painted.png");
}

TEST_F(EditorTest, ErasingClearsLayerZeroOnly) {
    EditMode* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    TileEditorLevel* level = editor->level;
    std::string cells0, cells1;
    for (int i = 0; i < 300; ++i) {
        cells0 += (i ? "," : "") + std::string("4");
        cells1 += (i ? "," : "") + std::string("7");
    }
    std::string text = "{\"width\":20,\"height\":15,\"tileset\":\"tiles.png\",\"layers\":{\"0\":\"" + cells0 +
                       "\",\"1\":\"" + cells1 + "\"}}";
    ASSERT_TRUE(level->ReadLayout(String(text.c_str()), String("two layers")));
    selectedTile = 0;
    h.MoveMouse(5 * 32 + 5, 6 * 32 + 5);
    h.Press();
    h.RunUpdates(1);
    h.Release();
    h.RunUpdates(1);
    EXPECT_EQ(level->GetTile(0, 5, 6), 0);
    EXPECT_EQ(level->GetTile(1, 5, 6), 7);
    EXPECT_EQ(level->GetTile(0, 6, 6), 4);
}

struct PaletteKeyCase {
    const char* name;
    int key;
    Int scrollBefore, columnsBefore;
    Int scrollAfter, columnsAfter;
};

TEST_F(EditorTest, PaletteKeysAndTheirLimits) {
    ASSERT_NE(OpenEditor(), nullptr);
    const PaletteKeyCase cases[] = {
        {"page down scrolls a row", KEY_PAGEDOWN, 0, 5, 1, 5},
        {"page up at the top stays", KEY_PAGEUP, 0, 5, 0, 5},
        {"page up scrolls back", KEY_PAGEUP, 3, 5, 2, 5},
        {"end scrolls 18 rows", KEY_END, 1, 5, 19, 5},
        {"home near the top clamps", KEY_HOME, 4, 5, 0, 5},
        {"home far down scrolls 18 back", KEY_HOME, 20, 5, 2, 5},
        {"equals adds a column", KEY_EQUALS, 0, 5, 0, 6},
        {"minus removes a column", KEY_MINUS, 0, 5, 0, 4},
        {"minus at one column stays", KEY_MINUS, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        paletteScroll = c.scrollBefore;
        paletteColumns = c.columnsBefore;
        h.KeyHit(c.key);
        EXPECT_EQ(paletteScroll, c.scrollAfter) << c.name;
        EXPECT_EQ(paletteColumns, c.columnsAfter) << c.name;
    }
    paletteScroll = 0;
    paletteColumns = 5;
}

TEST_F(EditorTest, SWritesTheLevelFileThatLoadsBackTheSameCells) {
    SavedLevelGuard guard;
    EditMode* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    PressAt(709, 5);  // value 3
    h.MoveMouse(32 + 5, 32 + 5);
    h.Press();
    h.RunUpdates(1);
    h.Release();
    h.RunUpdates(1);
    h.KeyHit(KEY_S);
    h.RunUpdates(1);
    ASSERT_TRUE(fs::exists(kSaved));
    std::string first = ReadFile(kSaved);

    // Compact text with the keys in order.
    const char* keys[] = {"\"height\":15", "\"layers\":{", "\"name\":\"vovizevoriza\"", "\"tileheight\":32",
                          "\"tileset\":\"tiles.png\"", "\"tilewidth\":32", "\"width\":20}"};
    size_t at = 0;
    for (const char* key : keys) {
        size_t found = first.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in " << first;
        at = found;
    }
    EXPECT_EQ(first.front(), '{');
    EXPECT_EQ(first.find(' '), std::string::npos);
    EXPECT_EQ(first.find('\n'), std::string::npos);

    Global<TileEditorLevel*> loaded = new TileEditorLevel();
    ASSERT_TRUE(loaded->ReadLayout(String(first.c_str()), String("1.json")));
    TileEditorLevel* level = editor->level;
    for (Int y = 0; y < 15; ++y)
        for (Int x = 0; x < 20; ++x) ASSERT_EQ(loaded->GetTile(0, x, y), level->GetTile(0, x, y)) << x << "," << y;
    EXPECT_EQ(loaded->GetTile(0, 1, 1), 3);

    // Saving again writes the same file again.
    h.KeyHit(KEY_S);
    h.RunUpdates(1);
    EXPECT_EQ(ReadFile(kSaved), first);
    EXPECT_NE(h.State<EditMode>(), nullptr) << "saving leaves the screen as it is";
}

TEST_F(EditorTest, SavingOverEarlierWorkKeepsItUnderNumberedNames) {
    SavedLevelGuard guard;
    // A level the player saved in an earlier session.
    {
        std::ofstream earlier(kSaved, std::ios::binary);
        earlier << "{\"earlier\":1}";
    }
    ASSERT_NE(OpenEditor(), nullptr);
    PaintCell(709, 5, 1, 1);  // value 3 at 1x1
    std::string said = SaveAndRead();
    std::string first = ReadFile(kSaved);
    EXPECT_EQ(ReadFile(fs::path(kSaved) += ".1"), "{\"earlier\":1}");
    EXPECT_NE(said.find("The level previously in ../../../../gravenhull.data/levels/1.json is kept as "
                        "../../../../gravenhull.data/levels/1.json.1\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // A second painting: the first one moves to the next free number.
    PaintCell(650, 40, 2, 1);  // value 6 at 2x1
    SaveAndRead();
    std::string second = ReadFile(kSaved);
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadFile(fs::path(kSaved) += ".2"), first);
    EXPECT_EQ(ReadFile(fs::path(kSaved) += ".1"), "{\"earlier\":1}") << "a backup was overwritten";

    // Both paintings are whole levels.
    for (const auto& [text, cell2] : {std::pair{first, 0}, std::pair{second, 6}}) {
        Global<TileEditorLevel*> loaded = new TileEditorLevel();
        ASSERT_TRUE(loaded->ReadLayout(String(text.c_str()), String("saved")));
        EXPECT_EQ(loaded->GetTile(0, 1, 1), 3);
        if (cell2) EXPECT_EQ(loaded->GetTile(0, 2, 1), cell2);
        else EXPECT_NE(loaded->GetTile(0, 2, 1), 6);
    }

    // Saving the same painting again keeps nothing new and says nothing.
    said = SaveAndRead();
    EXPECT_EQ(said, "");
    EXPECT_EQ(ReadFile(kSaved), second);
    EXPECT_FALSE(fs::exists(fs::path(kSaved) += ".3"));
    EXPECT_EQ(SavedLevels(kSaved.parent_path()).size(), 3u);
}

// The backup rule on its own, in a scratch folder: when a copy is made, which
// name it takes, and that a save is held back when the copy cannot be made.
class LevelBackup : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("level-backup-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    /// KeepPreviousLevel on [path] with [text]; its answer and what it printed.
    std::pair<bool, std::string> Keep(const fs::path& path, const std::string& text) {
        testing::internal::CaptureStdout();
        bool ok = KeepPreviousLevel(String(path.string().c_str()), String(text.c_str()));
        return {ok, testing::internal::GetCapturedStdout()};
    }
    fs::path folder;
};

TEST_F(LevelBackup, CopiesOnlyADifferentLevelToTheFirstFreeNumber) {
    fs::path level = folder / "1.json";
    // Nothing there yet: nothing to keep, nothing said.
    EXPECT_EQ(Keep(level, "{}"), std::make_pair(true, std::string()));
    EXPECT_EQ(SavedLevels(folder).size(), 0u);

    // The same text (also with a byte order mark, which reads as the same text).
    Write(level, "{\"a\":1}");
    EXPECT_EQ(Keep(level, "{\"a\":1}"), std::make_pair(true, std::string()));
    Write(level, "\xEF\xBB\xBF{\"a\":1}");
    EXPECT_EQ(Keep(level, "{\"a\":1}").second, "");
    EXPECT_EQ(SavedLevels(folder).size(), 1u);

    // Numbers already taken, by a file or a folder, are skipped and left alone.
    Write(fs::path(level) += ".1", "older");
    fs::create_directory(fs::path(level) += ".2");
    auto [ok, said] = Keep(level, "{\"b\":2}");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFile(fs::path(level) += ".3"), "\xEF\xBB\xBF{\"a\":1}") << "copied byte for byte";
    EXPECT_EQ(ReadFile(fs::path(level) += ".1"), "older");
    EXPECT_EQ(said, "The level previously in " + level.string() + " is kept as " + level.string() + ".3\n");
    EXPECT_EQ(ReadFile(level), "\xEF\xBB\xBF{\"a\":1}") << "the level itself is left to the save";
}

TEST_F(LevelBackup, HoldsTheSaveBackWhenNoCopyCanBeMade) {
    // A name so long that adding ".1" exceeds what the file system allows.
    fs::path level = folder / (std::string(250, 'x') + ".json");
    Write(level, "{\"mine\":1}");
    ASSERT_TRUE(fs::exists(level));
    auto [ok, said] = Keep(level, "{}");
    EXPECT_FALSE(ok);
    EXPECT_NE(said.find("Level not saved: the level in " + level.string() + " could not be kept as "),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadFile(level), "{\"mine\":1}");
}

}  // namespace
