// The drawing of one dialogue page: the speaker's portrait and name and the
// part of the two lines revealed so far. Wrapping and the reveal are rules
// and live in dialogue.cpp.
#include "framework/angelfont.h"
#include "framework/graphics.h"
#include "game/dialogue.h"
#include "game/gravenhull.h"

namespace {

/// Screen positions of the parts of a page.
constexpr Float kPortraitX = 32, kPortraitY = 288;
constexpr Int kNameX = 160, kNameY = 384;
constexpr Int kLineX = 32, kLine1Y = 416, kLine2Y = 448;

}  // namespace

Int Dialogue::Draw() {
    if (pilot) DrawImage(pilotPortraits, kPortraitX, kPortraitY, 0.0f, 1.0f, 1.0f, pilot->id);
    if (speaker.Length() > 0 && highlightFont)
        highlightFont->DrawText(Capitalise(speaker) + String(":"), kNameX, kNameY, 0);

    Array<String> shown = RevealedLines(this);
    if (AngelFont* font = normalFont) {
        font->DrawTextLine(shown[0], kLineX, kLine1Y);
        font->DrawTextLine(shown[1], kLineX, kLine2Y);
    }
    return 0;
}
