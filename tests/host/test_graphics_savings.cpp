// The drawing device leaves out work that changes no pixel: quads hidden
// under later opaque ones (and the hidden part of pictures on whole pixels),
// blending of opaque texels at full alpha, linear filtering of pictures on
// whole pixels at scale 1. Every scene here is drawn
// twice, once as issued (the test seam) and once with the savings, and the
// two frames must match to the bit; the count of quads left out shows that
// the saving really happened where it should and nowhere else.
#include <cmath>
#include <cstring>

#include "runtime/runtime.h"
#include "tests/host/test_graphics_window.h"

using gfxtest::Rgb;

namespace {

// Noise with distinct neighbours, so a texel taken from the wrong place or
// mixed with its neighbour shows.
std::uint32_t Noise(int x, int y) {
    // RgbaImage reads the result as 0xRRGGBBAA, so the top three bytes become red, green and blue,
    // and both coordinates are mixed in with multiplies, xors and shifts.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Forcing the low byte to 0xff gives every texel alpha 255, which is what lets the opaque and
    // wide pictures count as opaque.
    return h | 0xffu;
}

// A soft disc: alpha falls from the centre to the rim.
std::uint32_t Disc(int x, int y) {
    // Distances are taken from 15.5, the middle of a 32 x 32 grid, against a radius of 16. Texel
    // (15, 15) is about 0.71 from the centre and gets alpha 243. Corner (0, 0) is about 21.9 away
    // and clamps to 0.
    float dx = x - 15.5f, dy = y - 15.5f;
    float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 16.0f);
    // Keeps Noise's three colour bytes and puts the disc's alpha in the low byte; the
    // float-to-integer cast truncates.
    return (Noise(x, y) & 0xffffff00u) | static_cast<std::uint32_t>(a * 255);
}

class DrawingSavingsTest : public GraphicsWindowTest {
public:
    using GraphicsWindowTest::gfx;
    using GraphicsWindowTest::Pixel;
    void SetUp() override {
        GraphicsWindowTest::SetUp();
        auto dir = gfxtest::FixtureDir();
        // Builds an RGBA image from [fill] and keeps the first [channels] bytes of each pixel, so
        // a 3-channel PNG drops the alpha. It writes the PNG under this test's fixture folder and
        // loads it as a surface.
        auto load = [&](const char* name, int w, int h, int channels, std::uint32_t (*fill)(int, int)) {
            std::vector<unsigned char> rgba = gfxtest::RgbaImage(w, h, fill), pixels;
            for (size_t i = 0; i < rgba.size(); i += 4) pixels.insert(pixels.end(), &rgba[i], &rgba[i] + channels);
            return gfx->LoadSurface(String(gfxtest::WritePng(dir, name, w, h, channels, pixels).c_str()));
        };
        opaque = load("opaque.png", 64, 48, 3, Noise);
        wide = load("wide.png", 128, 48, 4, Noise);  // RGBA, every alpha 255
        disc = load("disc.png", 32, 32, 4, Disc);
        // Only the 50 x 30 picture is loaded with emulateNoNpot set. The flag is cleared straight
        // after, so the other surfaces and later tests load without it.
        vivaSurface::emulateNoNpot = true;
        padded = load("padded.png", 50, 30, 3, Noise);
        vivaSurface::emulateNoNpot = false;
        // A failed load stops the test here, before any scene dereferences a surface.
        ASSERT_TRUE(opaque.get() && wide.get() && disc.get() && padded.get());
    }
    // drawAsIssued belongs to vivaGraphics rather than to the device, so a test must not leave it
    // set for the next one.
    void TearDown() override { vivaGraphics::drawAsIssued = false; }

    /// The frame of [scene] drawn from a cleared screen in a new frame.
    template <class F>
    std::vector<std::uint32_t> Frame(F scene, bool asIssued, Int* hidden) {
        // Every run resets blend, scissor, matrix, colour and alpha and clears the screen. The
        // as-issued and saving runs therefore start alike, whatever the previous scene left.
        vivaGraphics::drawAsIssued = asIssued;
        gfx->BeginRender();
        gfx->SetBlend(0);
        gfx->SetScissor(0, 0, 800, 480);
        gfx->SetMatrix(1, 0, 0, 1, 0, 0);
        gfx->SetColor(255, 255, 255);
        gfx->SetAlpha(1);
        gfx->Cls(30, 40, 50);
        // hiddenQuads only grows over the device's life, so the result is its rise across the
        // scene and EndRender.
        Int before = gfx->hiddenQuads;
        scene(this);
        gfx->EndRender();
        *hidden = gfx->hiddenQuads - before;
        // Reads the whole frame as one RGBA word per pixel, bottom row first as glReadPixels
        // returns it; both runs read alike, so the frames compare index by index.
        std::vector<std::uint32_t> pixels(800 * 480);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, 800, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    Global<vivaSurface*> opaque, wide, disc, padded;
};

// One scene: a label printed on failure, a drawing function run once in each mode, and the counts
// expected from the saving run.
struct Scene {
    const char* what;
    void (*draw)(DrawingSavingsTest*);
    // How many quads the saving run must leave out entirely.
    Int hidden;
    /// Quads drawn only in the pieces left visible.
    Int cut = 0;
};

}  // namespace

TEST_F(DrawingSavingsTest, FramesMatchDrawingEverythingAsIssued) {
    using T = DrawingSavingsTest;
    const Scene scenes[] = {
        {"an opaque picture hides a soft one under it",
         [](T* t) {
             // The disc spans 110..142 by 105..137, inside the opaque picture's 100..164 by
             // 100..148, so it is the one hidden quad.
             t->gfx->DrawSurface(t->disc, 110, 105);
             t->gfx->DrawSurface(t->opaque, 100, 100);
         },
         1},
        {"two opaque pictures side by side hide a wider one",
         [](T* t) {
             t->gfx->DrawSurface(t->wide, 100, 100);
             t->gfx->DrawSurface(t->opaque, 100, 100);
             // From x 164 this rectangle carries on where the 64-wide opaque picture ends.
             // Together they reach 228, the end of the 128-wide picture drawn first.
             t->gfx->DrawSurfaceRect(t->wide, 164, 100, 3, 0, 64, 48);
         },
         1},
        {"half a pixel off, the cover misses a column and hides nothing",
         [](T* t) {
             t->gfx->DrawSurface(t->disc, 100, 100);
             t->gfx->DrawSurface(t->opaque, 99.5f, 99.5f);
             t->gfx->DrawSurface(t->opaque, 300.25f, 100);
         },
         0},
        {"at half alpha an opaque picture hides nothing",
         [](T* t) {
             t->gfx->DrawSurface(t->disc, 110, 105);
             // At alpha 0.5 the later picture blends with what is under it, so it covers nothing.
             t->gfx->SetAlpha(0.5f);
             t->gfx->DrawSurface(t->opaque, 100, 100);
         },
         0},
        {"under additive blending nothing hides",
         [](T* t) {
             t->gfx->SetBlend(1);
             t->gfx->DrawSurface(t->opaque, 100, 100);
             t->gfx->DrawSurface(t->opaque, 100, 100);
         },
         0},
        {"tinted opaque rectangles hide each other, a translucent one does not",
         [](T* t) {
             t->gfx->SetColor(200, 10, 10);
             t->gfx->DrawRect(10, 10, 50, 50);
             t->gfx->SetColor(10, 200, 10);
             // The green rectangle at 0..100 contains the red one at 10..60, the one hidden quad.
             // The 0.99-alpha rectangle drawn after it blends and hides nothing.
             t->gfx->DrawRect(0, 0, 100, 100);
             t->gfx->SetAlpha(0.99f);
             t->gfx->DrawRect(5, 5, 10, 10);
         },
         1},
        {"inside a scissor box the cover only needs to hide what the box shows",
         [](T* t) {
             // The wide picture at 90, 90 reaches beyond the opaque one. The scissor box 100..164
             // by 100..148 is exactly the opaque picture's area, so inside it the wide one is
             // covered.
             t->gfx->SetScissor(100, 100, 64, 48);
             t->gfx->DrawSurface(t->wide, 90, 90);
             t->gfx->DrawSurface(t->opaque, 100, 100);
         },
         1},
        {"quads outside the drawing area are left out",
         [](T* t) {
             // This picture ends at -36, -12, and the next starts at the right edge 800, so both
             // are off screen. The last spans 736..800 by 432..480, the bottom-right corner, and
             // stays: 2 left out.
             t->gfx->DrawSurface(t->opaque, -100, -60);
             t->gfx->DrawSurface(t->opaque, 800, 0);
             t->gfx->DrawSurface(t->opaque, 736, 432);
         },
         2},
        {"points, lines and ovals under a cover are drawn and covered",
         [](T* t) {
             t->gfx->DrawPoint(110.5f, 110.5f);
             t->gfx->DrawLine(100, 100, 160, 140);
             t->gfx->DrawOval(120, 110, 20, 20);
             t->gfx->DrawSurface(t->opaque, 100, 100);
         },
         0},
        {"ovals drawn over the same outline, plain and transformed",
         [](T* t) {
             t->gfx->SetAlpha(0.5f);
             t->gfx->SetColor(250, 120, 30);
             t->gfx->DrawOval(20, 20, 300, 300);
             t->gfx->DrawOval(20.5f, 340.25f, 90, 33);
             t->gfx->DrawOval(400, 10, 7, 7);
             t->gfx->DrawOval(700, 100, -60, 40);
             t->gfx->SetMatrix(0.8f, 0.6f, -0.6f, 0.8f, 500, 200);
             t->gfx->DrawOval(0, 0, 200, 80);
             t->gfx->SetMatrix(3, 0, 0, 0.5f, 100, 420);
             t->gfx->DrawOval(0, 0, 40, 100);
         },
         0},
        {"scaled, turned and mirrored pictures on whole pixels",
         [](T* t) {
             t->gfx->DrawSurface(t->opaque, 10, 10);
             t->gfx->SetMatrix(2, 0, 0, 2, 100, 10);
             t->gfx->DrawSurface(t->opaque, 0, 0);
             t->gfx->SetMatrix(0, 1, -1, 0, 400, 10);
             t->gfx->DrawSurface(t->opaque, 0, 0);
             t->gfx->SetMatrix(-1, 0, 0, 1, 600, 10);
             t->gfx->DrawSurface(t->opaque, 0, 0);
             t->gfx->SetMatrix(1, 0, 0, 1, 7, 300);
             t->gfx->DrawSurface(t->opaque, 0, 0);
             t->gfx->DrawSurface(t->disc, 100, 0);
             t->gfx->DrawSurfaceRect(t->wide, 200, 0, 17, 5, 23, 29);
         },
         0},
        {"a padded texture's edges stay blended",
         [](T* t) {
             t->gfx->DrawSurface(t->disc, 100, 100);
             t->gfx->DrawSurface(t->padded, 95, 95);
             t->gfx->DrawSurface(t->padded, 200.5f, 100);
         },
         0},
        {"a clear in the middle of the frame",
         [](T* t) {
             t->gfx->DrawSurface(t->opaque, 100, 100);
             t->gfx->DrawSurface(t->disc, 120, 100);
             t->gfx->Cls(90, 10, 10);
             t->gfx->DrawSurface(t->disc, 100, 100);
             t->gfx->SetScissor(0, 0, 110, 480);
             // With the scissor box 110 wide, a picture at x 300 lies wholly outside it.
             t->gfx->DrawSurface(t->opaque, 300, 300);
             t->gfx->DrawSurface(t->disc, 100, 300);
             t->gfx->Cls(10, 90, 10);
             t->gfx->DrawSurface(t->disc, 100, 300);
         },
         1},
        {"a picture half under an opaque one is drawn only where it shows",
         [](T* t) {
             // The opaque picture at 120..184 lies inside the wide one's 100..228. The wide one is
             // drawn only in the pieces around it: 1 cut, nothing hidden.
             t->gfx->DrawSurface(t->wide, 100, 100);
             t->gfx->DrawSurface(t->opaque, 120, 100);
         },
         0, 1},
        {"a frame of a picture is left round an opaque one inside it, under a soft one",
         [](T* t) {
             t->gfx->DrawSurface(t->wide, 100, 100);
             t->gfx->DrawSurface(t->disc, 90, 90);
             // The 60 x 30 rectangle at 130..190 by 110..140 lies inside the wide picture and
             // leaves a frame of it. The discs drawn before and after it are soft and cover
             // nothing.
             t->gfx->DrawSurfaceRect(t->opaque, 130, 110, 0, 0, 60, 30);
             t->gfx->DrawSurface(t->disc, 180, 120);
         },
         0, 1},
        {"a soft picture on whole pixels is cut, one half a pixel off is not",
         [](T* t) {
             // The disc at 100..132 is partly under the opaque picture from 110 and is cut. The
             // disc at 300.5 starts between pixels and is drawn whole, even though the picture at
             // 310 covers part of it.
             t->gfx->DrawSurface(t->disc, 100, 100);
             t->gfx->DrawSurface(t->disc, 300.5f, 100);
             t->gfx->DrawSurface(t->opaque, 110, 100);
             t->gfx->DrawSurface(t->opaque, 310, 100);
         },
         0, 1},
        {"a scaled picture under a cover, and one mostly visible, stay whole",
         [](T* t) {
             t->gfx->SetMatrix(2, 0, 0, 2, 0, 0);
             // Scaled by 2, this picture spans 100..228 by 100..196, and the picture at 110, 100
             // lies inside it, yet the scaled one is not cut. The 20 x 20 rectangle at 400 covers
             // only a corner of the wide picture, which also stays whole.
             t->gfx->DrawSurface(t->opaque, 50, 50);
             t->gfx->SetMatrix(1, 0, 0, 1, 0, 0);
             t->gfx->DrawSurface(t->wide, 400, 100);
             t->gfx->DrawSurface(t->opaque, 110, 100);
             t->gfx->DrawSurfaceRect(t->opaque, 400, 100, 0, 0, 20, 20);
         },
         0, 0},
    };
    for (const Scene& scene : scenes) {
        Int hiddenAsIssued = 0, hidden = 0;
        // cutQuads also only grows, so each run's share is its rise.
        Int cutBefore = gfx->cutQuads;
        std::vector<std::uint32_t> expected = Frame(scene.draw, true, &hiddenAsIssued);
        Int cutAsIssued = gfx->cutQuads - cutBefore;
        cutBefore = gfx->cutQuads;
        std::vector<std::uint32_t> actual = Frame(scene.draw, false, &hidden);
        // The as-issued run is the reference, so it must neither hide nor cut anything.
        EXPECT_EQ(hiddenAsIssued, 0) << scene.what;
        EXPECT_EQ(cutAsIssued, 0) << scene.what;
        EXPECT_EQ(hidden, scene.hidden) << scene.what;
        EXPECT_EQ(gfx->cutQuads - cutBefore, scene.cut) << scene.what;
        // differ counts the pixels that do not match, and first keeps the index of the earliest.
        // The y is printed as 479 minus the row because the read-back starts at the bottom row.
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i] != actual[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << scene.what << ": first at (" << first % 800 << ", " << 479 - first / 800 << ")";
    }
}

TEST_F(DrawingSavingsTest, OnlyFullyOpaqueUnpaddedTexturesCountAsOpaque) {
    // Only the 3-channel picture and the RGBA one with every alpha at 255 are flagged. The disc
    // has lower alphas, and a surface made by CreateSurface is not flagged.
    EXPECT_TRUE(opaque->opaque);
    EXPECT_TRUE(wide->opaque) << "RGBA with every alpha at 255";
    EXPECT_FALSE(disc->opaque);
    EXPECT_FALSE(padded->opaque) << "filtering can reach the undefined padding";
    Global<vivaSurface*> created = gfx->CreateSurface(8, 8);
    EXPECT_FALSE(created->opaque);

    // Pixels written into an opaque texture may be transparent.
    Array<Int> clear(4);
    // Writes a 2 x 2 block from clear at 0, 0. After it, wide is no longer flagged opaque, so in
    // the frame below it must not hide the disc drawn under it.
    gfx->WritePixels(wide, clear, 0, 0, 2, 2, 0, 2);
    EXPECT_FALSE(wide->opaque);
    Int hidden = 0;
    std::vector<std::uint32_t> a = Frame(
        [](DrawingSavingsTest* t) {
            t->gfx->DrawSurface(t->disc, 100, 100);
            t->gfx->DrawSurface(t->wide, 100, 100);
        },
        false, &hidden);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(Pixel(100, 100), (Rgb{30, 40, 50})) << "the written corner is transparent over the cleared screen";
}

TEST_F(DrawingSavingsTest, KeptBatchesDrawBeforeTheirTextureIsDiscarded) {
    gfx->SetColor(255, 255, 255);
    gfx->DrawSurface(opaque, 10, 10);
    gfx->DrawSurface(disc, 200, 10);  // the first batch is kept now
    Int before = gfx->drawCalls;
    // Discarding the opaque picture's texture first draws what still uses it, which adds exactly
    // one draw call.
    opaque->Discard();
    EXPECT_EQ(gfx->drawCalls - before, 1) << "the kept batch, then the pending one";
    // Pixel (15, 15) is texel (5, 5) of the opaque picture drawn at (10, 10) in white, so its
    // colour is that texel's top three bytes; Pixel flushes first.
    std::uint32_t n = Noise(5, 5);
    EXPECT_EQ(Pixel(15, 15), (Rgb{static_cast<int>(n >> 24), static_cast<int>((n >> 16) & 0xff),
                                  static_cast<int>((n >> 8) & 0xff)}));
}
