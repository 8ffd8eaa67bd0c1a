// The level editor driven through the real game: Shift+E, picking from the
// palette, painting by dragging, the palette keys and saving a level file.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/editor.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

// The editor saves beside the layouts, outside the data folder; a level a
// developer saved there before the test is put back afterwards.
const fs::path kSaved = fs::path("../../../../gravenhull.data/levels/1.json");

class SavedLevelGuard {
public:
    SavedLevelGuard() {
        fs::create_directories(kSaved.parent_path());
        if (fs::exists(kSaved)) {
            backup_ = kSaved;
            backup_ += ".testbackup";
            fs::rename(kSaved, backup_);
        }
    }
    ~SavedLevelGuard() {
        std::error_code ec;
        fs::remove(kSaved, ec);
        if (!backup_.empty()) fs::rename(backup_, kSaved, ec);
    }

private:
    fs::path backup_;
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
        h.HoldKey(GLFW_KEY_LEFT_SHIFT);
        h.KeyHit(GLFW_KEY_E);
        h.ReleaseKey(GLFW_KEY_LEFT_SHIFT);
        h.RunUpdates(1);
        return h.State<EditMode>();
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
        {"page down scrolls a row", GLFW_KEY_PAGE_DOWN, 0, 5, 1, 5},
        {"page up at the top stays", GLFW_KEY_PAGE_UP, 0, 5, 0, 5},
        {"page up scrolls back", GLFW_KEY_PAGE_UP, 3, 5, 2, 5},
        {"end scrolls 18 rows", GLFW_KEY_END, 1, 5, 19, 5},
        {"home near the top clamps", GLFW_KEY_HOME, 4, 5, 0, 5},
        {"home far down scrolls 18 back", GLFW_KEY_HOME, 20, 5, 2, 5},
        {"equals adds a column", GLFW_KEY_EQUAL, 0, 5, 0, 6},
        {"minus removes a column", GLFW_KEY_MINUS, 0, 5, 0, 4},
        {"minus at one column stays", GLFW_KEY_MINUS, 0, 1, 0, 1},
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
    h.KeyHit(GLFW_KEY_S);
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
    h.KeyHit(GLFW_KEY_S);
    h.RunUpdates(1);
    EXPECT_EQ(ReadFile(kSaved), first);
    EXPECT_NE(h.State<EditMode>(), nullptr) << "saving leaves the screen as it is";
}

}  // namespace
