// Bitmap fonts without a window: the description rows, kerning, measuring
// and the tag stripping that aligned tagged text relies on.
#include <gtest/gtest.h>

#include <string>

#include "framework/angelfont.h"

namespace {

/// Glyphs A (advance 10) and V (advance 9), the pair A-V at -2, and a few
/// rows the reader must pass over.
const char* kDescription =
    "id,x,y,width,height,xoffset,yoffset,xadvance,page,chnl\r\n"
    "65,0,0,8,10,0,2,10,0,0\r\n"
    "86, 8, 0, 8, 12, 1, -1, 9, 0, 0\n"
    "\n"
    "first,second,amount\n"
    "65,86,-2\n";

AngelFont* FontFrom(const char* description) {
    AngelFont* font = new AngelFont();
    font->ReadDescription(String(description));
    return font;
}

TEST(AngelFont, NewFontIsEmpty) {
    Global<AngelFont*> font = new AngelFont();
    EXPECT_EQ(font->chars.Length(), 256);
    for (Int c = 0; c < 256; ++c) ASSERT_EQ(font->chars[c].get(), nullptr);
    EXPECT_EQ(font->height, 0);
    EXPECT_EQ(font->heightOffset, 9999);
    EXPECT_TRUE(font->useKerning);
    EXPECT_FLOAT_EQ(font->italicSkew, 0.25f);
    EXPECT_EQ(font->TextWidth(String("anything")), 0);
}

TEST(AngelFont, DescriptionRows) {
    Global<AngelFont*> font = FontFrom(kDescription);
    Char* a = font->chars[65];
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((std::vector<Int>{a->x, a->y, a->width, a->height, a->xOffset, a->yOffset, a->xAdvance}),
              (std::vector<Int>{0, 0, 8, 10, 0, 2, 10}));
    Char* v = font->chars[86];
    ASSERT_NE(v, nullptr);
    EXPECT_EQ((std::vector<Int>{v->x, v->y, v->width, v->height, v->xOffset, v->yOffset, v->xAdvance}),
              (std::vector<Int>{8, 0, 8, 12, 1, -1, 9}));
    // Height from the tallest glyph, heightOffset from the smallest yoffset.
    EXPECT_EQ(font->height, 12);
    EXPECT_EQ(font->heightOffset, -1);
    ASSERT_EQ(font->kernPairs->Count(), 1);
    KernPair* pair = font->kernPairs->Get(String("A_V"));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->first.ToUtf8(), "65");
    EXPECT_EQ(pair->second.ToUtf8(), "86");
    EXPECT_EQ(pair->amount, -2);
    // Nothing else was stored: the headers and blank lines are not rows.
    Int glyphs = 0;
    for (Int c = 0; c < 256; ++c) glyphs += font->chars[c].get() != nullptr;
    EXPECT_EQ(glyphs, 2);
}

TEST(AngelFont, RowsOfOtherShapesAreIgnoredOrReadLeniently) {
    struct { const char* row; Int glyph; Int xAdvance; Int pairs; } cases[] = {
        {"66,1,2,3,4", -1, 0, 0},                 // 5 values: ignored
        {"66,1,2,3,4,5,6", -1, 0, 0},             // 7 values: ignored
        {"66,1", -1, 0, 0},
        {"66,1,2,3,4,5,6,7", 66, 7, 0},           // exactly 8
        {"66,1,2,3,4,5,6,7,8,9,10,11", 66, 7, 0}, // extra values ignored
        {"  66 , 1 , 2 , 3 , 4 , 5 , 6 , 7  ", 66, 7, 0},
        {"x,1,2,3,4,5,6,7", 0, 7, 0},             // non-numeric reads as 0
        {"66,1,2,3,4,5,6,seven", 66, 0, 0},
        {"id,1,2,3,4,5,6,7", -1, 0, 0},           // header rows
        {"first,66,1", -1, 0, 0},
        {"66,67,1", -1, 0, 1},
        // Codes outside 0-255 would index past the glyph table.
        {"256,1,2,3,4,5,6,7", -1, 0, 0},
        {"-1,1,2,3,4,5,6,7", -1, 0, 0},
        {"99999999999,1,2,3,4,5,6,7", -1, 0, 0},
        {"300,65,1", -1, 0, 0},
        {"65,-3,1", -1, 0, 0},
    };
    for (auto& c : cases) {
        Global<AngelFont*> font = FontFrom(c.row);
        Int found = -1;
        for (Int code = 0; code < 256; ++code)
            if (font->chars[code].get()) found = code;
        EXPECT_EQ(found, c.glyph) << c.row;
        if (found >= 0) {
            EXPECT_EQ(font->chars[found]->xAdvance, c.xAdvance) << c.row;
        }
        EXPECT_EQ(font->kernPairs->Count(), c.pairs) << c.row;
    }
}

TEST(AngelFont, LaterRowsReplaceEarlierOnes) {
    Global<AngelFont*> font = FontFrom("65,0,0,8,10,0,2,10\n65,0,0,8,10,0,2,12\n65,86,-2\n86,0,0,1,1,0,0,9\n65,86,-5\n");
    EXPECT_EQ(font->chars[65]->xAdvance, 12);
    EXPECT_EQ(font->TextWidth(String("AV")), 12 - 5 + 9);
}

TEST(AngelFont, MeasuringWithKerning) {
    Global<AngelFont*> font = FontFrom(kDescription);
    struct { String text; bool kerning; Int width; } cases[] = {
        {String("AV"), true, 17},
        {String("VA"), true, 19},
        {String("AV"), false, 19},
        {String("VA"), false, 19},
        {String("AVAV"), true, 34},    // the pair applies each time A meets V
        {String(""), true, 0},
        // Characters without a glyph add nothing and keep the pair together.
        {String("A\tV"), true, 17},
        {String(u"A\u00e9V"), true, 17},
        {String(u"A\u0100V"), true, 17},  // beyond the font's 256 codes
        {String(u"\uffffA"), true, 10},
    };
    for (auto& c : cases) {
        font->useKerning = c.kerning;
        EXPECT_EQ(font->TextWidth(c.text), c.width) << c.text.ToUtf8() << " kerning " << c.kerning;
    }
}

TEST(AngelFont, TextHeightIsTheTallestGlyphOfTheText) {
    Global<AngelFont*> font = FontFrom(kDescription);
    EXPECT_EQ(font->TextHeight(String("A")), 10);
    EXPECT_EQ(font->TextHeight(String("AV")), 12);
    EXPECT_EQ(font->TextHeight(String("")), 0);
    EXPECT_EQ(font->TextHeight(String(u"\t\u0100")), 0);
}

TEST(AngelFont, StripHTMLRemovesTheFourTags) {
    struct { const char* in; const char* out; } cases[] = {
        {"<b>Hi</b>", "Hi"},
        {"<i>a</i> <b>b</b>", "a b"},
        {"<b><i>x</i></b>", "x"},
        {"a < b", "a < b"},
        {"<u>u</u>", "<u>u<u>"},  // only bold and italic are tags
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(StripHTML(String(c.in)).ToUtf8(), c.out) << c.in;
}

}  // namespace
