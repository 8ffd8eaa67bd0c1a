// The graphics module in a real window: images with frames, padding, handles
// and grabbing, the matrix and its stack, images drawn plain, transformed,
// turned and scaled, text in a font and its alignment, the per-frame reset,
// pixels, and the faults that stop the program cleanly.
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/graphics.h"
#include "tests/framework/drawing_frame.h"
#include "tests/host/test_graphics_window.h"

using gfxtest::Rgb;

namespace {

/// A device that notes which surface calls reach it, and where.
class RecordingDevice : public vivaGraphics {
public:
    // One entry per surface call, in order; DrawSurface entries leave the source fields at 0.
    struct Call {
        bool rect;  // DrawSurfaceRect, else DrawSurface
        Float x, y;
        Int srcx, srcy, srcw, srch;
    };
    std::vector<Call> calls;

    // Each override records the call, then forwards to the base so the pixels still reach the
    // window.
    Int DrawSurface(vivaSurface* surface, Float x, Float y) override {
        calls.push_back({false, x, y, 0, 0, 0, 0});
        return vivaGraphics::DrawSurface(surface, x, y);
    }
    Int DrawSurfaceRect(vivaSurface* surface, Float x, Float y, Int sx, Int sy, Int sw, Int sh) override {
        calls.push_back({true, x, y, sx, sy, sw, sh});
        return vivaGraphics::DrawSurfaceRect(surface, x, y, sx, sy, sw, sh);
    }
};

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Threadsafe death tests start the child by running the test binary again instead of
        // forking the process that holds the window.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        gc_run_global_inits();
        ASSERT_TRUE(gfxtest::OpenTestWindow()) << "no display: run the tests under xvfb-run";
        // Every test begins inside a frame on a fresh recording device, cleared to black, so unlit
        // pixels read (0, 0, 0).
        device = new RecordingDevice();
        ASSERT_TRUE(gfxtest::BeginModuleFrame(device));
        dir = gfxtest::FixtureDir();
    }
    void TearDown() override {
        // Ends the frame SetUp opened and clears the module device.
        EndRender();
        graphicsDevice = nullptr;
    }

    /// An image from a generated PNG (fill gives 0xRRGGBBAA per pixel).
    template <class F>
    Image* MakeImage(int w, int h, Int frames, Int flags, F fill, const char* name = "image.png") {
        // The file goes under name in the fixture folder; tests holding several images at once
        // give each its own name.
        std::string path = gfxtest::WritePng(dir, name, w, h, 4, gfxtest::RgbaImage(w, h, fill));
        return LoadImage(String(path.c_str()), frames, flags);
    }

    Rgb Pixel(int x, int y) {
        // Pending draws are flushed first so the read sees everything issued before it.
        device->Flush();
        return gfxtest::PixelAt(x, y);
    }

    Global<RecordingDevice*> device;
    std::filesystem::path dir;
};

std::uint32_t White(int, int) { return 0xffffffffu; }

// Left half red, right half green.
std::uint32_t RedGreen(int x, int) { return x < 16 ? 0xff0000ffu : 0x00ff00ffu; }

// A 5-glyph font strip, 10 pixels per glyph with a transparent column at each
// side; glyph i is filled with grey level 50 * (i + 1).
std::uint32_t FontStrip(int x, int) {
    // Example: x = 23 is glyph 2, column 3, grey 150, opaque; columns 0 and 9 are transparent, so
    // with XPadding glyph i is 8 wide from x = 10 * i + 1.
    int glyph = x / 10, col = x % 10;
    if (col == 0 || col == 9) return 0;
    std::uint32_t g = 50u * (glyph + 1);
    // Packed as 0xRRGGBBAA: the grey in red, green and blue, alpha 0xff.
    return (g << 24) | (g << 16) | (g << 8) | 0xffu;
}

// Bitwise equality, so a restored matrix must match exactly, not just within rounding.
bool SameBits(Float a, Float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// ---- images -------------------------------------------------------------------------

TEST_F(DrawingTest, LoadImageCutsTheStripIntoFrames) {
    // 256 wide in 8 frames: each 32 x 32, frame i at x = 32 * i.
    Image* image = MakeImage(256, 32, 8, 0, White);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 32);
    EXPECT_EQ(image->Height(), 32);
    ASSERT_EQ(image->Frames(), 8);
    for (Int i = 0; i < 8; ++i) {
        EXPECT_EQ(image->frames[i]->x, 32 * i);
        EXPECT_EQ(image->frames[i]->y, 0);
    }
    // A strip of several frames gets no FullFrame flag, and a loaded image has no source image.
    EXPECT_EQ(image->flags & Image::FullFrame, 0);
    EXPECT_EQ(image->source.get(), nullptr);
}

TEST_F(DrawingTest, FlagsSetPaddingHandleAndFullFrame) {
    // Only an unpadded single frame is FullFrame; each padding takes one pixel off both sides, so
    // 32 becomes 30 at offset 1, and MidHandle puts the handle at half the padded size, 15.
    struct Case {
        Int flags;
        Int width, height, frameX, frameY;
        Float tx, ty;
        Int storedFlags;
    } cases[] = {
        {0, 32, 32, 0, 0, 0, 0, Image::FullFrame},
        {Image::MidHandle, 32, 32, 0, 0, 16, 16, Image::FullFrame},
        {Image::XPadding, 30, 32, 1, 0, 0, 0, Image::XPadding},
        {Image::YPadding, 32, 30, 0, 1, 0, 0, Image::YPadding},
        {Image::XPadding | Image::YPadding | Image::MidHandle, 30, 30, 1, 1, 15, 15,
         Image::XPadding | Image::YPadding},
    };
    for (const Case& c : cases) {
        Image* image = MakeImage(32, 32, 1, c.flags, White);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), c.width) << "flags " << c.flags;
        EXPECT_EQ(image->Height(), c.height) << "flags " << c.flags;
        EXPECT_EQ(image->frames[0]->x, c.frameX) << "flags " << c.flags;
        EXPECT_EQ(image->frames[0]->y, c.frameY) << "flags " << c.flags;
        EXPECT_EQ(image->tx, c.tx) << "flags " << c.flags;
        EXPECT_EQ(image->ty, c.ty) << "flags " << c.flags;
        EXPECT_EQ(image->flags, c.storedFlags) << "flags " << c.flags;
    }
}

TEST_F(DrawingTest, DefaultFontHasNinetySixPaddedGlyphs) {
    InitGraphics();
    Image* font = GetFont();
    ASSERT_TRUE(font) << "data/vell_font.png is missing";
    ASSERT_EQ(font->Frames(), 96);
    // Each glyph cell loses one padding pixel per side: for a surface 960 wide, glyphs are 8 wide
    // and frame 2 starts at 10 * 2 + 1 = 21.
    EXPECT_EQ(font->Width(), font->surface->Width() / 96 - 2);
    for (Int i : {0, 1, 2, 95}) EXPECT_EQ(font->frames[i]->x, (font->Width() + 2) * i + 1) << i;
    EXPECT_EQ(context->firstChar, 32);
    // Loaded once: a second start-up keeps the same image.
    InitGraphics();
    EXPECT_EQ(GetFont(), font);
}

TEST_F(DrawingTest, FullFrameImagesAreDrawnWithoutASourceRectangle) {
    Global<Image*> full = MakeImage(32, 32, 1, 0, White, "full.png");
    Global<Image*> padded = MakeImage(32, 32, 1, Image::XPadding, White, "padded.png");
    // The unpadded image takes the whole-surface call; the padded one needs a source rectangle
    // from x 1, 30 wide.
    DrawImage(full, 10, 10);
    DrawImage(padded, 50, 10);
    ASSERT_EQ(device->calls.size(), 2u);
    EXPECT_FALSE(device->calls[0].rect);
    EXPECT_TRUE(device->calls[1].rect);
    EXPECT_EQ(device->calls[1].srcx, 1);
    EXPECT_EQ(device->calls[1].srcw, 30);
    EXPECT_EQ(Pixel(50, 20), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(80, 20), (Rgb{0, 0, 0}));  // 30 wide, not 32
}

TEST_F(DrawingTest, GrabCutsRowByRowFromTheSource) {
    Global<Image*> source = MakeImage(100, 100, 1, 0, White);
    ASSERT_TRUE(source.get());
    // Frames run along a row and wrap when the next would pass the source edge: after (60, 0)
    // comes x 100, past 100 wide, so the row restarts at (0, 40), then (40, 40).
    Image* grabbed = source->GrabImage(60, 0, 40, 40, 3, 0);
    ASSERT_TRUE(grabbed);
    EXPECT_EQ(grabbed->source.get(), source.get());
    EXPECT_EQ(grabbed->surface.get(), source->surface.get());
    ASSERT_EQ(grabbed->Frames(), 3);
    const Int expected[3][2] = {{60, 0}, {0, 40}, {40, 40}};
    for (Int i = 0; i < 3; ++i) {
        EXPECT_EQ(grabbed->frames[i]->x, expected[i][0]) << i;
        EXPECT_EQ(grabbed->frames[i]->y, expected[i][1]) << i;
    }
    // A padded source offsets the grab by its frame 0.
    Global<Image*> padded = MakeImage(34, 34, 1, Image::XPadding | Image::YPadding, White, "padded.png");
    // Grab coordinates are offset by frame 0 at (1, 1): frame 0 lands at x 17, and the second
    // wraps to (1, 17).
    Image* inner = padded->GrabImage(16, 0, 16, 16, 2, 0);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->frames[0]->x, 17);
    EXPECT_EQ(inner->frames[1]->x, 1);
    EXPECT_EQ(inner->frames[1]->y, 17);

    Global<Image*> strip = MakeImage(96, 32, 3, 0, White, "strip.png");
    // A source cut into several frames gives no grab.
    EXPECT_EQ(strip->GrabImage(0, 0, 8, 8, 1, 0), nullptr);
}

TEST_F(DrawingTest, GrabBeyondTheSourceStopsTheProgram) {
    Global<Image*> source = MakeImage(100, 100, 1, 0, White);
    ASSERT_TRUE(source.get());
    // A fourth frame would wrap to (0, 80), whose 40 rows end at 120, past the 100-pixel source.
    EXPECT_RUNTIME_ERROR(source->GrabImage(60, 0, 40, 40, 4, 0), "Image frame outside surface");
}

TEST_F(DrawingTest, MissingImagesLoadAsNullAndDrawNothing) {
    ::testing::internal::CaptureStdout();
    Image* image = LoadImage(String("images/no_such_picture.png"));
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(image, nullptr);
    // The printed path is the one after FixDataPath added the data prefix.
    EXPECT_NE(out.find("zolvan://data/images/no_such_picture.png"), std::string::npos) << out;

    Global<Image*> strip = MakeImage(64, 32, 2, 0, White);
    DrawImage(nullptr, 0, 0);
    // Frame 2 is one past the last of two frames, and -1 is below the first; neither call reaches
    // the device, nor do the null images.
    DrawImage(strip, 0, 0, 2);
    DrawImage(strip, 0, 0, -1);
    DrawImage(nullptr, 0, 0, 45, 2, 2);
    DrawImageRect(nullptr, 0, 0, 0, 0, 4, 4);
    EXPECT_TRUE(device->calls.empty());
}

TEST_F(DrawingTest, ImagesKeepTheirFramesAndSurfaceAcrossCollections) {
    Global<Image*> image = MakeImage(64, 32, 2, Image::MidHandle, RedGreen);
    gc_step();
    gc_collect_all();
    DrawImage(image, 100, 100, 1);  // the second frame: all green
    // MidHandle puts the frame's 32 x 32 at 84 to 115, so (100, 100) is inside it.
    EXPECT_EQ(Pixel(100, 100), (Rgb{0, 255, 0}));
}

// ---- drawing images ---------------------------------------------------------------------

TEST_F(DrawingTest, MidHandleImagesAreCentredOnThePosition) {
    Global<Image*> image = MakeImage(32, 32, 1, Image::MidHandle, White);
    DrawImage(image, 100, 100);
    // A 32 x 32 image with its handle at (16, 16) drawn at 100 covers 84 to 115; 83 and 116 lie
    // just outside.
    EXPECT_EQ(Pixel(84, 84), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(115, 115), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(83, 100), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(116, 100), (Rgb{0, 0, 0}));
}

TEST_F(DrawingTest, TurnedAndScaledImagesTurnAboutTheirHandle) {
    Global<Image*> image = MakeImage(32, 32, 1, Image::MidHandle, RedGreen);
    // Scaled by 2 about the centre: 64 x 64 around (200, 200).
    DrawImage(image, 200, 200, 0, 2, 2);
    // Scaled, the image covers 168 to 231: 170 falls in the red left half, 230 in the green right
    // half, 166 outside.
    EXPECT_EQ(Pixel(170, 200), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(230, 200), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(166, 200), (Rgb{0, 0, 0}));
    // Turned 90 degrees counter-clockwise: the image's right half points up.
    DrawImage(image, 400, 200, 90, 1, 1);
    EXPECT_EQ(Pixel(400, 190), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(400, 210), (Rgb{255, 0, 0}));
    // The call leaves the matrix as it found it.
    EXPECT_EQ(context->transformed, 0);
    EXPECT_EQ(context->matrixSp, 0);
}

TEST_F(DrawingTest, ImagesUnderAMatrixFollowIt) {
    Global<Image*> image = MakeImage(16, 16, 1, 0, White);
    Translate(300, 100);
    Scale(2, 2);
    DrawImage(image, 10, 10);  // (10, 10)-(26, 26) scaled, then moved
    // (10, 10) scales to (20, 20) and moves to (320, 120); 16 pixels become 32, so 320 to 351 is
    // lit.
    EXPECT_EQ(Pixel(321, 121), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(351, 151), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(353, 153), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(318, 118), (Rgb{0, 0, 0}));
    // The context holds the combined matrix: the translation untouched by the later scale, and
    // scale 2.
    EXPECT_FLOAT_EQ(context->tx, 300);
    EXPECT_FLOAT_EQ(context->ix, 2);
}

TEST_F(DrawingTest, DrawImageRectDrawsPartOfFrameZero) {
    Global<Image*> image = MakeImage(34, 32, 1, Image::XPadding, RedGreen);
    // Source x 16 in frame 0 is surface x 17 after padding; RedGreen makes columns 16 and up
    // green, and 8 columns drawn from 10 end at 17.
    DrawImageRect(image, 10, 300, 16, 0, 8, 8);
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_TRUE(device->calls[0].rect);
    EXPECT_EQ(device->calls[0].srcx, 17);
    EXPECT_EQ(device->calls[0].srcw, 8);
    EXPECT_EQ(Pixel(14, 304), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(19, 304), (Rgb{0, 0, 0}));
}

// ---- text ------------------------------------------------------------------------------------

TEST_F(DrawingTest, TextIsAlignedByFractionsOfItsSize) {
    Global<Image*> font = MakeImage(50, 12, 5, Image::XPadding, FontStrip, "font.png");
    ASSERT_TRUE(font.get());
    SetFont(font, 'A');
    struct Case {
        const char* text;
        Float xalign, yalign;
        Float firstX, firstY;
    } cases[] = {
        {"ABCDE", 0, 0, 100, 50},
        {"ABCDE", 0.5f, 0, 80, 50},   // 8-pixel glyphs: 20 to the left
        {"ABCDE", 1, 1, 60, 38},
        {"ABC", 0.5f, 0.5f, 88, 44},  // floor(12) and floor(6)
    };
    // Glyphs are 8 wide: ABCDE is 40, half gives 80; ABC is 24 wide and 12 tall, half of each
    // gives 88 and 44; full y alignment lifts by 12 to 38.
    for (const Case& c : cases) {
        device->calls.clear();
        DrawText(String(c.text), 100, 50, c.xalign, c.yalign);
        ASSERT_EQ(device->calls.size(), std::strlen(c.text)) << c.text;
        EXPECT_FLOAT_EQ(device->calls[0].x, c.firstX) << c.text << " " << c.xalign;
        EXPECT_FLOAT_EQ(device->calls[0].y, c.firstY) << c.text << " " << c.yalign;
        EXPECT_FLOAT_EQ(device->calls[1].x, c.firstX + 8) << c.text;
        // B is glyph 1 of a font starting at 'A', cut from surface x 10 + 1 = 11.
        EXPECT_EQ(device->calls[1].srcx, 11) << c.text;
    }
    // Characters outside the font leave a gap one glyph wide.
    device->calls.clear();
    // '?' and 'z' lie outside 'A' to 'E': they draw nothing but still advance, putting B at 3 * 8
    // = 24.
    DrawText(String("A?zB"), 0, 0);
    ASSERT_EQ(device->calls.size(), 2u);
    EXPECT_FLOAT_EQ(device->calls[1].x, 24);
    EXPECT_EQ(device->calls[1].srcx, 11);
}

TEST_F(DrawingTest, TextDrawsItsGlyphsWithTheCurrentColour) {
    Global<Image*> font = MakeImage(50, 12, 5, Image::XPadding, FontStrip, "font.png");
    SetFont(font, 'A');
    SetColor(255, 0, 0);
    DrawText(String("AE"), 10, 400);
    // The colour multiplies the glyph grey: red 255 times grey 50 leaves r near 50 and g 0; E,
    // drawn from x 18, is grey 250.
    EXPECT_NEAR(Pixel(12, 405).r, 50, 1);
    EXPECT_EQ(Pixel(12, 405).g, 0);
    EXPECT_NEAR(Pixel(20, 405).r, 250, 1);

    // The built-in font, for looking at.
    InitGraphics();
    SetColor(255, 255, 255);
    DrawText(String("GravenHull 0123456789 !?"), 400, 240, 0.5f, 0.5f);
    SetColor(255, 200, 0);
    DrawText(String("right aligned"), 790, 460, 1, 1);
    device->EndRender();
    gfxtest::Capture("drawing_text.png");
    // The built-in font may be absent; the lit-pixel check runs only when it loaded.
    if (GetFont()) {
        int lit = 0;
        for (int x = 300; x < 500; ++x) lit += Pixel(x, 240).r > 100;
        EXPECT_GT(lit, 0);
    }
}

// ---- matrix -------------------------------------------------------------------------------------

TEST_F(DrawingTest, PushTransformPopRestoresTheExactMatrix) {
    SetMatrix(0.3f, 0.1f, -0.7f, 1.1f, 12.34f, -5.6f);
    const Float before[6] = {context->ix, context->iy, context->jx, context->jy, context->tx, context->ty};
    // Rotate, scale and translate between push and pop must leave no trace in any of the six
    // entries.
    PushMatrix();
    Rotate(33);
    Scale(1.7f, 0.2f);
    Translate(-3, 9);
    PopMatrix();
    const Float after[6] = {context->ix, context->iy, context->jx, context->jy, context->tx, context->ty};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(SameBits(before[i], after[i])) << i;
    EXPECT_EQ(context->matrixSp, 0);
}

TEST_F(DrawingTest, TransformAppliesTheNewMatrixFirst) {
    Translate(10, 0);
    Scale(2, 3);
    // p -> scale -> translate.
    EXPECT_FLOAT_EQ(context->ix, 2);
    EXPECT_FLOAT_EQ(context->jy, 3);
    // The translation stays 10, not 20: the later scale acts on points before the earlier
    // translate.
    EXPECT_FLOAT_EQ(context->tx, 10);
    SetMatrix(1, 0, 0, 1, 0, 0);
    Rotate(90);  // positive angles turn counter-clockwise: +x goes up the screen
    EXPECT_NEAR(context->ix, 0, 1e-6);
    // Screen y grows downward, so the x axis maps to (0, -1).
    EXPECT_NEAR(context->iy, -1, 1e-6);
    EXPECT_NEAR(context->jx, 1, 1e-6);
}

TEST_F(DrawingTest, InvTransformUndoesTheMatrix) {
    Translate(40, -7);
    Rotate(30);
    Scale(2, 0.5f);
    Array<Float> points{3, 4, -10, 25, 0, 0, 99};
    // Seven values form three points; the unpaired seventh comes back as 0, not 99.
    Array<Float> back = InvTransform(points);
    ASSERT_EQ(back.Length(), 7);
    for (Int i = 0; i + 1 < 7; i += 2) {
        Float x = back[i], y = back[i + 1];
        // Pushing each result back through the matrix must give the original screen point.
        Float sx = context->ix * x + context->jx * y + context->tx;
        Float sy = context->iy * x + context->jy * y + context->ty;
        EXPECT_NEAR(sx, points[i], 1e-3) << i;
        EXPECT_NEAR(sy, points[i + 1], 1e-3) << i;
    }
    EXPECT_EQ(back[6], 0);
}

TEST_F(DrawingTest, TheDeviceGetsTheMatrixOnlyWhenSomethingIsDrawn) {
    Translate(50, 0);
    // Translate only updates the context; the device copy is still identity until a draw.
    EXPECT_FLOAT_EQ(device->tx, 0);
    EXPECT_FALSE(device->transformed);
    DrawRect(0, 0, 10, 10);
    EXPECT_FLOAT_EQ(device->tx, 50);
    EXPECT_TRUE(device->transformed);
    EXPECT_EQ(Pixel(55, 5), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(5, 5), (Rgb{0, 0, 0}));
}

TEST_F(DrawingTest, TheMatrixStackHoldsThirtyTwoLevels) {
    for (int i = 0; i < 32; ++i) {
        Translate(1, 0);
        PushMatrix();
    }
    // Six floats per saved level: 32 levels are 192.
    EXPECT_EQ(context->matrixSp, 192);
    for (int i = 0; i < 32; ++i) PopMatrix();
    // The bottom level was saved after one Translate, so tx returns to 1.
    EXPECT_FLOAT_EQ(context->tx, 1);
    EXPECT_EQ(context->matrixSp, 0);
}

TEST_F(DrawingTest, MatrixStackMisuseStopsTheProgram) {
    // The 33rd push passes the 32-level limit.
    EXPECT_RUNTIME_ERROR(
        for (int i = 0; i < 33; ++i) PushMatrix(), "PushMatrix: matrix stack overflow \\(more than 32 levels\\)");
    // The pop runs against the empty stack of the fixture's fresh frame.
    EXPECT_RUNTIME_ERROR(PopMatrix(), "PopMatrix: matrix stack underflow");
}

// ---- the frame ------------------------------------------------------------------------------------

TEST_F(DrawingTest, BeginRenderResetsTheDrawingState) {
    SetColor(10, 20, 30);
    SetAlpha(0.25f);
    SetBlend(1);
    SetScissor(5, 5, 10, 10);
    Translate(7, 7);
    PushMatrix();
    // Ending the frame drops the render target; the next BeginRender must undo every setting made
    // above.
    EndRender();
    EXPECT_EQ(renderDevice.get(), nullptr);

    BeginRender();
    EXPECT_EQ(renderDevice.get(), device.get());
    EXPECT_EQ(context->matrixSp, 0);
    EXPECT_EQ(context->transformed, 0);
    EXPECT_EQ(context->colorR, 255);
    EXPECT_EQ(context->alpha, 1);
    EXPECT_EQ(context->blend, 0);
    // The scissor goes back to the whole 800 x 480 window, and GL scissor testing is off.
    EXPECT_EQ(context->scissorWidth, 800);
    EXPECT_EQ(context->scissorHeight, 480);
    // The device colour is opaque white again, so the rect below draws white.
    EXPECT_EQ(device->colour, 0xffffffffu);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(DeviceWidth(), 800);
    EXPECT_EQ(DeviceHeight(), 480);
    DrawRect(0, 0, 4, 4);
    EXPECT_EQ(Pixel(1, 1), (Rgb{255, 255, 255}));
}

TEST_F(DrawingTest, ShapesGoThroughTheCurrentState) {
    SetColor(0, 255, 0);
    // Radius 20 about (100, 100): row 119 is inside, 122 outside; the ellipse reaches 30 to the
    // side but only 10 down, so (200, 112) is unlit.
    DrawCircle(100, 100, 20);
    DrawEllipse(200, 100, 30, 10);
    // Half alpha over black: every shape from here reads about 127 green.
    SetAlpha(0.5f);
    // Oval takes a corner and size, so its centre is (320, 100).
    DrawOval(300, 80, 40, 40);
    DrawPoly(Array<Float>{400, 80, 440, 80, 420, 120});
    // Half-pixel coordinates put the line on row 100 and the point on column 600.
    DrawLine(500, 100.5f, 540, 100.5f);
    DrawPoint(600.5f, 100.5f);
    EXPECT_EQ(Pixel(100, 100), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(100, 119), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(100, 122), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(225, 100), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(200, 112), (Rgb{0, 0, 0}));
    EXPECT_NEAR(Pixel(320, 100).g, 127, 1);
    EXPECT_NEAR(Pixel(420, 90).g, 127, 1);
    EXPECT_NEAR(Pixel(520, 100).g, 127, 1);
    EXPECT_NEAR(Pixel(600, 100).g, 127, 1);
}

TEST_F(DrawingTest, DrawingOutsideAFrameStopsTheProgram) {
    EndRender();
    // State calls outside a frame only touch the context.
    SetColor(1, 2, 3);
    EXPECT_EQ(context->colorG, 2);
    // Drawing calls need an open render target and stop the program with this message.
    EXPECT_RUNTIME_ERROR(DrawRect(0, 0, 1, 1), "Drawing is only possible while a frame renders");
    EXPECT_RUNTIME_ERROR(Cls(), "Drawing is only possible while a frame renders");
}

// ---- pixels -------------------------------------------------------------------------------------------

TEST_F(DrawingTest, WrittenPixelsAreDrawnAndReadBack) {
    // Two frames of 4 x 4; the last argument of WritePixels picks frame 1, so frame 0 stays as
    // created.
    Global<Image*> image = CreateImage(4, 4, 2);
    ASSERT_TRUE(image.get());
    EXPECT_EQ(image->Width(), 4);
    Array<Int> pixels(16);
    // 0xffff8000 reads back as red 255, green 128, blue 0, with alpha in the top byte.
    for (Int i = 0; i < 16; ++i) pixels[i] = static_cast<Int>(0xffff8000u);
    WritePixels(image, pixels, 0, 0, 4, 4, 0, 0, 1);  // into frame 1 only
    DrawImage(image, 20, 20, 1);
    DrawImage(image, 40, 20, 0);
    EXPECT_EQ(Pixel(22, 22), (Rgb{255, 128, 0}));

    Array<Int> back(4 * 4);
    ReadPixels(back, 20, 20, 4, 4);
    // Only the colour bits are compared; the top byte is masked off.
    for (Int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<std::uint32_t>(back[i]) & 0xffffffu, 0xff8000u) << i;
}
