// Level files: reading the layout text with its defaults, hand-edited files
// that are wrong in every way the loader must survive, cells and collisions,
// pixel-to-cell conversion, the written form and a save-then-load round trip
// through the real folders.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/level.h"
#include "host/native_files.h"

namespace {

/// A level read from [text]; what was printed goes to [printed].
TileEditorLevel* ReadLevel(const std::string& text, std::string* printed = nullptr) {
    TileEditorLevel* level = new TileEditorLevel();
    // The loader reports problems by printing, so stdout is captured around ReadLayout and handed
    // back only when [printed] is given. The name "test.json" is the one that appears in the
    // printed messages.
    testing::internal::CaptureStdout();
    level->ReadLayout(String(text.c_str()), String("test.json"));
    std::string log = testing::internal::GetCapturedStdout();
    if (printed) *printed = log;
    return level;
}

/// Layer [layer] as rows of cells, for compact expectations: "1 2 | 3 4".
std::string Cells(TileEditorLevel* level, Int layer) {
    // Rows are joined by "| " and each cell is followed by a space. For width 2 and height 3 this
    // gives three groups of two, such as "1 4 | 2 5 | 3 6 ".
    std::string out;
    for (Int y = 0; y < level->height; ++y) {
        if (y) out += "| ";
        for (Int x = 0; x < level->width; ++x) out += std::to_string(level->GetTile(layer, x, y)) + " ";
    }
    return out;
}

std::string LayerNumbers(TileEditorLevel* level) {
    std::string out;
    // Keys come out in the container's own order. The tests expect ascending numbers ("-3 0 1 2
    // "), whatever order the file used.
    for (auto* node : *level->layers) out += std::to_string(node->key) + " ";
    return out;
}

TEST(TileEditorLevel, NewLevelDefaults) {
    // A level built without reading any file is 20 x 15 with no layers and an empty name. These
    // constructor values differ from the file defaults checked in the next test.
    Global<TileEditorLevel*> level = new TileEditorLevel();
    EXPECT_EQ(level->width, 20);
    EXPECT_EQ(level->height, 15);
    EXPECT_EQ(level->tileset.ToUtf8(), "tiles.png");
    EXPECT_EQ(level->tileWidth, 32);
    EXPECT_EQ(level->tileHeight, 32);
    EXPECT_EQ(level->tileCount, 0);
    EXPECT_TRUE(level->layers->IsEmpty());
    EXPECT_EQ(level->name.Length(), 0);
}

TEST(TileEditorLevel, FileDefaultsApplyToMissingKeys) {
    std::string printed;
    // The file is well formed, so nothing is printed. Every missing key takes its file default: 32
    // x 32 cells and the name "newlevel".
    Global<TileEditorLevel*> level = ReadLevel("{\"layers\":{\"0\":\"\"}}", &printed);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(level->name.ToUtf8(), "newlevel");
    EXPECT_EQ(level->width, 32);
    EXPECT_EQ(level->height, 32);
    EXPECT_EQ(level->tileset.ToUtf8(), "tiles.png");
    EXPECT_EQ(level->tileWidth, 32);
    EXPECT_EQ(level->tileHeight, 32);
    EXPECT_EQ(LayerNumbers(level), "0 ");
    for (Int x = 0; x < 32; ++x)
        for (Int y = 0; y < 32; ++y) ASSERT_EQ(level->GetTile(0, x, y), 0);
}

TEST(TileEditorLevel, LayerStringsFillColumnByColumn) {
    struct { const char* layer; const char* cells; } cases[] = {
        {"1,2,3,4,5,6,", "1 4 | 2 5 | 3 6 "},  // columns first
        {"5,0,0,0,0,0,", "5 0 | 0 0 | 0 0 "},
        {"7,8,", "7 0 | 8 0 | 0 0 "},           // too few: the rest stay 0
        {"1,2,3,4,5,6,7,8,9,", "1 4 | 2 5 | 3 6 "},  // too many: ignored
        {"1,2,3,4,5,6", "1 4 | 2 5 | 3 6 "},    // no final comma
        {"", "0 0 | 0 0 | 0 0 "},
        {" 4,x,-2,3abc,,99999999999,", "4 3 | 0 0 | -2 2147483647 "},  // read as atoi reads
        {"1;2;3,4", "1 0 | 4 0 | 0 0 "},
    };
    for (auto& c : cases) {
        // Values fill the grid column by column: entry i goes to x = i / height, y = i % height.
        // With height 3, "1,2,3,4,5,6," puts 1,2,3 down column 0 and 4,5,6 down column 1, and
        // Cells prints rows as "1 4 | 2 5 | 3 6 ". In the atoi case the entries read 4, 0, -2, 3,
        // 0 and the largest Int. In "1;2;3,4" only commas split, so "1;2;3" reads as 1.
        std::string text = std::string("{\"width\":2,\"height\":3,\"layers\":{\"0\":\"") + c.layer + "\"}}";
        Global<TileEditorLevel*> level = ReadLevel(text);
        EXPECT_EQ(Cells(level, 0), c.cells) << c.layer;
    }
}

TEST(TileEditorLevel, LayerNamesAreReadAsNumbers) {
    Global<TileEditorLevel*> level = ReadLevel(
        "{\"width\":1,\"height\":1,\"layers\":{\"2\":\"20,\",\"1\":\"10,\",\"01\":\"11,\",\"x\":\"5,\",\"-3\":\"3,\"}}");
    // "01" and "1" are both layer 1; "1" comes later in name order and wins.
    // "x" is not a number and becomes layer 0.
    EXPECT_EQ(LayerNumbers(level), "-3 0 1 2 ");
    EXPECT_EQ(level->GetTile(1, 0, 0), 10);
    EXPECT_EQ(level->GetTile(0, 0, 0), 5);
    EXPECT_EQ(level->GetTile(2, 0, 0), 20);
    // Negative layer numbers are kept as they are and hold their own cells.
    EXPECT_EQ(level->GetTile(-3, 0, 0), 3);
}

// One damaged file and what must come out of it: the sizes kept, the layer numbers in LayerNumbers
// form, and a fragment of the message.
struct BadFileCase {
    const char* text;
    Int width, height, tileWidth, tileHeight;
    const char* layers;   // layer numbers kept
    const char* printed;  // a fragment of what was printed ("" for nothing)
};

TEST(TileEditorLevel, BrokenFilesLoadAsFarAsTheyCanAndSaySo) {
    // An empty "layers" object keeps no layer at all (""), while a missing or non-object "layers"
    // gives a blank layer 0. Width 512 is kept where height 513 falls back. Each out-of-range size
    // falls back to 32 on its own, leaving the other sizes as read.
    const BadFileCase cases[] = {
        // Not an object at all: a blank 20 x 15 level.
        {"not json", 20, 15, 32, 32, "0 ", "Level file 'test.json' does not hold a JSON object; using a blank level"},
        {"[1,2,3]", 20, 15, 32, 32, "0 ", "does not hold a JSON object"},
        {"{\"width\":4,", 20, 15, 32, 32, "0 ", "Unknown JSON error."},
        {"\"layers\"", 20, 15, 32, 32, "0 ", "does not hold a JSON object"},
        // An object without usable layers: its sizes, one blank layer.
        {"{}", 32, 32, 32, 32, "0 ", "Level file 'test.json' has no \"layers\" object; using a blank layer 0"},
        {"{\"width\":3,\"height\":2,\"layers\":\"1,2,\"}", 3, 2, 32, 32, "0 ", "has no \"layers\" object"},
        {"{\"width\":3,\"height\":2,\"layers\":[\"1,2,\"]}", 3, 2, 32, 32, "0 ", "has no \"layers\" object"},
        // Sizes that would break allocation or division fall back.
        {"{\"width\":-3,\"height\":2,\"layers\":{\"0\":\"1,\"}}", 32, 2, 32, 32, "0 ",
         "Level file 'test.json': width -3 is out of range, using 32"},
        {"{\"width\":2,\"height\":100000000,\"layers\":{\"0\":\"1,\"}}", 2, 32, 32, 32, "0 ",
         "height 100000000 is out of range, using 32"},
        {"{\"width\":512,\"height\":513,\"layers\":{}}", 512, 32, 32, 32, "", "height 513 is out of range, using 32"},
        {"{\"width\":\"wide\",\"height\":2,\"layers\":{}}", 32, 2, 32, 32, "",
         "Unsupported conversion to Int for wide"},
        {"{\"width\":2,\"height\":2,\"tilewidth\":0,\"tileheight\":-8,\"layers\":{}}", 2, 2, 32, 32, "",
         "tilewidth 0 is out of range, using 32"},
        // Zero-sized maps are allowed: they simply have no cells.
        {"{\"width\":0,\"height\":5,\"layers\":{\"0\":\"1,2,\"}}", 0, 5, 32, 32, "0 ", ""},
        // Layer values that are not strings read through their text form.
        {"{\"width\":2,\"height\":1,\"layers\":{\"0\":7,\"1\":{\"a\":1},\"2\":null}}", 2, 1, 32, 32, "0 1 2 ", ""},
    };
    for (const BadFileCase& c : cases) {
        std::string printed;
        Global<TileEditorLevel*> level = ReadLevel(c.text, &printed);
        EXPECT_EQ(level->width, c.width) << c.text;
        EXPECT_EQ(level->height, c.height) << c.text;
        EXPECT_EQ(level->tileWidth, c.tileWidth) << c.text;
        EXPECT_EQ(level->tileHeight, c.tileHeight) << c.text;
        EXPECT_EQ(LayerNumbers(level), c.layers) << c.text;
        // An empty fragment demands that nothing at all was printed. Otherwise only a substring is
        // searched for, so messages may carry more text around it.
        if (*c.printed) EXPECT_NE(printed.find(c.printed), std::string::npos) << c.text << "\nprinted: " << printed;
        else EXPECT_EQ(printed, "") << c.text;
        // Whatever was read, every query stays inside the grid.
        for (Int x = -1; x <= level->width; ++x)
            for (Int y = -1; y <= level->height; ++y) level->GetTile(0, x, y);
        // The collision map has one column per cell of width, including zero-width levels and
        // levels whose width fell back.
        Array<Array<Bool>> blocked = level->GetCollisionMap();
        EXPECT_EQ(blocked.Length(), level->width);
    }
}

TEST(TileEditorLevel, LayerCountIsCapped) {
    std::string text = "{\"width\":1,\"height\":1,\"layers\":{";
    // Builds 100 one-cell layers named "0" to "99", each holding its own number as its only cell.
    for (int i = 0; i < 100; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":\"" + std::to_string(i) + ",\"";
    text += "}}";
    std::string printed;
    Global<TileEditorLevel*> level = ReadLevel(text, &printed);
    EXPECT_EQ(level->layers->Count(), kMaxLevelLayers);
    EXPECT_NE(printed.find("has more than " + std::to_string(kMaxLevelLayers) + " layers"), std::string::npos)
        << printed;
    // The first newline is the last character, so exactly one line was printed rather than one per
    // layer over the cap.
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "reported once: " << printed;
}

TEST(TileEditorLevel, TilesAndCollisions) {
    Global<TileEditorLevel*> level = ReadLevel(
        "{\"width\":3,\"height\":2,\"layers\":{\"0\":\"9,10,19,20,0,-4,\",\"1\":\"15,15,15,15,15,15,\"}}");
    Array<Array<Bool>> blocked = level->GetCollisionMap();
    ASSERT_EQ(blocked.Length(), 3);
    // Column 0 holds 9 and 10, column 1 holds 19 and 20, column 2 holds 0 and -4;
    // layer 1 is full of 15s and does not count.
    const bool expected[3][2] = {{false, true}, {true, false}, {false, false}};
    for (Int x = 0; x < 3; ++x) {
        ASSERT_EQ(blocked[x].Length(), 2);
        for (Int y = 0; y < 2; ++y) EXPECT_EQ(blocked[x][y], expected[x][y]) << x << "," << y;
    }

    // Reads one cell past each edge of the map, and a layer that does not exist; each of these
    // reads as 0.
    struct { Int layer, x, y, value; } reads[] = {
        {0, 0, 1, 10}, {0, 2, 1, -4}, {1, 2, 1, 15},
        {0, -1, 0, 0}, {0, 3, 0, 0}, {0, 0, -1, 0}, {0, 0, 2, 0}, {7, 0, 0, 0},
    };
    for (auto& r : reads) EXPECT_EQ(level->GetTile(r.layer, r.x, r.y), r.value) << r.layer << ":" << r.x << "," << r.y;

    // Cell (2,1) changes from -4, which is open, to 12, which the next checks show as blocked.
    level->SetTile(0, 2, 1, 12);
    level->SetTile(1, 0, 0, 3);
    EXPECT_EQ(level->GetTile(0, 2, 1), 12);
    EXPECT_TRUE(level->GetCollisionMap()[2][1]);
    EXPECT_EQ(level->GetTile(1, 0, 0), 3);
    // Outside the map or on a missing layer nothing happens, and no layer appears.
    for (auto& w : {std::array<Int, 3>{0, 3, 0}, {0, -1, 1}, {0, 0, 2}, {5, 0, 0}}) level->SetTile(w[0], w[1], w[2], 99);
    // SetTile on missing layer 5 created no layer.
    EXPECT_EQ(LayerNumbers(level), "0 1 ");
    // Only (2,1) changed: none of the 99s landed anywhere in the grid.
    EXPECT_EQ(Cells(level, 0), "9 19 0 | 10 20 12 ");
}

TEST(TileEditorLevel, PixelToTile) {
    // The cell is the pixel divided by the tile size, cut toward zero and held within Int limits.
    // So -31.9 / 32 gives 0 but -40 / 32 gives -1, 40 / 16 gives 2, 40 / 8 gives 5, and 1e30 gives
    // INT32_MAX.
    struct { Int tw, th; Float x, y; Int cx, cy; } cases[] = {
        {32, 32, 63.9f, 32.0f, 1, 1},
        {32, 32, 0.0f, 0.0f, 0, 0},
        {32, 32, -5.0f, -31.9f, 0, 0},     // less than a cell outside: still 0
        {32, 32, -32.0f, -40.0f, -1, -1},
        {32, 32, 639.0f, 479.0f, 19, 14},
        {16, 8, 40.0f, 40.0f, 2, 5},
        {32, 32, 1e30f, -1e30f, INT32_MAX, INT32_MIN},
    };
    for (auto& c : cases) {
        // A fresh level per case, so only the tile sizes differ between cases.
        Global<TileEditorLevel*> level = new TileEditorLevel();
        level->tileWidth = c.tw;
        level->tileHeight = c.th;
        Array<Int> cell = level->PixelToTile(c.x, c.y);
        ASSERT_EQ(cell.Length(), 2);
        EXPECT_EQ(cell[0], c.cx) << c.x;
        EXPECT_EQ(cell[1], c.cy) << c.y;
    }
}

TEST(TileEditorLevel, WrittenFormIsCompactWithKeysInOrder) {
    Global<TileEditorLevel*> level = ReadLevel(
        "{\"name\":\"duo\",\"width\":2,\"height\":2,\"tileset\":\"rock.png\",\"tilewidth\":16,\"tileheight\":24,"
        "\"layers\":{\"1\":\"0,0,0,3,\",\"0\":\"5,0,0,0,\"}}");
    // Keys are written in alphabetical order and layers in numeric order, whatever order they were
    // read in, with no whitespace between them. Cell strings stay in column order, each value
    // followed by a comma.
    EXPECT_EQ(level->ToJSONText().ToUtf8(),
              "{\"height\":2,\"layers\":{\"0\":\"5,0,0,0,\",\"1\":\"0,0,0,3,\"},\"name\":\"duo\","
              "\"tileheight\":24,\"tileset\":\"rock.png\",\"tilewidth\":16,\"width\":2}");
}

/// Where a folder the game names lies on this system (the program's or the
/// player's folder on Windows).
std::filesystem::path GameFolder(const std::string& name) {
    // u8path reads the resolved name as UTF-8, so folder names outside ASCII survive on every
    // system.
    return std::filesystem::u8path(native::Resolve(name));
}

/// Removes the file, and the folder when the test made it, on every exit.
struct ScratchFile {
    std::filesystem::path path;
    bool madeFolder = false;
    ScratchFile(const std::string& gameFolder, const std::string& file) {
        std::filesystem::path folder = GameFolder(gameFolder);
        // Whether the folder existed is noted before create_directories runs. This means the
        // destructor removes only a folder this test created.
        madeFolder = !std::filesystem::exists(folder);
        std::filesystem::create_directories(folder);
        path = folder / file;
    }
    ~ScratchFile() {
        // The error_code forms of remove never throw, so a destructor running after a failed test
        // cannot throw while the file or folder is already gone.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        // remove deletes a directory only when it is empty, so files added to the folder by others
        // keep it in place.
        if (madeFolder) std::filesystem::remove(path.parent_path(), ignored);
    }
};

std::string UniqueName(const char* stem) {
    // Joins the test run's random seed and the low 16 bits of a stack address. This makes a
    // scratch level name that is unlikely to match a shipped layout or the files of a concurrent
    // run.
    return std::string(stem) + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           std::to_string(reinterpret_cast<std::uintptr_t>(&stem) & 0xffff);
}

TEST(TileEditorLevel, SaveThenLoadGivesTheSameLevel) {
    std::string stem = UniqueName("roundtrip");
    // Both scratch files are made before anything can fail. Their destructors then remove them
    // even when an ASSERT ends the test early.
    ScratchFile saved(kLevelSaveFolder, stem + ".json");
    ScratchFile layout(kLevelLayoutFolder, stem + ".json");

    Global<TileEditorLevel*> level = ReadLevel(
        "{\"name\":\"Ridge \\\"7\\\"\",\"width\":5,\"height\":4,\"tileset\":\"tiles.png\",\"tilewidth\":32,"
        "\"tileheight\":32,\"layers\":{\"0\":\"\",\"3\":\"\"}}");
    for (Int x = 0; x < 5; ++x)
        for (Int y = 0; y < 4; ++y) {
            level->SetTile(0, x, y, x * 10 + y);
            // Layer 3 gets 0, -1, -2 and -3, so negative values also go through the round trip.
            level->SetTile(3, x, y, -y);
        }
    testing::internal::CaptureStdout();
    // Save takes only the bare name. A result of 0 and no output are expected, and the file must
    // then exist in the save folder.
    EXPECT_EQ(level->Save(String(stem.c_str())), 0);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    ASSERT_TRUE(std::filesystem::exists(saved.path));

    // The editor saves into one folder and the game loads from another.
    std::filesystem::copy_file(saved.path, layout.path);
    Global<TileEditorLevel*> loaded = new TileEditorLevel();
    testing::internal::CaptureStdout();
    // Load takes the same bare name and reads from the layout folder. Its output is captured and
    // discarded; only the data read is checked.
    loaded->Load(String(stem.c_str()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded->name.ToUtf8(), level->name.ToUtf8());
    EXPECT_EQ(loaded->width, 5);
    EXPECT_EQ(loaded->height, 4);
    EXPECT_EQ(loaded->tileset.ToUtf8(), "tiles.png");
    EXPECT_EQ(LayerNumbers(loaded), "0 3 ");
    EXPECT_EQ(Cells(loaded, 0), Cells(level, 0));
    EXPECT_EQ(Cells(loaded, 3), Cells(level, 3));
    // The written texts match as well, including the name escaping and the key order.
    EXPECT_EQ(loaded->ToJSONText().ToUtf8(), level->ToJSONText().ToUtf8());
}

TEST(TileEditorLevel, MissingLayoutGivesABlankLevel) {
    Global<TileEditorLevel*> level = new TileEditorLevel();
    testing::internal::CaptureStdout();
    level->Load(String("no_such_layout"));
    std::string printed = testing::internal::GetCapturedStdout();
    // The message names the full path that Load tried in the layout folder.
    EXPECT_NE(printed.find("FOPEN 'rb' for LoadString '../../../../gravenhull.data/layouts/no_such_layout.json' failed"),
              std::string::npos);
    // A failed load keeps the constructor's size and empty name but gains a blank layer 0, and no
    // pictures are loaded.
    EXPECT_EQ(level->width, 20);
    EXPECT_EQ(level->height, 15);
    EXPECT_EQ(level->name.Length(), 0);
    EXPECT_EQ(LayerNumbers(level), "0 ");
    EXPECT_EQ(level->layoutImage.get(), nullptr);
    EXPECT_EQ(level->backgroundImage.get(), nullptr);
}

TEST(TileEditorLevel, ShippedLayoutsReadCleanly) {
    std::filesystem::path folder = GameFolder(kLevelLayoutFolder);
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++seen;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string printed;
        // Goes straight through ReadLayout rather than Load, so only the layout text is checked
        // and no pictures are loaded.
        Global<TileEditorLevel*> level = ReadLevel(text, &printed);
        EXPECT_EQ(printed, "") << entry.path();
        EXPECT_GT(level->width * level->height, 0) << entry.path();
        EXPECT_TRUE(level->layers->Contains(0)) << entry.path();
        // Written again, a shipped layout reads back to the same text.
        Global<TileEditorLevel*> again = ReadLevel(level->ToJSONText().ToUtf8());
        EXPECT_EQ(again->ToJSONText().ToUtf8(), level->ToJSONText().ToUtf8()) << entry.path();
    }
    // This guards against a missing or empty folder letting the test pass without checking
    // anything.
    EXPECT_GT(seen, 0) << "no layouts in " << folder;
}

}  // namespace
