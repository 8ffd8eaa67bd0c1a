// The page split against a plain re-implementation of its rule: measure the
// whole growing line for every word, and let each page hand the rest of its
// text, re-joined and trimmed, to a new page. The game's split measures word
// by word and builds pages in a loop; both must give the same pages for any
// text and any font, including the double spaces continuation pages carry.
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/angelfont.h"
#include "tests/game/test_rules_fixture.h"

namespace {

using Page = std::pair<std::string, std::string>;
using PageList = std::vector<Page>;

std::vector<String> ReferenceLines(AngelFont* font, const String& text) {
    std::vector<String> lines;
    String current;
    for (const String& word : text.Trim().Split(String(" "))) {
        if (font->TextWidth(current + word) < kDialogueWrapWidth) {
            current = current + word + String(" ");
        } else {
            lines.push_back(current);
            current = word + String(" ");
        }
    }
    lines.push_back(current);
    return lines;
}

void ReferencePages(AngelFont* font, const String& text, PageList& out) {
    std::vector<String> lines = ReferenceLines(font, text);
    std::size_t used = 0;
    String line1, line2;
    if (used < lines.size()) line1 = Capitalise(lines[used++]);
    if (used < lines.size()) line2 = lines[used++];
    out.emplace_back(line1.ToUtf8(), line2.ToUtf8());
    if (used < lines.size()) {
        StringBuilder rest;
        for (std::size_t i = used; i < lines.size(); ++i) rest.Append(lines[i]).Append(String(" "));
        ReferencePages(font, Capitalise(rest.ToString().Trim()), out);
    }
}

/// Printable ASCII at 8 pixels, as the other dialogue tests use.
AngelFont* FixedFont() {
    AngelFont* font = new AngelFont();
    for (Int c = 32; c < 127; ++c) font->chars[c] = new Char(0, 0, 8, 16, 0, 0, 8);
    return font;
}

/// Uneven advances, kerning that involves the space on both sides and
/// between capitals and small letters, and no glyph for the tab.
AngelFont* KernedFont() {
    AngelFont* font = new AngelFont();
    for (Int c = 32; c < 127; ++c) font->chars[c] = new Char(0, 0, 8, 16, 0, 0, 3 + (c * 7) % 11);
    font->ReadDescription(String("32,32,-2\n97,32,3\n32,65,-4\n86,97,-3\n65,86,-2\n119,32,1\n32,119,2\n"));
    return font;
}

/// No glyph for the space: spaces add nothing to a line's width.
AngelFont* SpacelessFont() {
    AngelFont* font = FixedFont();
    font->chars[' '] = nullptr;
    return font;
}

/// A space of a fifth of a line: a few carried spaces fill a line. The
/// whole-line rule lets such spaces pile up without end on long texts, so
/// this font only meets short ones.
AngelFont* WideSpaceFont() {
    AngelFont* font = FixedFont();
    font->chars[' '] = new Char(0, 0, 8, 16, 0, 0, 150);
    return font;
}

class PageSplit : public rulestest::Battle {
protected:
    void SetUp() override {
        Battle::SetUp();
        savedFont = normalFont.get();
    }
    void TearDown() override {
        normalFont = savedFont.get();
        Battle::TearDown();
    }

    /// The pages the game queues for [text] with [font].
    static PageList GamePages(AngelFont* font, const std::string& text) {
        normalFont = font;
        currentGame->dialogues->Clear();
        new Dialogue(String("emi"), String(text.c_str()));
        PageList out;
        for (Dialogue* d : *currentGame->dialogues) out.emplace_back(d->line1.ToUtf8(), d->line2.ToUtf8());
        return out;
    }
    static PageList Expected(AngelFont* font, const std::string& text) {
        PageList out;
        ReferencePages(font, String(text.c_str()), out);
        return out;
    }
    void Compare(AngelFont* font, const char* fontName, const std::string& text) {
        ASSERT_EQ(GamePages(font, text), Expected(font, text)) << fontName << " on \"" << text << "\"";
    }

private:
    Global<AngelFont*> savedFont;
};

std::string Repeat(const std::string& piece, int times, const char* between = " ") {
    std::string out;
    for (int i = 0; i < times; ++i) out += (i ? between : "") + piece;
    return out;
}

TEST_F(PageSplit, SameAsTheWholeLineRuleOnChosenTexts) {
    const std::string texts[] = {
        "",
        "   ",
        "hello there",
        "  hello there  ",
        Repeat("w01", 200),
        Repeat("alpha beta", 90, "  "),
        Repeat("x", 500, "   "),
        std::string(100, 'm') + " " + Repeat("ok", 80),
        Repeat(std::string(95, 'q'), 7),
        Repeat("tab\tbed", 60),
        Repeat("word", 40) + " \t\t " + Repeat("more", 80),
        Repeat("AVa wa Va", 70),
        "1st " + Repeat("lower case start", 40),
        Repeat(" ", 300) + Repeat("gap", 60, "          "),
    };
    const std::pair<const char*, AngelFont* (*)()> fonts[] = {
        {"fixed", FixedFont}, {"kerned", KernedFont}, {"spaceless", SpacelessFont}, {"wide space", WideSpaceFont}};
    for (auto [name, make] : fonts) {
        AngelFont* font = make();
        for (const std::string& text : texts) {
            if (make == WideSpaceFont && text.size() > 200) continue;
            Compare(font, name, text);
        }
    }
}

TEST_F(PageSplit, SameAsTheWholeLineRuleOnRandomTexts) {
    // Short words, runs of spaces, tabs and capitals, in the shipped font
    // and in the kerned one; the seed makes a failure repeatable.
    AngelFont* shipped = new AngelFont();
    std::ifstream file("data/images/normalfont.txt", std::ios::binary);
    std::stringstream description;
    description << file.rdbuf();
    shipped->ReadDescription(String(description.str().c_str()));
    ASSERT_NE(shipped->Glyph('a'), nullptr) << "the shipped font should be in the staged data folder";
    std::mt19937 random(19);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzAVW     \t";
    for (int round = 0; round < 150; ++round) {
        std::uniform_int_distribution<int> length(0, 2500);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
        std::string text(static_cast<std::size_t>(length(random)), ' ');
        for (char& c : text) c = alphabet[static_cast<std::size_t>(pick(random))];
        Compare(round % 2 ? shipped : KernedFont(), round % 2 ? "shipped" : "kerned", text);
    }
}

TEST_F(PageSplit, NoFontPutsEveryWordOnOneLine) {
    std::string text = Repeat("word", 400);
    normalFont = nullptr;
    currentGame->dialogues->Clear();
    new Dialogue(String(""), String(text.c_str()));
    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(currentGame->dialogues->First()->line1.ToUtf8(), "W" + text.substr(1) + " ");
}

/// The words of [text] in order, lower-cased, whatever spaces lie between.
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c != ' ') {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

TEST_F(PageSplit, AVeryLongTextKeepsEveryWordInOrderAndEnds) {
    // Far longer than a page looks ahead, and long enough that the spaces
    // carried at line breaks would otherwise pile up into pages of nothing:
    // the pages end, hold every word once and in order, and none is blank.
    std::string text;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(1, 9), letter(0, 25);
    while (text.size() < 40000) {
        for (int i = length(random); i > 0; --i) text += static_cast<char>('a' + letter(random));
        text += ' ';
    }
    for (AngelFont* font : {FixedFont(), KernedFont()}) {
        PageList pages = GamePages(font, text);
        std::string read;
        for (auto& [one, two] : pages) {
            EXPECT_FALSE(WordsOf(one + two).empty()) << "a page of nothing but spaces";
            read += one + " " + two + " ";
        }
        EXPECT_EQ(WordsOf(read), WordsOf(text));
    }
    // Thousands of pages are built one after another, not one inside the other.
    EXPECT_GT(GamePages(FixedFont(), Repeat("w", 60000)).size(), 600u);
}

}  // namespace
