// Bitmap fonts in a real window: glyphs land where alignment, kerning and
// the bold and italic tags put them, read back pixel by pixel; loading a
// font through the application's data folder; the game's own fonts.
#include <fstream>
#include <string>

#include "framework/angelfont.h"
#include "framework/app.h"
#include "host/app.h"
#include "host/scripted_window.h"
#include "tests/framework/drawing_frame.h"
#include "tests/host/test_graphics_window.h"

using gfxtest::Rgb;

namespace {

// A 40 x 16 font image: A red (0-7), V green (8-15), H blue (16-23),
// i white (24-26), I white (28-31), < yellow (32-37).
std::uint32_t FontPixels(int x, int) {
    if (x < 8) return 0xff0000ffu;
    if (x < 16) return 0x00ff00ffu;
    if (x < 24) return 0x0000ffffu;
    if (x < 27) return 0xffffffffu;
    if (x < 28) return 0;
    if (x < 32) return 0xffffffffu;
    if (x < 38) return 0xffff00ffu;
    return 0;
}

const char* kDescription =
    "id,x,y,width,height,xoffset,yoffset,xadvance,page,chnl\n"
    "65,0,0,8,10,0,2,10,0,0\n"    // A
    "86,8,0,8,10,0,2,9,0,0\n"     // V
    "72,16,0,8,12,1,0,11,0,0\n"   // H
    "105,24,0,3,12,0,0,4,0,0\n"   // i
    "73,28,0,4,16,0,0,5,0,0\n"    // I
    "60,32,0,6,6,0,3,7,0,0\n"     // <
    "first,second,amount\n"
    "65,86,-2\n";

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kYellow{255, 255, 0};

class FontDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        gc_run_global_inits();
        ASSERT_TRUE(gfxtest::OpenTestWindow()) << "no display: run the tests under xvfb-run";
        gfx = new vivaGraphics();
        ASSERT_TRUE(gfxtest::BeginModuleFrame(gfx));
        dir = gfxtest::FixtureDir();
        std::string png = gfxtest::WritePng(dir, "font.png", 40, 16, 4, gfxtest::RgbaImage(40, 16, FontPixels));
        font = new AngelFont();
        font->ReadDescription(String(kDescription));
        font->image = LoadImage(String(png.c_str()), 1, 0);
        ASSERT_NE(font->image.get(), nullptr);
    }
    void TearDown() override {
        EndRender();
        graphicsDevice = nullptr;
        std::filesystem::remove_all(dir);
    }

    Rgb Pixel(int x, int y) {
        gfx->Flush();
        return gfxtest::PixelAt(x, y);
    }
    /// The first lit column of row [y] in [from, to), or -1.
    int FirstLit(int y, int from, int to) {
        for (int x = from; x < to; ++x)
            if (!(Pixel(x, y) == kBlack)) return x;
        return -1;
    }
    /// The last lit column of row [y] in [from, to), or -1.
    int LastLit(int y, int from, int to) {
        for (int x = to - 1; x >= from; --x)
            if (!(Pixel(x, y) == kBlack)) return x;
        return -1;
    }

    Global<vivaGraphics*> gfx;
    Global<AngelFont*> font;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(FontDrawingTest, AlignmentPlacesTheLine) {
    // "AH" is 10 + 11 = 21 pixels wide: centred on 100 it starts at 90
    // (21 / 2 truncates to 10), right-aligned at 79.
    struct { Int align; int start; } cases[] = {{0, 100}, {1, 90}, {2, 79}};
    for (auto& c : cases) {
        Cls(0, 0, 0);
        font->DrawText(String("AH"), 100, 50, c.align);
        EXPECT_EQ(FirstLit(55, 60, 140), c.start) << "align " << c.align;
        EXPECT_EQ(Pixel(c.start, 55), kRed) << "align " << c.align;
        // H sits 10 further on, with its own offset of 1.
        EXPECT_EQ(Pixel(c.start + 11, 55), kBlue) << "align " << c.align;
        EXPECT_EQ(LastLit(55, 60, 140), c.start + 11 + 7) << "align " << c.align;
        // A's yoffset of 2 leaves its first two rows empty.
        EXPECT_EQ(Pixel(c.start + 1, 51), kBlack) << "align " << c.align;
        EXPECT_EQ(Pixel(c.start + 1, 52), kRed) << "align " << c.align;
    }
    Cls(0, 0, 0);
    font->DrawText(String("AH"), 100, 50, 3);  // not an alignment: nothing
    EXPECT_EQ(FirstLit(55, 0, 800), -1);
}

TEST_F(FontDrawingTest, KerningPullsThePairTogether) {
    font->DrawText(String("AV"), 100, 50, 0);
    EXPECT_EQ(Pixel(107, 55), kRed);
    EXPECT_EQ(Pixel(108, 55), kGreen);  // V at 100 + 10 - 2
    EXPECT_EQ(LastLit(55, 90, 140), 115);

    Cls(0, 0, 0);
    font->useKerning = false;
    font->DrawText(String("AV"), 100, 50, 0);
    EXPECT_EQ(Pixel(108, 55), kBlack);
    EXPECT_EQ(Pixel(110, 55), kGreen);
    EXPECT_EQ(LastLit(55, 90, 140), 117);
}

TEST_F(FontDrawingTest, BoldDrawsEachGlyphTwiceOnePixelApart) {
    // Plain H covers 101..108; bold adds a copy at 102..109.
    font->DrawHTML(String("<b>H</b>i"), 100, 50, 0);
    EXPECT_EQ(FirstLit(55, 90, 140), 101);
    EXPECT_EQ(Pixel(109, 55), kBlue);
    EXPECT_EQ(Pixel(110, 55), kBlack);
    EXPECT_EQ(Pixel(111, 55), kWhite);  // i after H's advance, not bold
    EXPECT_EQ(Pixel(114, 55), kBlack);

    // Aligned by the width of the untagged text: "Hi" is 15 wide.
    Cls(0, 0, 0);
    font->DrawHTML(String("<b>Hi</b>"), 200, 50, 2);
    EXPECT_EQ(FirstLit(55, 150, 250), 186);     // H's offset 1 from 185
    EXPECT_EQ(LastLit(55, 150, 250), 185 + 11 + 3);  // i at 196..198, bold to 199
    Cls(0, 0, 0);
    font->DrawHTML(String("<b>Hi</b>"), 200, 50, 1);
    EXPECT_EQ(FirstLit(55, 150, 250), 194);     // 200 - 15 / 2 = 193, offset 1
}

TEST_F(FontDrawingTest, ItalicSlantsTheGlyphFromTopRightToBottomLeft) {
    // The tagged text's height counts the glyphs of the tags too; here the
    // tallest glyph is I at 16. The top row is shifted by 0.25 * 16 = 4.
    font->DrawHTML(String("<i>I</i>"), 100, 100, 0);
    EXPECT_EQ(FirstLit(100, 90, 120), 104);
    EXPECT_EQ(LastLit(100, 90, 120), 107);
    EXPECT_EQ(FirstLit(115, 90, 120), 100);
    EXPECT_EQ(LastLit(115, 90, 120), 103);
    // The matrix is restored afterwards: plain text is upright again.
    font->DrawText(String("I"), 300, 100, 0);
    EXPECT_EQ(FirstLit(100, 290, 320), 300);
    EXPECT_EQ(FirstLit(115, 290, 320), 300);
}

TEST_F(FontDrawingTest, StrayAngleBracketsAreDrawnAsCharacters) {
    font->DrawHTMLLine(String("i<x"), 100, 150);
    EXPECT_EQ(Pixel(100, 155), kWhite);
    EXPECT_EQ(Pixel(105, 155), kYellow);  // < after i's advance of 4
    // Truncated and unknown tags end the line without hanging.
    for (const char* text : {"<", "<b", "</", "</i", "<<b>i", "i<u>i", "<b></b><i></i>"}) {
        Cls(0, 0, 0);
        font->DrawHTMLLine(String(text), 100, 150);
    }
    Cls(0, 0, 0);
    font->DrawHTMLLine(String("<<b>i"), 100, 150);
    EXPECT_EQ(Pixel(101, 155), kYellow);
    EXPECT_EQ(Pixel(107, 155), kWhite);
    EXPECT_EQ(Pixel(110, 155), kWhite);  // bold i: 107..109 and 108..110
}

TEST_F(FontDrawingTest, CharactersBeyondTheFontAndAMissingImageDrawNothing) {
    font->DrawText(String(u"\u0141\uffffA"), 100, 50, 0);
    EXPECT_EQ(FirstLit(55, 0, 800), 100);
    Cls(0, 0, 0);
    font->image = nullptr;
    font->DrawText(String("AVH"), 100, 50, 1);
    font->DrawHTML(String("<i><b>AVH</b></i>"), 100, 50, 0);
    EXPECT_EQ(FirstLit(55, 0, 800), -1);
}

TEST_F(FontDrawingTest, TheGamesFontsDrawReadableText) {
    // The shipped fonts, read from the data folder as the game reads them.
    for (const char* url : {"images/normalfont", "images/normalfonthighlighted"}) {
        std::ifstream in(std::string("data/") + url + ".txt");
        ASSERT_TRUE(in.good()) << url;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Global<AngelFont*> game = new AngelFont();
        game->ReadDescription(String(text.c_str()));
        game->image = LoadImage(String(url) + String(".png"), 1, 0);
        ASSERT_NE(game->image.get(), nullptr) << url;
        EXPECT_GT(game->TextWidth(String("GravenHull")), 40) << url;
        EXPECT_GT(game->TextHeight(String("Hit!")), 6) << url;
        Cls(0, 0, 0);
        game->DrawText(String("GravenHull: Missed! is down!"), 400, 200, 1);
        game->DrawHTML(String("<b>Bold</b> and <i>italic</i> text"), 20, 260, 0);
        int lit = 0;
        for (int y = 195; y < 240; ++y) lit += FirstLit(y, 200, 600) >= 0;
        EXPECT_GT(lit, 5) << url;
        gfx->Flush();
        gfxtest::Capture(std::string("font_") + (url + 7) + ".png");
    }
}

TEST(AngelFontLoading, LoadFontReadsTheDescriptionAndImageFromTheDataFolder) {
    ScriptedWindow win;
    SetWindowSystem(&win);
    ASSERT_TRUE(win.Init());
    ASSERT_TRUE(win.OpenWindow(800, 480));
    Global<App*> app = new App();
    Global<AngelFont*> font = new AngelFont();
    font->LoadFont(String("images/normalfont"));
    EXPECT_GT(font->iniText.Length(), 0);
    EXPECT_NE(font->image.get(), nullptr);
    EXPECT_NE(font->chars['A'].get(), nullptr);

    // A missing font: no glyphs, no image, measured as nothing.
    Global<AngelFont*> missing = new AngelFont();
    testing::internal::CaptureStdout();
    missing->LoadFont(String("images/no_such_font"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing->iniText.Length(), 0);
    EXPECT_EQ(missing->image.get(), nullptr);
    EXPECT_EQ(missing->TextWidth(String("abc")), 0);
    EXPECT_EQ(missing->height, 0);
    EXPECT_EQ(missing->heightOffset, 9999);

    win.Terminate();
    SetWindowSystem(nullptr);
    device = nullptr;
    hostApp = nullptr;
    runHook = nullptr;
}
