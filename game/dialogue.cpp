// Dialogue pages: word wrap with normalFont, the split into two-line pages,
// the typewriter reveal and the drawing of one page.
#include "game/dialogue.h"

#include "game/game.h"
#include "game/gravenhull.h"

namespace {

/// Screen positions of the parts of a page.
constexpr Float kPortraitX = 32, kPortraitY = 288;
constexpr Int kNameX = 160, kNameY = 384;
constexpr Int kLineX = 32, kLine1Y = 416, kLine2Y = 448;

/// Width of [text] in the normal font; without the font nothing is too wide.
Int TextWidthOf(const String& text) {
    AngelFont* font = normalFont;
    return font ? font->TextWidth(text) : 0;
}

}  // namespace

String Capitalise(const String& text) {
    if (text.Length() == 0) return text;
    return text.Slice(0, 1).ToUpper() + text.Slice(1);
}

Array<String> WrapDialogueText(const String& text) {
    StringList* lines = new StringList();
    Array<String> words = text.Trim().Split(String(" "));
    String space(" ");
    String current;
    for (const String& word : words) {
        if (TextWidthOf(current + word) < kDialogueWrapWidth) {
            current = current + word + space;
        } else {
            lines->AddLast(current);
            current = word + space;
        }
    }
    lines->AddLast(current);
    return lines->ToArray();
}

Dialogue::Dialogue(const String& speakerName, const String& text) { Setup(speakerName, text); }

Int Dialogue::Tick() {
    ++ticks;
    return 0;
}

Float Dialogue::Progress() {
    if (revealAll) return static_cast<Float>(line1.Length() + line2.Length());
    return static_cast<Float>(ticks);
}

Bool Dialogue::Advance() {
    if (Progress() >= static_cast<Float>(line1.Length() + line2.Length())) return true;
    revealAll = true;
    return false;
}

Int Dialogue::Setup(const String& speakerName, const String& text) {
    pilot = pilotsByName ? pilotsByName->Get(speakerName.ToLower()) : nullptr;
    speaker = speakerName;

    Array<String> lines = WrapDialogueText(text);
    Int used = 0;
    if (used < lines.Length()) line1 = Capitalise(lines[used++]);
    if (used < lines.Length()) line2 = lines[used++];

    if (Game* game = currentGame) game->dialogues->AddLast(this);

    if (used < lines.Length()) {
        // Each carried line gets one more space, so a page break inside the
        // text may leave two spaces where the line was broken.
        StringBuilder rest;
        for (Int i = used; i < lines.Length(); ++i) rest.Append(lines[i]).Append(String(" "));
        new Dialogue(speakerName, Capitalise(rest.ToString().Trim()));
    }
    return 0;
}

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

void Dialogue::Mark() {
    Object::Mark();
    gc_mark(pilot);
}

Array<String> RevealedLines(Dialogue* page) {
    Int shown = static_cast<Int>(page->Progress());
    Int shown2 = shown - page->line1.Length();
    // Slice counts a negative end from the back, which would show the end of
    // a line early: counts below zero show nothing.
    return Array<String>{page->line1.Slice(0, shown < 0 ? 0 : shown), page->line2.Slice(0, shown2 < 0 ? 0 : shown2)};
}
