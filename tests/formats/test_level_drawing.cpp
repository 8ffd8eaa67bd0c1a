// A level drawn in a real window: each cell shows its tileset frame, cut
// from the tileset in rows, empty and negative cells stay clear, layers
// stack in ascending order; and the shipped layouts load with their pictures.
#include <string>

#include "formats/level.h"
#include "tests/framework/drawing_frame.h"
#include "tests/host/test_graphics_window.h"

using gfxtest::Rgb;

namespace {

// A 64 x 48 tileset of 16 x 16 frames, 4 across and 3 down: frame f is
// filled with grey level 20 * (f + 1), so a pixel tells which frame it is.
std::uint32_t TilesetPixels(int x, int y) {
    std::uint32_t g = 20u * (static_cast<std::uint32_t>(y / 16 * 4 + x / 16) + 1);
    return (g << 24) | (g << 16) | (g << 8) | 0xffu;
}

class LevelDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        gc_run_global_inits();
        ASSERT_TRUE(gfxtest::OpenTestWindow()) << "no display: run the tests under xvfb-run";
        gfx = new vivaGraphics();
        ASSERT_TRUE(gfxtest::BeginModuleFrame(gfx));
        dir = gfxtest::FixtureDir();
    }
    void TearDown() override {
        EndRender();
        graphicsDevice = nullptr;
        std::filesystem::remove_all(dir);
    }
    int Grey(int x, int y) {
        gfx->Flush();
        Rgb c = gfxtest::PixelAt(x, y);
        return c.r == c.g && c.g == c.b ? c.r : -1;
    }

    Global<vivaGraphics*> gfx;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(LevelDrawingTest, CellsShowTheirFramesLayerOverLayer) {
    std::string png = gfxtest::WritePng(dir, "tiles.png", 64, 48, 4, gfxtest::RgbaImage(64, 48, TilesetPixels));
    Global<TileEditorLevel*> level = new TileEditorLevel();
    testing::internal::CaptureStdout();
    // Column 0: 1, 0, 12; column 1: -3, 6, 13 (beyond the 12 frames);
    // layer 1 covers cell (1, 1) with frame 4.
    level->ReadLayout(String("{\"width\":2,\"height\":3,\"tilewidth\":16,\"tileheight\":16,"
                             "\"layers\":{\"0\":\"1,0,12,-3,6,13,\",\"1\":\"0,0,0,0,0,0,\"}}"),
                      String("draw.json"));
    // The tileset name is taken inside the data folder's "tilesets/"; reach
    // the fixture from there.
    std::string fromTilesets =
        std::filesystem::relative(png, std::filesystem::canonical("data/tilesets")).string();
    if (fromTilesets.empty() || std::filesystem::path(fromTilesets).is_absolute()) {
        testing::internal::GetCapturedStdout();
        GTEST_SKIP() << "no relative path from data/tilesets to the fixture (another drive)";
    }
    level->tileset = String(fromTilesets.c_str());
    level->LoadTileset();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(level->tileCount, 12);
    ASSERT_NE(level->tilesetImage.get(), nullptr);

    level->Draw(100, 200);
    struct { int cx, cy, grey; } cells[] = {
        {0, 0, 20},   // value 1: the first frame
        {0, 1, 0},    // empty
        {0, 2, 240},  // value 12: the last frame, third row of the tileset
        {1, 0, 0},    // negative: nothing
        {1, 1, 120},  // value 6: frame 5, second row
        {1, 2, 0},    // beyond the tileset: nothing
    };
    for (auto& c : cells) EXPECT_EQ(Grey(100 + c.cx * 16 + 8, 200 + c.cy * 16 + 8), c.grey) << c.cx << "," << c.cy;
    // Cell edges fall on the grid.
    EXPECT_EQ(Grey(100, 200), 20);
    EXPECT_EQ(Grey(115, 215), 20);
    EXPECT_EQ(Grey(99, 200), 0);

    level->SetTile(1, 1, 1, 4);
    Cls(0, 0, 0);
    level->Draw(100, 200);
    EXPECT_EQ(Grey(100 + 16 + 8, 200 + 16 + 8), 80);  // layer 1 drawn over layer 0
    gfx->Flush();
    gfxtest::Capture("level_cells.png");
}

TEST_F(LevelDrawingTest, ShippedLayoutsLoadWithTilesetAndPictures) {
    Global<TileEditorLevel*> level = new TileEditorLevel();
    testing::internal::CaptureStdout();
    level->Load(String("space"));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(level->width, 20);
    EXPECT_EQ(level->height, 15);
    ASSERT_NE(level->tilesetImage.get(), nullptr);
    EXPECT_GT(level->tileCount, 0);
    EXPECT_EQ(level->tilesetImage->Width(), level->tileWidth);
    EXPECT_NE(level->layoutImage.get(), nullptr);
    EXPECT_NE(level->backgroundImage.get(), nullptr);
    level->Draw(0, 0);
    gfx->Flush();
    gfxtest::Capture("level_space.png");
    int lit = 0;
    for (int x = 4; x < 640; x += 32) lit += Grey(x, 100) != 0;
    EXPECT_GT(lit, 0);
}

TEST_F(LevelDrawingTest, LevelPicturesAreLoadedOncePerDevice) {
    // Every battle loads its level afresh; the pictures must not be decoded
    // and uploaded again each time, or memory grows battle by battle.
    Global<TileEditorLevel*> first = new TileEditorLevel();
    Global<TileEditorLevel*> second = new TileEditorLevel();
    first->Load(String("space"));
    second->Load(String("space"));
    ASSERT_NE(first->layoutImage.get(), nullptr);
    EXPECT_EQ(first->layoutImage.get(), second->layoutImage.get());
    EXPECT_EQ(first->backgroundImage.get(), second->backgroundImage.get());
    ASSERT_NE(first->tilesetImage.get(), nullptr);
    EXPECT_EQ(first->tilesetImage->surface.get(), second->tilesetImage->surface.get());
    Global<TileEditorLevel*> other = new TileEditorLevel();
    other->Load(String("canyon"));
    EXPECT_NE(other->layoutImage.get(), first->layoutImage.get());

    // A new device has its own textures: nothing of the old one is handed out.
    graphicsDevice = new vivaGraphics();
    Global<TileEditorLevel*> later = new TileEditorLevel();
    later->Load(String("space"));
    ASSERT_NE(later->layoutImage.get(), nullptr);
    EXPECT_NE(later->layoutImage.get(), first->layoutImage.get());
    graphicsDevice = gfx.get();
}

TEST_F(LevelDrawingTest, MissingTilesetLeavesNothingToDraw) {
    Global<TileEditorLevel*> level = new TileEditorLevel();
    testing::internal::CaptureStdout();
    level->ReadLayout(String("{\"width\":2,\"height\":2,\"tileset\":\"no_such.png\",\"layers\":{\"0\":\"1,1,1,1,\"}}"),
                      String("missing.json"));
    level->LoadTileset();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("no_such.png"), std::string::npos) << printed;
    EXPECT_EQ(level->tileCount, 0);
    EXPECT_EQ(level->tilesetImage.get(), nullptr);
    level->Draw(0, 0);
    EXPECT_EQ(Grey(8, 8), 0);
}
