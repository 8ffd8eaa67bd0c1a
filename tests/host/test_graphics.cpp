// The drawing device in a real window: premultiplied colour, batching and its
// flush rules (counted draw calls), ovals and polygons, scissor and blend,
// texture upload from PNG files, source rectangles, pixel read-back and
// writes, and the power-of-two fallback.
#include <cstring>

#include "runtime/runtime.h"
#include "tests/host/test_graphics_window.h"

using gfxtest::Rgb;

namespace {

// Reads byte i in memory order, which is how the colour test compares the packed vertex colour
// channel by channel.
std::uint8_t ColourByte(std::uint32_t colour, int i) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &colour, 4);
    return bytes[i];
}

// A surface made from an RGBA fill function through a PNG file.
vivaSurface* LoadFilled(vivaGraphics* gfx, int w, int h, std::uint32_t (*fill)(int, int)) {
    // The fill goes through a real PNG file, so the surface comes from the same LoadSurface path
    // that image files take.
    auto dir = gfxtest::FixtureDir();
    std::string path = gfxtest::WritePng(dir, "fill.png", w, h, 4, gfxtest::RgbaImage(w, h, fill));
    return gfx->LoadSurface(String(path.c_str()));
}

// Four 8 x 8 quadrants: red, green / blue, white.
std::uint32_t Quadrants(int x, int y) {
    // Fill colours are packed as 0xRRGGBBAA, so 0xff0000ff is opaque red: red top-left, green
    // top-right, blue bottom-left, white bottom-right.
    if (y < 8) return x < 8 ? 0xff0000ffu : 0x00ff00ffu;
    return x < 8 ? 0x0000ffffu : 0xffffffffu;
}

}  // namespace

// ---- colour ----------------------------------------------------------------------

TEST_F(GraphicsWindowTest, VertexColourIsPremultipliedAndTruncated) {
    // Each channel is multiplied by alpha and truncated: 255 × 0.5 = 127.5 gives 127 and 128 × 0.5
    // gives 64; at alpha 0.25, 30 gives 7.5, so 7, and the alpha byte 63.75 gives 63.
    struct Case {
        Float r, g, b, alpha;
        std::uint8_t expected[4];
    } cases[] = {
        {255, 128, 0, 0.5f, {127, 64, 0, 127}},
        {255, 255, 255, 1, {255, 255, 255, 255}},
        {200, 100, 50, 0, {0, 0, 0, 0}},
        {10, 20, 30, 0.25f, {2, 5, 7, 63}},
        // Out-of-range input saturates instead of wrapping round a byte.
        {300, -20, 255, 2, {255, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        gfx->SetAlpha(c.alpha);
        gfx->SetColor(c.r, c.g, c.b);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ColourByte(gfx->colour, i), c.expected[i])
                << "colour (" << c.r << ", " << c.g << ", " << c.b << ") alpha " << c.alpha << " byte " << i;
    }
}

TEST_F(GraphicsWindowTest, HalfAlphaRectangleBlendsAsPremultipliedOverTheBackground) {
    gfx->Cls(0, 0, 255);
    gfx->SetAlpha(0.5f);
    gfx->SetColor(255, 128, 0);
    gfx->DrawRect(10, 10, 20, 20);
    // 127 + 0 * (1 - 127/255), 64, 0 + 255 * (128/255): one step of rounding either way.
    Rgb p = Pixel(15, 15);
    EXPECT_NEAR(p.r, 127, 1);
    EXPECT_NEAR(p.g, 64, 1);
    EXPECT_NEAR(p.b, 128, 1);
    // A pixel outside the rectangle keeps the pure blue background.
    EXPECT_EQ(Pixel(40, 40), (Rgb{0, 0, 255}));
}

// ---- batching -----------------------------------------------------------------------

TEST_F(GraphicsWindowTest, BatchesFlushOnlyWhenFullOrTheKindChanges) {
    // The limits shown here are 256 rectangles, 1024 points and fewer than 513 lines per batch;
    // one more than a limit costs a second draw call, and each change of kind flushes, so rect,
    // line, rect takes 3.
    struct Case {
        const char* what;
        int count;
        void (*draw)(vivaGraphics*, int);
        int drawCalls;
    } cases[] = {
        {"300 rectangles", 300, [](vivaGraphics* g, int i) { g->DrawRect(i, 0, 1, 1); }, 2},
        {"256 rectangles", 256, [](vivaGraphics* g, int i) { g->DrawRect(i, 0, 1, 1); }, 1},
        {"1024 points", 1024, [](vivaGraphics* g, int i) { g->DrawPoint(i, 0.5f); }, 1},
        {"1025 points", 1025, [](vivaGraphics* g, int i) { g->DrawPoint(i, 0.5f); }, 2},
        {"513 lines", 513, [](vivaGraphics* g, int i) { g->DrawLine(i, 0, i, 5); }, 2},
        {"rect, line, rect", 3,
         [](vivaGraphics* g, int i) {
             if (i == 1) g->DrawLine(0, 0, 5, 5);
             else g->DrawRect(0, 0, 5, 5);
         },
         3},
    };
    for (const Case& c : cases) {
        Int before = gfx->drawCalls;
        for (int i = 0; i < c.count; ++i) c.draw(gfx, i);
        // EndRender flushes the last, partly filled batch, so it is counted too.
        gfx->EndRender();
        EXPECT_EQ(gfx->drawCalls - before, c.drawCalls) << c.what;
    }
}

TEST_F(GraphicsWindowTest, ColourChangesDoNotFlushAndEachRectangleKeepsItsColour) {
    Int before = gfx->drawCalls;
    gfx->SetColor(255, 0, 0);
    gfx->DrawRect(0, 0, 10, 10);
    gfx->SetColor(0, 255, 0);
    gfx->SetAlpha(1);
    gfx->SetMatrix(1, 0, 0, 1, 20, 0);
    gfx->DrawRect(0, 0, 10, 10);
    // Colour, alpha and matrix changes add no draw call, because the colour and the transformed
    // corners go into each vertex and both rectangles stay in one batch.
    EXPECT_EQ(gfx->drawCalls, before);
    EXPECT_EQ(Pixel(5, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(25, 5), (Rgb{0, 255, 0}));
    // The count rises by one only after the pixel reads, so the single batch is drawn when pixels
    // are read.
    EXPECT_EQ(gfx->drawCalls - before, 1);
}

TEST_F(GraphicsWindowTest, AlternatingSurfacesFlushAtEveryChange) {
    Global<vivaSurface*> a = LoadFilled(gfx, 4, 4, [](int, int) { return 0xff0000ffu; });
    Global<vivaSurface*> b = LoadFilled(gfx, 4, 4, [](int, int) { return 0x0000ffffu; });
    ASSERT_TRUE(a.get() && b.get());

    Int before = gfx->drawCalls;
    // Alternating a and b changes the texture on every draw, so each of the ten draws ends a
    // batch; ten draws of a alone below share one.
    for (int i = 0; i < 10; ++i) gfx->DrawSurface(i % 2 ? b : a, i * 4, 0);
    gfx->EndRender();
    EXPECT_EQ(gfx->drawCalls - before, 10);

    before = gfx->drawCalls;
    for (int i = 0; i < 10; ++i) gfx->DrawSurface(a, i * 4, 8);
    gfx->EndRender();
    EXPECT_EQ(gfx->drawCalls - before, 1);

    // x = 0 is the first quad from a (red) and x = 5 falls in the second, from b (blue).
    EXPECT_EQ(Pixel(1, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(5, 1), (Rgb{0, 0, 255}));
}

TEST_F(GraphicsWindowTest, BlendAndScissorChangesFlushThePendingBatch) {
    gfx->DrawRect(0, 0, 4, 4);
    Int before = gfx->drawCalls;
    // SetBlend draws the pending rectangle at once, and SetScissor below does the same, each
    // adding one call.
    gfx->SetBlend(1);
    EXPECT_EQ(gfx->drawCalls - before, 1);
    gfx->DrawRect(0, 0, 4, 4);
    gfx->SetScissor(0, 0, 10, 10);
    EXPECT_EQ(gfx->drawCalls - before, 2);
}

TEST_F(GraphicsWindowTest, ClsDiscardsWhatWasNotYetDrawn) {
    gfx->SetColor(255, 255, 255);
    for (int i = 0; i < 5; ++i) gfx->DrawRect(i * 10, 0, 8, 8);
    Int before = gfx->drawCalls;
    // Cls drops the five pending rectangles instead of drawing them: no call is added and only the
    // clear colour is seen.
    gfx->Cls(10, 20, 30);
    gfx->EndRender();
    EXPECT_EQ(gfx->drawCalls, before);
    EXPECT_EQ(Pixel(2, 2), (Rgb{10, 20, 30}));
}

TEST_F(GraphicsWindowTest, TransformIsAppliedToVerticesOnTheCpu) {
    gfx->SetMatrix(2, 0, 0, 2, 100, 50);
    EXPECT_TRUE(gfx->transformed);
    // The matrix scales by 2 and moves by (100, 50), so the 10 × 10 box covers 100 to 120 across
    // and 50 to 70 down.
    gfx->DrawRect(0, 0, 10, 10);  // lands on (100, 50) - (120, 70)
    EXPECT_EQ(Pixel(101, 51), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(119, 69), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(121, 71), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(5, 5), (Rgb{0, 0, 0}));
    gfx->SetMatrix(1, 0, 0, 1, 0, 0);
    // The transformed flag is on for a non-identity matrix and off again once the identity is set.
    EXPECT_FALSE(gfx->transformed);
}

// ---- ovals and polygons ---------------------------------------------------------------

TEST_F(GraphicsWindowTest, OvalSegmentCountFollowsTheRadii) {
    // The table shows a minimum of 12 segments and a cap of 1024, counts that grow with the drawn
    // size (80 for 100 × 60, 160 once the matrix scales by 2), a negative width counted like a
    // positive one, and huge radii capped without going wrong.
    struct Case {
        Float w, h;
        Float scale;
        Int segments;
    } cases[] = {
        {10, 10, 1, 12},     {100, 60, 1, 80},   {2000, 2000, 1, 1024}, {0, 0, 1, 12},
        {50, 50, 1, 48},     {-100, 60, 1, 80},  {100, 60, 2, 160},      {2048, 0, 1, 1024},
        {1e30f, 1e30f, 1, 1024},
    };
    for (const Case& c : cases) {
        // The matrix is set for each case because the count follows the transformed size.
        gfx->SetMatrix(c.scale, 0, 0, c.scale, 0, 0);
        EXPECT_EQ(gfx->OvalSegments(c.w, c.h), c.segments) << c.w << " x " << c.h << " scaled " << c.scale;
    }
}

TEST_F(GraphicsWindowTest, OvalIsOneFilledFanDrawnAtOnce) {
    gfx->SetColor(0, 255, 0);
    Int before = gfx->drawCalls;
    gfx->DrawOval(100, 100, 100, 60);
    EXPECT_EQ(gfx->drawCalls - before, 1);
    // One draw call and a primitive count of 0 afterwards show the fan was drawn at once and
    // nothing is left pending.
    EXPECT_EQ(gfx->primitiveCount, 0);
    EXPECT_EQ(gfxtest::PixelAt(150, 130), (Rgb{0, 255, 0}));
    EXPECT_EQ(gfxtest::PixelAt(196, 130), (Rgb{0, 255, 0}));
    // (102, 102) lies inside the bounding box but outside the curve near its top-left corner.
    EXPECT_EQ(gfxtest::PixelAt(102, 102), (Rgb{0, 0, 0}));  // outside the curve, inside the box
}

TEST_F(GraphicsWindowTest, PolygonsOutsideThreeTo1024PointsAreNotDrawn) {
    Int before = gfx->drawCalls;
    // Two points, 1025 points (2050 values) and one and a half points are all outside the 3 to
    // 1024 range, so no call is added.
    gfx->DrawPoly(Array<Float>{0, 0, 10, 0});
    gfx->DrawPoly(Array<Float>(2050));
    gfx->DrawPoly(Array<Float>{0, 0, 10});
    EXPECT_EQ(gfx->drawCalls, before);

    // A triangle with a trailing odd value that is ignored.
    gfx->SetColor(255, 0, 255);
    // The seventh value has no partner and is dropped, leaving the triangle (300, 300), (340,
    // 300), (300, 340).
    gfx->DrawPoly(Array<Float>{300, 300, 340, 300, 300, 340, 9999});
    EXPECT_EQ(gfx->drawCalls - before, 1);
    EXPECT_EQ(gfxtest::PixelAt(305, 305), (Rgb{255, 0, 255}));
    // (338, 338) lies past the edge from (340, 300) to (300, 340), since 338 + 338 = 676 exceeds
    // 640.
    EXPECT_EQ(gfxtest::PixelAt(338, 338), (Rgb{0, 0, 0}));
}

// ---- scissor and blend ------------------------------------------------------------------

TEST_F(GraphicsWindowTest, ScissorUsesTopLeftBoxesAndTheWholeAreaSwitchesItOff) {
    // A box covering the whole 800 × 480 area turns the scissor test off; one row less turns it
    // on.
    gfx->SetScissor(0, 0, 800, 480);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    gfx->SetScissor(0, 0, 800, 479);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    // The box is measured from the top-left, so (10, 20) with size 30 × 40 keeps x 10 to 39 and y
    // 20 to 59, as the pixels below check.
    gfx->SetScissor(10, 20, 30, 40);
    gfx->DrawRect(0, 0, 800, 480);
    EXPECT_EQ(Pixel(10, 20), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(39, 59), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(9, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(10, 19), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(40, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(20, 60), (Rgb{0, 0, 0}));

    // A negative size clips everything rather than keeping the previous box.
    gfx->SetScissor(100, 100, -5, 10);
    gfx->SetColor(255, 0, 0);
    gfx->DrawRect(0, 0, 800, 480);
    // The pixel inside the old box stays white, so the red fill reached nothing.
    EXPECT_EQ(Pixel(20, 30), (Rgb{255, 255, 255}));

    gfx->SetScissor(0, 0, 800, 480);
    gfx->DrawRect(0, 0, 800, 480);
    // With the whole area set again, the red fill reaches everywhere.
    EXPECT_EQ(Pixel(700, 400), (Rgb{255, 0, 0}));
}

TEST_F(GraphicsWindowTest, AdditiveBlendAddsAndOtherValuesBlendPremultiplied) {
    // Blend 1 adds colours, so red over green gives (255, 200, 0); any other value, such as 7
    // below, returns to premultiplied blending, where opaque blue replaces what is there.
    gfx->SetBlend(1);
    gfx->SetColor(255, 0, 0);
    gfx->DrawRect(0, 0, 10, 10);
    gfx->SetColor(0, 200, 0);
    gfx->DrawRect(0, 0, 10, 10);
    EXPECT_EQ(Pixel(5, 5), (Rgb{255, 200, 0}));

    gfx->SetBlend(7);
    gfx->SetColor(0, 0, 255);
    gfx->DrawRect(0, 0, 10, 10);
    EXPECT_EQ(Pixel(5, 5), (Rgb{0, 0, 255}));
}

// ---- textures ---------------------------------------------------------------------------

TEST_F(GraphicsWindowTest, TexturesArePremultipliedForEveryChannelCount) {
    auto dir = gfxtest::FixtureDir();
    struct Case {
        const char* name;
        int channels;
        std::vector<unsigned char> pixel;  // one pixel repeated over 4 x 4
        Rgb over_black;
    } cases[] = {
        {"grey.png", 1, {100}, {100, 100, 100}},
        {"grey_alpha.png", 2, {200, 128}, {100, 100, 100}},
        {"rgb.png", 3, {10, 20, 30}, {10, 20, 30}},
        {"rgba.png", 4, {255, 128, 64, 128}, {128, 64, 32}},
        {"clear.png", 4, {255, 255, 255, 0}, {0, 0, 0}},
    };
    int x = 0;
    for (const Case& c : cases) {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), c.pixel.begin(), c.pixel.end());
        std::string path = gfxtest::WritePng(dir, c.name, 4, 4, c.channels, pixels);
        vivaSurface* s = gfx->LoadSurface(String(path.c_str()));
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->depth, c.channels) << c.name;
        EXPECT_EQ(s->data, nullptr) << c.name << ": pixels stay after upload";
        EXPECT_NE(s->texture, 0u) << c.name;
        gfx->DrawSurface(s, x, 0);
        Rgb p = Pixel(x + 2, 2);
        EXPECT_NEAR(p.r, c.over_black.r, 1) << c.name;
        EXPECT_NEAR(p.g, c.over_black.g, 1) << c.name;
        EXPECT_NEAR(p.b, c.over_black.b, 1) << c.name;
        // Surfaces are drawn 10 pixels apart so each 4-wide sample stays separate.
        x += 10;
    }
}

TEST_F(GraphicsWindowTest, SourceRectanglesPickThePartOfTheTexture) {
    Global<vivaSurface*> s = LoadFilled(gfx, 16, 16, Quadrants);
    ASSERT_TRUE(s.get());
    // The source rectangle (8, 0, 8, 8) picks the green quadrant and (0, 8, 8, 8) the blue one;
    // the whole surface at 140 shows red at offset (2, 2) and white at (13, 13).
    gfx->DrawSurfaceRect(s, 100, 100, 8, 0, 8, 8);   // green quadrant
    gfx->DrawSurfaceRect(s, 120, 100, 0, 8, 8, 8);   // blue quadrant
    gfx->DrawSurface(s, 140, 100);
    EXPECT_EQ(Pixel(104, 104), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(124, 104), (Rgb{0, 0, 255}));
    // x = 109 is 9 past the left edge, one beyond the 8-wide quad.
    EXPECT_EQ(Pixel(109, 104), (Rgb{0, 0, 0}));  // quad is exactly 8 wide
    EXPECT_EQ(Pixel(142, 102), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(153, 113), (Rgb{255, 255, 255}));
}

TEST_F(GraphicsWindowTest, WithoutNonPowerOfTwoTexturesTheTextureIsRoundedUp) {
    // The flag is turned off straight after the load so later surfaces use exact sizes; 100 × 50
    // rounds up to 128 × 64, hence the scales 1/128 and 1/64.
    vivaSurface::emulateNoNpot = true;
    Global<vivaSurface*> s = LoadFilled(gfx, 100, 50, [](int x, int) { return x < 50 ? 0xff0000ffu : 0x00ff00ffu; });
    vivaSurface::emulateNoNpot = false;
    ASSERT_TRUE(s.get());
    EXPECT_FLOAT_EQ(s->uscale, 1.0f / 128);
    EXPECT_FLOAT_EQ(s->vscale, 1.0f / 64);
    gfx->DrawSurface(s, 0, 0);
    // The third vertex reaches u = 100/128 and v = 50/64, so only the image's part of the texture
    // is sampled.
    EXPECT_FLOAT_EQ(gfx->vertices[2].u, 100.0f / 128);
    EXPECT_FLOAT_EQ(gfx->vertices[2].v, 50.0f / 64);
    // The whole image and nothing of the unused texture area is on screen.
    EXPECT_EQ(Pixel(2, 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(97, 47), (Rgb{0, 255, 0}));
    // x = 101 is past the 100-wide quad, so the unused texture area never shows.
    EXPECT_EQ(Pixel(101, 2), (Rgb{0, 0, 0}));

    Global<vivaSurface*> exact = LoadFilled(gfx, 100, 50, [](int, int) { return 0xffffffffu; });
    // Without the emulation the same size keeps its exact scale of 1/100.
    EXPECT_FLOAT_EQ(exact->uscale, 1.0f / 100);
}

TEST_F(GraphicsWindowTest, UnreadableImagesGiveNullAndNameTheFile) {
    auto dir = gfxtest::FixtureDir();
    std::string broken = (dir / "broken.png").string();
    std::FILE* f = std::fopen(broken.c_str(), "wb");
    std::fputs("\x89PNG\r\n\x1a\nnot really", f);
    std::fclose(f);
    std::string missing = (dir / "missing.png").string();

    // A truncated PNG, a missing file and an unmapped scheme path each give null, and each message
    // contains the path.
    for (const std::string& path : {broken, missing, std::string("zolvan://cache/x.png")}) {
        ::testing::internal::CaptureStdout();
        vivaSurface* s = gfx->LoadSurface(String(path.c_str()));
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(s, nullptr) << path;
        EXPECT_NE(out.find(path), std::string::npos) << "message: " << out;
    }
}

TEST_F(GraphicsWindowTest, LoadsFromTheDataFolderThroughTheScheme) {
    // The tests run where ./data is the game's data folder.
    vivaSurface* s = gfx->LoadSurface(String("zolvan://data/vell_font.png"));
    ASSERT_TRUE(s);
    EXPECT_GT(s->width, 0);
    // The scheme is matched case by case, so the capitalised form fails.
    EXPECT_EQ(gfx->LoadSurface(String("Zolvan://data/vell_font.png")), nullptr);
}

TEST_F(GraphicsWindowTest, PendingSurfaceSurvivesACollection) {
    {
        // The surface is held only by a plain local pointer, not a Global, so after the block only
        // the pending draw refers to it; the green pixel after collecting shows that it is
        // expected to stay alive.
        vivaSurface* s = LoadFilled(gfx, 4, 4, [](int, int) { return 0x00ff00ffu; });
        ASSERT_TRUE(s);
        gfx->DrawSurface(s, 0, 0);
    }
    gc_step();
    gc_collect_all();
    EXPECT_EQ(Pixel(1, 1), (Rgb{0, 255, 0}));
}

// ---- pixels -----------------------------------------------------------------------------

TEST_F(GraphicsWindowTest, ReadPixelsFillsRowsTopDownAtOffsetAndPitch) {
    gfx->SetColor(255, 0, 0);
    gfx->DrawRect(10, 10, 3, 1);  // top row red
    gfx->SetColor(0, 0, 255);
    gfx->DrawRect(10, 11, 3, 1);  // second row blue
    Array<Int> pixels(2 + 5 * 2);
    // Block (10, 10, 3, 2) is written from offset 2 with pitch 5: row 0 fills entries 2 to 4 and
    // row 1 entries 7 to 9 of the 12, top row first.
    gfx->ReadPixels(pixels, 10, 10, 3, 2, 2, 5);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 0);
    for (int i = 0; i < 3; ++i) {
        // Only the low 24 bits are compared, holding red in the top of those bits; the highest
        // byte is ignored.
        EXPECT_EQ(static_cast<std::uint32_t>(pixels[2 + i]) & 0xffffffu, 0xff0000u) << i;
        EXPECT_EQ(static_cast<std::uint32_t>(pixels[7 + i]) & 0xffffffu, 0x0000ffu) << i;
    }
    EXPECT_EQ(pixels[5], 0);  // gap between the rows is left alone
    EXPECT_EQ(pixels[6], 0);
}

TEST_F(GraphicsWindowTest, WritePixelsPremultipliesIntoTheTexture) {
    Global<vivaSurface*> s = gfx->CreateSurface(4, 2);
    ASSERT_TRUE(s.get());
    EXPECT_EQ(s->depth, 4);
    Array<Int> pixels(8);
    // Values are 0xAARRGGBB: 0x80ff0000 is red at alpha 0x80, which premultiplies to a red of
    // about 128.
    for (int i = 0; i < 4; ++i) pixels[i] = static_cast<Int>(0x80ff0000u);  // half-transparent red
    for (int i = 4; i < 8; ++i) pixels[i] = static_cast<Int>(0xff00ff00u);  // opaque green
    gfx->WritePixels(s, pixels, 0, 0, 4, 2, 0, 4);

    gfx->Cls(0, 0, 0);
    gfx->DrawSurfaceRect(s, 0, 0, 0, 0, 4, 1);
    gfx->DrawSurfaceRect(s, 0, 10, 0, 1, 4, 1);
    Rgb top = Pixel(1, 0);
    EXPECT_NEAR(top.r, 128, 1);
    EXPECT_EQ(top.g, 0);
    EXPECT_EQ(Pixel(1, 10), (Rgb{0, 255, 0}));

    // Reading the same block back gives the premultiplied values.
    Array<Int> back(4);
    gfx->ReadPixels(back, 0, 0, 4, 1, 0, 4);
    // Shifting by 16 takes the red byte, which reads back premultiplied as about 128.
    EXPECT_NEAR(static_cast<double>((static_cast<std::uint32_t>(back[0]) >> 16) & 0xff), 128, 1);
}

TEST_F(GraphicsWindowTest, PixelBlocksLargerThanTheirArrayStopTheProgram) {
    Array<Int> small(10);
    // 4 rows of pitch 4 need 16 entries, more than 10, and a negative offset is refused as too
    // small too.
    EXPECT_RUNTIME_ERROR(gfx->ReadPixels(small, 0, 0, 4, 4, 0, 4), "ReadPixels: the pixel array is too small");
    EXPECT_RUNTIME_ERROR(gfx->ReadPixels(small, 0, 0, 2, 2, -1, 2), "ReadPixels: the pixel array is too small");
    Global<vivaSurface*> s = gfx->CreateSurface(4, 4);
    // From offset 2 with pitch 3, the third row starts at entry 8 and its three values run to
    // entry 10, past the tenth.
    EXPECT_RUNTIME_ERROR(gfx->WritePixels(s, small, 0, 0, 3, 3, 2, 3), "WritePixels: the pixel array is too small");
}

TEST_F(GraphicsWindowTest, ValidateReadsTheWindowSize) {
    gfx->width = gfx->height = 1;
    // Validate replaces the stored 1 × 1 with the window's 800 × 480.
    EXPECT_TRUE(gfx->Validate());
    EXPECT_EQ(gfx->Width(), 800);
    EXPECT_EQ(gfx->Height(), 480);
    EXPECT_EQ(gfx->Mode(), 1);
}

TEST_F(GraphicsWindowTest, SceneForLookingAt) {
    gfx->Cls(30, 30, 60);
    gfx->SetColor(255, 200, 0);
    gfx->DrawOval(20, 20, 100, 60);
    gfx->SetColor(0, 200, 255);
    gfx->DrawPoly(Array<Float>{200, 20, 260, 80, 140, 80});
    gfx->SetColor(255, 255, 255);
    for (int i = 0; i < 20; ++i) gfx->DrawLine(300 + i * 5, 20, 300 + i * 5 + 40, 80);
    for (int i = 0; i < 50; ++i) gfx->DrawPoint(420 + i * 2 + 0.5f, 50.5f);
    Global<vivaSurface*> s = LoadFilled(gfx, 16, 16, Quadrants);
    gfx->SetAlpha(0.5f);
    gfx->SetColor(255, 255, 255);
    gfx->SetMatrix(4, 0, 0, 4, 20, 120);
    gfx->DrawSurface(s, 0, 0);
    gfx->SetMatrix(1, 0, 0, 1, 0, 0);
    gfx->EndRender();
    gfxtest::Capture("graphics_device_scene.png");
    // The oval spans (20, 20) to (120, 80), so (50, 50) lies inside it and shows its
    // orange-yellow.
    EXPECT_EQ(gfxtest::PixelAt(50, 50), (Rgb{255, 200, 0}));
}
