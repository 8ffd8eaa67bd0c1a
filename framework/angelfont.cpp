// Bitmap font loading, measuring and drawing. The description is data that
// people edit, so rows naming codes outside 0-255 are dropped rather than
// stored out of bounds, numbers are held to ranges whose sums cannot
// overflow, and drawing skips characters the font cannot hold; what the
// reader drops or reads otherwise than written is named on standard output.
#include "framework/angelfont.h"

#include <cstdint>

#include "framework/app.h"
#include "framework/data_warning.h"
#include "host/frame_fit.h"

namespace {

/// Glyph rectangles lie inside the font image; no texture is wider than this.
constexpr Int kRectLimit = 16384;
/// Offsets, advances and kerning amounts move the pen by a few pixels; a
/// thousand is already off the frame. Within these limits a pen walk over
/// any text the game holds stays inside the Int range.
constexpr Int kPenLimit = 1024;
static_assert(kPenLimit > kFrameWidth, "one step of the pen may cross the whole frame");

String KernKey(Int first, Int second) {
    return String::FromChar(first) + String("_") + String::FromChar(second);
}

/// Skips a bold or italic tag at [i], updating the flags; false when the
/// text at [i] is not one of the four tags.
Bool SkipTag(const String& text, Int& i, Bool& italic, Bool& bold) {
    Int n = text.Length();
    auto at = [&](Int k) -> Int { return i + k < n ? text[i + k] : 0; };
    if (at(2) == '>' && (at(1) == 'i' || at(1) == 'b')) {
        (at(1) == 'i' ? italic : bold) = true;
        i += 3;
        return true;
    }
    if (at(1) == '/' && at(3) == '>' && (at(2) == 'i' || at(2) == 'b')) {
        (at(2) == 'i' ? italic : bold) = false;
        i += 4;
        return true;
    }
    return false;
}

}  // namespace

AngelFont::AngelFont() : kernPairs(new StringMap<KernPair*>()) {}

Int AngelFont::LoadFont(const String& url) {
    String file = url + String(".txt");
    iniText = LoadString(file);
    ReadDescription(iniText, file);
    Bool anyGlyph = false;
    for (Int c = 0; c < kCharCount && !anyGlyph; ++c) anyGlyph = chars[c] != nullptr;
    if (!anyGlyph) Print(file + String(" has no glyph rows; text in this font is not drawn"));
    image = LoadImage(url + String(".png"), 1, 0);
    if (image) NameGlyphsOutside(file, image->width, image->height);
    return 0;
}

void AngelFont::NameGlyphsOutside(const String& file, Int width, Int height) {
    for (Int id = 0; id < kCharCount; ++id) {
        Char* g = Glyph(id);
        if (!g || (g->x >= 0 && g->y >= 0 && g->width >= 0 && g->height >= 0 && g->x + g->width <= width &&
                   g->y + g->height <= height))
            continue;
        DataWarning(file, g->line, "glyph rectangle",
                    String("glyph ") + String(id) + String(" rectangle (") + String(g->x) + String(", ") +
                        String(g->y) + String(", ") + String(g->width) + String(" x ") + String(g->height) +
                        String(") lies outside the ") + String(width) + String(" x ") + String(height) +
                        String(" picture; it is drawn from whatever the picture holds there"));
    }
}

Int AngelFont::ReadDescription(const String& text, const String& file) {
    Array<String> lines = text.Split(String("\n"));
    Int lineNumber = 0;
    // The row being read, as messages name it ("glyph 65 ", or nothing).
    String row;
    // A value that is no whole number reads as atoi reads it; one outside
    // [lo, hi] is held at the nearer end. Either is said.
    auto limited = [&](const String& value, const char* what, Int lo, Int hi) {
        Int v = value.Trim().ToInt();
        if (!IsWholeNumber(value))
            DataWarning(file, lineNumber, "number",
                        row + String(what) + String(" ") + Quoted(value) + String(" is not a whole number; read as ") +
                            String(v));
        Int held = ClampInt(v, lo, hi);
        if (held != v)
            Print(file + String(" line ") + String(lineNumber) + String(": ") + String(what) + String(" ") +
                  String(v) + String(" is out of range; read as ") + String(held));
        return held;
    };
    static const char* const kGlyphFields[] = {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance"};
    for (const String& raw : lines) {
        ++lineNumber;
        String line = raw.Trim();
        if (line.Length() == 0 || line.StartsWith(String("id,")) || line.StartsWith(String("first,"))) continue;
        Array<String> values = line.Split(String(","));
        Int count = values.Length();
        row = String();
        if (count == 3) {
            Int first = limited(values[0], "kerning code", INT32_MIN, INT32_MAX);
            Int second = limited(values[1], "kerning code", INT32_MIN, INT32_MAX);
            if (first < 0 || first >= kCharCount || second < 0 || second >= kCharCount) {
                DataWarning(file, lineNumber, "kerning code",
                            String("kerning pair ") + String(first) + String(", ") + String(second) +
                                String(" names a character code outside 0-255; the pair is skipped"));
                continue;
            }
            Int amount = limited(values[2], "kerning amount", -kPenLimit, kPenLimit);
            kernPairs->Set(KernKey(first, second), new KernPair(first, second, amount));
            SetKernAfter(first, second, amount);
        } else if (count >= 8) {
            Int v[8];
            v[0] = limited(values[0], "glyph id", INT32_MIN, INT32_MAX);
            if (v[0] < 0 || v[0] >= kCharCount) {
                DataWarning(file, lineNumber, "glyph id",
                            String("glyph id ") + String(v[0]) +
                                String(" is outside the glyph table (0-255); the row is skipped"));
                continue;
            }
            row = String("glyph ") + String(v[0]) + String(" ");
            for (Int k = 1; k < 8; ++k) {
                Int limit = k <= 4 ? kRectLimit : kPenLimit;
                v[k] = limited(values[k], kGlyphFields[k], -limit, limit);
            }
            Char* glyph = new Char(v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            glyph->line = lineNumber;
            chars[v[0]] = glyph;
            if (v[4] > height) height = v[4];
            if (v[6] < heightOffset) heightOffset = v[6];
        } else {
            DataWarning(file, lineNumber, "values",
                        String(count) + String(count == 1 ? " value" : " values") +
                            String(", neither a glyph row (8 or more) nor a kerning pair (3); the line is skipped"));
        }
    }
    return 0;
}

void AngelFont::SetKernAfter(Int first, Int second, Int amount) {
    // A later row for the same pair replaces the earlier one, as in kernPairs.
    Array<Int> row = kernsAfter[first];
    for (Int i = 0; i < row.Length(); i += 2) {
        if (row[i] == second) {
            row[i + 1] = amount;
            return;
        }
    }
    Array<Int> grown = row.Resize(row.Length() + 2);
    grown[row.Length()] = second;
    grown[row.Length() + 1] = amount;
    kernsAfter[first] = grown;
}

Int AngelFont::Kerning(Int previous, Int c) {
    if (!useKerning || previous < 0 || previous >= kCharCount) return 0;
    // A character has a handful of pairs at most: a walk along them beats
    // building a map key for every glyph the pen passes.
    Array<Int> row = kernsAfter[previous];
    for (Int i = 0; i < row.Length(); i += 2)
        if (row[i] == c) return row[i + 1];
    return 0;
}

Int AngelFont::TextHeight(const String& text) {
    Int tallest = 0;
    for (Int i = 0; i < text.Length(); ++i)
        if (Char* g = Glyph(text[i]); g && g->height > tallest) tallest = g->height;
    return tallest;
}

Int AngelFont::TextWidth(const String& text) {
    Int width = 0;
    Int previous = -1;
    for (Int i = 0; i < text.Length(); ++i) {
        Int c = text[i];
        Char* g = Glyph(c);
        if (!g) continue;
        width = SaturatingAdd(width, Kerning(previous, c));
        width = SaturatingAdd(width, g->xAdvance);
        previous = c;
    }
    return width;
}

Int AngelFont::DrawTextLine(const String& text, Int x, Int y) {
    xOffset = 0;
    Int previous = -1;
    for (Int i = 0; i < text.Length(); ++i) {
        Int c = text[i];
        Char* g = Glyph(c);
        if (!g) continue;
        xOffset = SaturatingAdd(xOffset, Kerning(previous, c));
        g->Draw(image, SaturatingAdd(x, xOffset), y);
        xOffset = SaturatingAdd(xOffset, g->xAdvance);
        previous = c;
    }
    return 0;
}

Int AngelFont::DrawHTMLLine(const String& text, Int x, Int y) {
    Bool italic = false, bold = false;
    Int th = TextHeight(text);
    xOffset = 0;
    Int previous = -1;
    Int n = text.Length();
    for (Int i = 0; i < n; ++i) {
        // A "<" that opens none of the four tags is drawn like any character.
        while (i < n && text[i] == '<' && SkipTag(text, i, italic, bold)) {}
        if (i >= n) break;
        Int c = text[i];
        Char* g = Glyph(c);
        if (!g) continue;
        xOffset = SaturatingAdd(xOffset, Kerning(previous, c));
        Int penX = SaturatingAdd(x, xOffset);
        if (!italic) {
            g->Draw(image, penX, y);
            if (bold) g->Draw(image, SaturatingAdd(penX, 1), y);
        } else {
            PushMatrix();
            Transform(1, 0, -italicSkew, 1, italicSkew * static_cast<Float>(th) + static_cast<Float>(penX),
                      static_cast<Float>(y));
            g->Draw(image, 0, 0);
            if (bold) g->Draw(image, 1, 0);
            PopMatrix();
        }
        xOffset = SaturatingAdd(xOffset, g->xAdvance);
        previous = c;
    }
    return 0;
}

Int AngelFont::DrawText(const String& text, Int x, Int y, Int align) {
    switch (align) {
    case 0: return DrawTextLine(text, x, y);
    case 1: return DrawTextLine(text, SaturatingSub(x, TextWidth(text) / 2), y);
    case 2: return DrawTextLine(text, SaturatingSub(x, TextWidth(text)), y);
    default: return 0;
    }
}

Int AngelFont::DrawHTML(const String& text, Int x, Int y, Int align) {
    switch (align) {
    case 0: return DrawHTMLLine(text, x, y);
    case 1: return DrawHTMLLine(text, SaturatingSub(x, TextWidth(StripHTML(text)) / 2), y);
    case 2: return DrawHTMLLine(text, SaturatingSub(x, TextWidth(StripHTML(text))), y);
    default: return 0;
    }
}

String StripHTML(const String& text) {
    return text.Replace(String("</"), String("<")).Replace(String("<b>"), String()).Replace(String("<i>"), String());
}
