// Proportional bitmap fonts: a font image holding every glyph and a text
// description of glyph metrics and kerning pairs in comma-separated rows.
// Text is measured and drawn left-, centre- or right-aligned, and in a
// tagged form with bold ("<b>", "</b>") and italic ("<i>", "</i>") runs.
// Fonts cover character codes 0 to 255; other codes have no glyph.
#pragma once

#include "framework/char.h"
#include "framework/graphics.h"
#include "framework/kernpair.h"
#include "runtime/runtime.h"

/// A bitmap font loaded from url + ".txt" and url + ".png".
class AngelFont : public Object {
public:
    /// Number of character codes a font can hold glyphs for.
    static constexpr Int kCharCount = 256;

    /// The whole description text.
    String iniText;
    /// Kerning pairs by key: first character, "_", second character.
    Ref<StringMap<KernPair*>> kernPairs;
    /// The same amounts by first character code, for the pen walk: each
    /// entry holds second code and amount, one after the other.
    Array<Array<Int>> kernsAfter = Array<Array<Int>>(kCharCount);
    /// The glyph of each character code, null where there is none.
    Array<Char*> chars = Array<Char*>(kCharCount);
    /// The tallest glyph's height.
    Int height = 0;
    /// The smallest glyph yOffset.
    Int heightOffset = 9999;
    /// The font image; null when it could not be loaded.
    Ref<Image> image;
    String name;
    /// Pen position relative to the start of the line while drawing.
    Int xOffset = 0;
    /// Whether kerning pairs are applied.
    Bool useKerning = true;
    /// Horizontal shear of italic glyphs.
    Float italicSkew = 0.25f;

    AngelFont();

    /// Reads the description url + ".txt" and the image url + ".png".
    virtual Int LoadFont(const String& url);
    /// The tallest glyph among the text's characters; 0 for none.
    virtual Int TextHeight(const String& text);
    /// Draws tagged text left-aligned at (x, y).
    virtual Int DrawHTMLLine(const String& text, Int x, Int y);
    /// The pen advance over the text, kerning included.
    virtual Int TextWidth(const String& text);
    /// Draws tagged text aligned by the width of its untagged form.
    virtual Int DrawHTML(const String& text, Int x, Int y, Int align);
    /// Draws plain text left-aligned at (x, y).
    virtual Int DrawTextLine(const String& text, Int x, Int y);
    /// Draws plain text: align 0 from x, 1 centred on x, 2 ending at x.
    virtual Int DrawText(const String& text, Int x, Int y, Int align);

    /// Fills glyphs and kerning pairs from the text of a description file;
    /// numbers out of range are held in range, and they, rows skipped and
    /// values that are no whole numbers are reported against [file].
    Int ReadDescription(const String& text, const String& file = String("font description"));

    /// Names against [file], at the line it was read from, each glyph whose
    /// rectangle leaves a picture of [width] x [height]. Such a glyph is
    /// still drawn, from whatever the picture holds there.
    void NameGlyphsOutside(const String& file, Int width, Int height);

    /// The glyph of character code [c], or null.
    Char* Glyph(Int c) const { return c >= 0 && c < kCharCount ? static_cast<Char*>(chars[c]) : nullptr; }
    /// The kerning amount the pen walk adds between glyphs [previous] and [c]
    /// (0 without a pair, with kerning off, or when [previous] is -1).
    Int Kerning(Int previous, Int c);

private:
    /// Records [amount] between [first] and [second] in kernsAfter.
    void SetKernAfter(Int first, Int second, Int amount);

public:

    void Mark() override {
        Object::Mark();
        gc_mark(kernPairs);
        gc_mark(kernsAfter);
        gc_mark(chars);
        gc_mark(image);
    }
};

/// [text] without its bold and italic tags.
String StripHTML(const String& text);
