// Dialogue pages: word wrap at 736 pixels, two-line pages with the rest
// queued behind, capitals, the typewriter reveal, and the two clicks.
// The font is a fixed-width stand-in of 8 pixels per printable character, so
// a line holds text narrower than 92 characters.
#include <string>
#include <vector>

#include "framework/angelfont.h"
#include "tests/game/test_rules_fixture.h"

namespace {

using rulestest::Battle;

/// A font whose printable ASCII glyphs all advance 8 pixels.
AngelFont* FixedFont() {
    AngelFont* font = new AngelFont();
    for (Int c = 32; c < 127; ++c) {
        font->chars[c] = new Char(0, 0, 8, 16, 0, 0, 8);
    }
    return font;
}

class Pages : public Battle {
protected:
    void SetUp() override {
        Battle::SetUp();
        savedFont = normalFont.get();
        normalFont = FixedFont();
    }
    void TearDown() override {
        normalFont = savedFont.get();
        Battle::TearDown();
    }

    /// The queued pages as {line1, line2} pairs.
    static std::vector<std::pair<std::string, std::string>> Queue() {
        std::vector<std::pair<std::string, std::string>> out;
        for (Dialogue* d : *currentGame->dialogues) out.emplace_back(d->line1.ToUtf8(), d->line2.ToUtf8());
        return out;
    }

    /// [n] words "w01" ... joined by single spaces.
    static std::string Words(int n, int from = 1) {
        std::string out;
        for (int i = from; i < from + n; ++i) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "w%02d", i);
            if (!out.empty()) out += " ";
            out += buf;
        }
        return out;
    }

private:
    Global<AngelFont*> savedFont;
};

using Lines = std::vector<std::string>;

Lines Wrap(const std::string& text) {
    Lines out;
    for (const String& line : WrapDialogueText(String(text.c_str()))) out.push_back(line.ToUtf8());
    return out;
}

TEST(Capitalise, FirstCharacterOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"emi", "Emi"}, {"Emi", "Emi"}, {"hello there", "Hello there"},
        {"1st", "1st"}, {" lead", " lead"}, {"x", "X"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(Capitalise(String(in)), String(out)) << in;
}

TEST_F(Pages, WrapBreaksBetweenWordsBelowTheWidth) {
    // "w01 " is 4 characters, 32 pixels. With k words on the line, adding one
    // more measures 32k + 24 pixels, below 736 up to k = 22: 23 words a line.
    std::string text = Words(30);
    Lines lines = Wrap(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Words(23) + " ");
    EXPECT_EQ(lines[1], Words(7, 24) + " ");

    // A word must measure below 736 pixels: 91 characters fit, 92 do not.
    std::string fits(91, 'a'), full(92, 'a');
    EXPECT_EQ(Wrap(fits), (Lines{fits + " "}));
    EXPECT_EQ(Wrap(full), (Lines{"", full + " "}));
}

TEST_F(Pages, WordWiderThanALineStandsAlone) {
    std::string wide(100, 'm');
    // First word too wide: an empty line closes before it.
    EXPECT_EQ(Wrap(wide), (Lines{"", wide + " "}));
    // In the middle: the line before it closes, and it takes a line of its own.
    EXPECT_EQ(Wrap("hi " + wide + " there"), (Lines{"hi ", wide + " ", "there "}));
}

TEST_F(Pages, SpeakerPortraitAndFirstLine) {
    new Dialogue(String("emi"), String("  hello there "));
    ASSERT_EQ(PageCount(), 1);
    Dialogue* page = currentGame->dialogues->First();
    EXPECT_EQ(page->line1, String("Hello there "));
    EXPECT_EQ(page->line2, String(""));
    EXPECT_EQ(page->speaker, String("emi"));
    ASSERT_NE(page->pilot.get(), nullptr);
    EXPECT_EQ(page->pilot->id, 5);
}

TEST_F(Pages, SpeakerLookupIsLowerCased) {
    new Dialogue(String("EMI"), String("hi"));
    new Dialogue(String("Narrator"), String("hi"));
    new Dialogue(String(""), String("hi"));
    Array<Dialogue*> pages = currentGame->dialogues->ToArray();
    ASSERT_NE(pages[0]->pilot.get(), nullptr);
    EXPECT_EQ(pages[0]->speaker, String("EMI"));
    EXPECT_EQ(pages[1]->pilot.get(), nullptr) << "a speaker who is no pilot has no portrait";
    EXPECT_EQ(pages[2]->pilot.get(), nullptr);
}

TEST_F(Pages, LongTextContinuesOnPagesQueuedInOrder) {
    new Dialogue(String("kaya"), String("first"));
    // 23 words a line (see WrapBreaksBetweenWordsBelowTheWidth): 60 words
    // make lines of 23, 23 and 14, so two pages.
    new Dialogue(String("kaya"), String(Words(60).c_str()));
    auto queue = Queue();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].first, "First ");
    EXPECT_EQ(queue[1].first, "W01 " + Words(22, 2) + " ");
    EXPECT_EQ(queue[1].second, Words(23, 24) + " ");
    EXPECT_EQ(queue[2].first, "W47 " + Words(13, 48) + " ");
    EXPECT_EQ(queue[2].second, "");
    for (Dialogue* d : *currentGame->dialogues) {
        EXPECT_EQ(d->speaker, String("kaya"));
        ASSERT_NE(d->pilot.get(), nullptr);
        EXPECT_EQ(d->pilot->id, 6);
    }
}

TEST_F(Pages, EveryWordSurvivesTheBreaksInOrder) {
    // Words of different lengths over several pages: no page has more than
    // two lines, no word is cut, and reading the pages gives the text back
    // (continuation pages may carry a double space where a line was broken).
    std::string text;
    for (int i = 0; i < 120; ++i) {
        if (i) text += " ";
        text += std::string(1 + (i * 7) % 13, static_cast<char>('a' + i % 26));
    }
    new Dialogue(String(""), String(text.c_str()));
    ASSERT_GE(PageCount(), 3);
    std::string read;
    for (auto& [one, two] : Queue()) {
        EXPECT_LT(one.size(), 93u);
        EXPECT_LT(two.size(), 93u);
        read += one + two;
    }
    std::vector<std::string> words;
    std::string word;
    for (char c : read + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    std::string rejoined;
    for (auto& w : words) rejoined += (rejoined.empty() ? "" : " ") + w;
    // Each page starts with a capital; lower-case it back for the comparison.
    std::string expected = text;
    std::string got = rejoined;
    for (auto& c : expected) c = static_cast<char>(std::tolower(c));
    for (auto& c : got) c = static_cast<char>(std::tolower(c));
    EXPECT_EQ(got, expected);
}

TEST_F(Pages, ClickRevealsThenCloses) {
    new Dialogue(String("emi"), String("hello there"));
    Dialogue* page = currentGame->dialogues->First();
    const Float length = 12.0f;  // "Hello there "
    for (int i = 0; i < 3; ++i) page->Tick();
    EXPECT_EQ(page->Progress(), 3.0f);
    EXPECT_FALSE(page->Advance()) << "the first click shows the rest";
    EXPECT_TRUE(page->revealAll);
    EXPECT_EQ(page->Progress(), length);
    EXPECT_TRUE(page->Advance()) << "the second click closes";
}

TEST_F(Pages, CompletePageClosesOnTheFirstClick) {
    new Dialogue(String("emi"), String("hello there"));
    Dialogue* page = currentGame->dialogues->First();
    for (int i = 0; i < 12; ++i) page->Tick();
    EXPECT_TRUE(page->Advance());
    EXPECT_FALSE(page->revealAll);
}

TEST_F(Pages, EmptyTextIsOnePageThatOneTickAndClickClose) {
    new Dialogue(String(""), String(""));
    ASSERT_EQ(PageCount(), 1);
    Dialogue* page = currentGame->dialogues->First();
    EXPECT_EQ(page->line1.Trim(), String(""));
    EXPECT_EQ(page->line2, String(""));
    // The battle ticks the page before it reads the click of the same update.
    page->Tick();
    EXPECT_TRUE(page->Advance());
}

TEST_F(Pages, SecondLineAppearsOnlyAfterTheFirst) {
    // Two lines: 23 words (92 characters) and "w24 ".
    new Dialogue(String(""), String(Words(24).c_str()));
    Dialogue* page = currentGame->dialogues->First();
    ASSERT_EQ(page->line1.Length(), 92);
    ASSERT_EQ(page->line2, String("w24 "));
    struct Case {
        Int ticks;
        Int firstShown;  // characters of the first line
        const char* second;
    };
    const Case cases[] = {
        {0, 0, ""}, {1, 1, ""}, {5, 5, ""}, {91, 91, ""}, {92, 92, ""}, {93, 92, "w"}, {96, 92, "w24 "}, {500, 92, "w24 "},
    };
    for (const Case& c : cases) {
        page->ticks = c.ticks;
        Array<String> shown = RevealedLines(page);
        EXPECT_EQ(shown[0], page->line1.Slice(0, c.firstShown)) << c.ticks;
        EXPECT_EQ(shown[1].ToUtf8(), c.second) << c.ticks;
    }
    page->ticks = 3;
    page->revealAll = true;
    EXPECT_EQ(RevealedLines(page)[1], String("w24 "));
}

TEST_F(Pages, PagesWithoutABattleAreNotQueued) {
    currentGame = nullptr;
    Dialogue* page = new Dialogue(String("emi"), String(Words(60).c_str()));
    EXPECT_EQ(page->line1.Length(), 92);
}

}  // namespace
