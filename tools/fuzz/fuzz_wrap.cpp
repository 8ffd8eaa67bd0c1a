// links: game
// Feeds arbitrary text to the dialogue word wrap, measured with the shipped
// normal font (kerning included), and to the pages a speaker's line becomes.
// The wrap is checked against its definition rather than its code: the lines
// put together give back every word, a line of two or more words fits the
// width, and each break was needed (the line plus the next word would not
// fit). The pages together carry the text's characters in order.
#include <cstdint>
#include <cstdlib>

#include "game/dialogue.h"
#include "tools/fuzz/battle_setup.h"

namespace {

/// Whether [c] is a character Trim removes.
bool Blank(char16_t c) { return String(&c, 1).Trim().Length() == 0; }

/// The characters of [text] that are not blank, in order.
String Visible(const String& text) {
    StringBuilder out;
    for (Int i = 0; i < text.Length(); ++i)
        if (!Blank(text[i])) out.Append(text.Slice(i, i + 1));
    return out.ToString();
}

Int Width(const String& text) { return normalFont->TextWidth(text); }

void CheckWrap(const String& text) {
    Array<String> lines = WrapDialogueText(text);
    Array<String> words = text.Trim().Split(String(" "));
    if (lines.Length() == 0) std::abort();

    StringBuilder joined, expected;
    for (const String& line : lines) joined.Append(line);
    for (const String& word : words) expected.Append(word).Append(String(" "));
    if (joined.ToString() != expected.ToString()) std::abort();

    for (Int i = 0; i < lines.Length(); ++i) {
        const String& line = lines[i];
        // Only the first line may be empty, and only before a word too wide for any line.
        if (line.Length() == 0) {
            if (i != 0 || lines.Length() < 2) std::abort();
            String first = lines[1].Slice(0, lines[1].Find(String(" ")));
            if (Width(first) < kDialogueWrapWidth) std::abort();
            continue;
        }
        if (line[line.Length() - 1] != u' ') std::abort();
        String body = line.Slice(0, line.Length() - 1);
        if (body.Find(String(" ")) != -1 && Width(body) >= kDialogueWrapWidth) std::abort();
        if (i + 1 < lines.Length()) {
            String next = lines[i + 1].Slice(0, lines[i + 1].Find(String(" ")));
            if (Width(line + next) < kDialogueWrapWidth) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzbattle::Start();
    fuzzbattle::LoadNormalFont();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [text, speaker] = fuzzbattle::SplitInput(data, size);
    CheckWrap(text);

    Game* game = fuzzbattle::NewBattle();
    new Dialogue(speaker, text);
    if (game->dialogues->Count() == 0) std::abort();
    StringBuilder shown;
    for (Dialogue* page : *game->dialogues) {
        shown.Append(page->line1).Append(page->line2);
        RevealedLines(page);
        if (page->Advance() && page->line1.Length() + page->line2.Length() > 0) std::abort();
        if (!page->Advance()) std::abort();
    }
    // Each page capitalises its first letter; otherwise the characters are the text's.
    String want = Visible(text), got = Visible(shown.ToString());
    if (want.Length() != got.Length()) std::abort();
    for (Int i = 0; i < want.Length(); ++i)
        if (got[i] != want[i] && got[i] != want.Slice(i, i + 1).ToUpper()[0]) std::abort();

    currentGame = nullptr;
    gc_collect_all();
    return 0;
}
