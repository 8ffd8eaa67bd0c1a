// The two text fonts, read by the game's own font reader: what it skips,
// holds in range or cannot read is named in its words; on top, every
// printable ASCII character needs a glyph, and every glyph must lie inside
// the font picture.
#include <algorithm>

#include "framework/angelfont.h"
#include "framework/data_warning.h"
#include "tools/check_data/checker.h"
#include "tools/check_data/fonts.h"
#include "tools/check_data/pictures.h"

Global<AngelFont*> checkedNormalFont;

namespace {

void CheckFont(Checker& c, const std::string& base) {
    std::string txt = c.Data(base + ".txt"), png = c.Data(base + ".png");
    Picture picture;
    bool hasPicture = false;
    if (!IsFile(png)) {
        c.Problem(png, 1, "missing: font glyph picture");
    } else {
        std::string error;
        hasPicture = LoadPicture(png, &picture, &error);
        if (hasPicture) ++c.images;
        else c.Problem(png, 1, "not a readable image (" + error + ")");
    }
    if (!IsFile(txt)) {
        c.Problem(txt, 1, "missing: font description");
        return;
    }
    std::optional<String> text = c.ReadText(txt);
    if (!text) return;
    AngelFont* font = new AngelFont();
    c.GameSays([&] { font->ReadDescription(*text, String(txt.c_str())); });
    if (base == "images/normalfont") checkedNormalFont = font;

    std::string missing;
    int count = 0;
    for (Int ch = 32; ch < 127; ++ch) {
        if (font->Glyph(ch)) continue;
        if (count++ < 10) missing += Format("%s%d ('%c')", missing.empty() ? "" : ", ", ch, static_cast<char>(ch));
    }
    if (count) c.Problem(txt, 1, "no glyph for " + missing + (count > 10 ? " ..." : ""));
    if (hasPicture)
        c.GameSays([&] { font->NameGlyphsOutside(String(txt.c_str()), picture.width, picture.height); });
}

}  // namespace

void CheckFonts(Checker& c) {
    CheckFont(c, "images/normalfont");
    CheckFont(c, "images/normalfonthighlighted");
}

Int InkWidth(AngelFont* font, const String& text) {
    // The pen walks as the font draws; a glyph's picture may reach past its advance.
    Int pen = 0, right = 0, previous = -1;
    for (Int i = 0; i < text.Length(); ++i) {
        Int ch = text[i];
        Char* g = font->Glyph(ch);
        if (!g) continue;
        pen += font->Kerning(previous, ch);
        right = std::max(right, pen + g->xOffset + g->width);
        pen += g->xAdvance;
        previous = ch;
    }
    return std::max(right, pen);
}
