// Dialogue pages: word wrap with normalFont's metrics, the split into
// two-line pages and the typewriter reveal. A page is drawn in
// dialogue_render.cpp.
#include "game/dialogue.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/game.h"
#include "game/gravenhull.h"

namespace {

/// Lines of the rest a page re-wraps for the pages after it. Text beyond
/// them is carried on as it stands and wrapped when it comes closer, so each
/// page costs the same however long the text is.
constexpr std::size_t kLookAheadLines = 128;
/// Most spaces that line breaks may pile up in one place. A break leaves an
/// empty word in the rest of the text, and every later page would add one
/// more at each break it re-wraps; without a bound, a long text grows faster
/// than pages take it away and never ends.
constexpr Int kMostCarriedSpaces = 128;

/// Splits text into lines and pages. A line is measured by adding each
/// word's width to a running width, with the font's kerning between the last
/// glyph so far and the word's first, so every comparison sees the number the
/// font gives for the whole line. Continuation pages re-wrap the rest of the
/// text as a new page would: the lines after the second are joined with one
/// more space each, trimmed and capitalised, and wrapped again, so a break
/// inside the rest leaves an empty word behind.
class PageWrapper {
public:
    /// A word of the text, or a run of [count] empty words when [word] is -1.
    struct Item {
        Int word;
        Int count;
    };
    using Line = std::vector<Item>;

    explicit PageWrapper(const String& text) : text_(text), hasFont_(HasNormalFont()) {
        if (hasFont_) {
            Bool blank = HasNormalGlyph(' ');
            space_ = blank ? ' ' : -1;
            spaceAdvance_ = blank ? NormalGlyphAdvance(' ') : 0;
        }
        // The text as trimmed and split at spaces; consecutive spaces give
        // empty words. Items are kept last first, so the next one is at the back.
        std::vector<Item> items;
        Int from = 0, to = text.Length();
        while (from < to && text[from] <= ' ') ++from;
        while (to > from && text[to - 1] <= ' ') --to;
        Int at = from;
        for (Int i = from; i <= to; ++i) {
            if (i < to && text[i] != ' ') continue;
            if (i == at) AddEmpties(items, 1);
            else items.push_back(Item{AddWord(at, i - at, false), 0});
            at = i + 1;
        }
        pending_.assign(items.rbegin(), items.rend());
    }

    /// Wraps the text into lines, each item followed by one space, stopping
    /// before line [most] + 1 would begin; what follows stays pending.
    std::vector<Line> Wrap(std::size_t most = SIZE_MAX) {
        std::vector<Line> lines;
        Line current;
        std::int64_t width = 0;  // of current, trailing spaces included
        Int last = -1;           // glyph code the current line ends with
        // Closes the current line; false when that was the last one wanted.
        auto close = [&]() {
            lines.push_back(std::move(current));
            current.clear();
            width = 0;
            last = -1;
            return lines.size() < most;
        };
        while (!pending_.empty()) {
            Item item = pending_.back();
            pending_.pop_back();
            if (item.word >= 0) {
                const Word& w = words_[item.word];
                std::int64_t tried = width;
                Int tail = last;
                if (w.first >= 0) {
                    tried += Kern(last, w.first) + w.width;
                    tail = w.last;
                }
                if (tried >= kDialogueWrapWidth) {
                    if (!close()) {
                        pending_.push_back(item);
                        return lines;
                    }
                    tried = w.width;
                    tail = w.first >= 0 ? w.last : -1;
                }
                width = tried;
                last = tail;
                current.push_back(item);
                AddSpace(width, last);
                continue;
            }
            // A run of empty words: each joins the line while the line is
            // narrower than the wrap width, and otherwise closes it and
            // starts the next line with its space.
            Int left = item.count;
            while (left > 0) {
                if (width >= kDialogueWrapWidth && !close()) {
                    pending_.push_back(Item{-1, left});
                    return lines;
                }
                Int joining = EmptiesFitting(width, last, left);
                AddEmpties(current, joining);
                AddSpaces(width, last, joining);
                left -= joining;
            }
        }
        lines.push_back(std::move(current));
        return lines;
    }

    /// The text of [line]: each word followed by one space.
    String LineText(const Line& line) const {
        StringBuilder out;
        String space(" ");
        for (const Item& item : line) {
            if (item.word < 0) {
                for (Int k = 0; k < item.count; ++k) out.Append(space);
                continue;
            }
            out.Append(WordText(item.word)).Append(space);
        }
        return out.ToString();
    }

    /// Makes the lines from [from] on, followed by what is still pending, the
    /// text of the next page: each line followed by one more space, the whole
    /// trimmed and capitalised.
    void TakeRest(const std::vector<Line>& lines, std::size_t from) {
        Bool ended = pending_.empty();
        std::vector<Item> rest;
        for (std::size_t i = from; i < lines.size(); ++i) {
            for (const Item& item : lines[i]) {
                if (item.word < 0) AddEmpties(rest, item.count);
                else rest.push_back(item);
            }
            // The break's space, unless spaces have piled up there already.
            const Item* next = i + 1 < lines.size() ? (lines[i + 1].empty() ? nullptr : &lines[i + 1].front())
                               : pending_.empty()   ? nullptr
                                                    : &pending_.back();
            Int before = !rest.empty() && rest.back().word < 0 ? rest.back().count : 0;
            Int after = next && next->word < 0 ? next->count : 0;
            if (before + after < kMostCarriedSpaces) AddEmpties(rest, 1);
        }
        if (ended) TrimBack(rest);
        for (auto item = rest.rbegin(); item != rest.rend(); ++item) {
            if (item == rest.rbegin() && item->word < 0 && !pending_.empty() && pending_.back().word < 0)
                pending_.back().count += item->count;
            else pending_.push_back(*item);
        }
        TrimFront();
        // Nothing left is the empty text, whose one word is empty.
        if (pending_.empty()) pending_.push_back(Item{-1, 1});
        Item& first = pending_.back();
        if (first.word >= 0) {
            Word w = words_[first.word];
            char16_t c = text_[w.start];
            if (!w.capital && c >= 'a' && c <= 'z') first.word = AddWord(w.start, w.length, true);
        }
    }

private:
    struct Word {
        Int start, length;
        Bool capital;     // the first character is shown upper-cased
        Int width;        // the font's width of the word alone
        Int first, last;  // glyph codes of its first and last drawn characters, -1 for none
    };

    String WordText(Int index) const {
        const Word& w = words_[index];
        String plain = text_.Slice(w.start, w.start + w.length);
        return w.capital ? Capitalise(plain) : plain;
    }

    Int AddWord(Int start, Int length, Bool capital) {
        words_.push_back(Word{start, length, capital, 0, -1, -1});
        Int index = static_cast<Int>(words_.size()) - 1;
        if (hasFont_) {
            String shown = WordText(index);
            Word& stored = words_.back();
            stored.width = NormalTextWidth(shown);
            for (Int i = 0; i < shown.Length(); ++i) {
                if (!HasNormalGlyph(shown[i])) continue;
                if (stored.first < 0) stored.first = shown[i];
                stored.last = shown[i];
            }
        }
        return index;
    }

    static void AddEmpties(std::vector<Item>& items, Int count) {
        if (count <= 0) return;
        if (!items.empty() && items.back().word < 0) items.back().count += count;
        else items.push_back(Item{-1, count});
    }

    /// Drops what Trim takes from the front of the pending text: empty words
    /// and the leading blanks of the first word.
    void TrimFront() {
        while (!pending_.empty()) {
            Item& item = pending_.back();
            if (item.word < 0) {
                pending_.pop_back();
                continue;
            }
            Word w = words_[item.word];
            Int skip = 0;
            while (skip < w.length && text_[w.start + skip] <= ' ') ++skip;
            if (skip == w.length) {
                pending_.pop_back();
                continue;
            }
            if (skip > 0) item.word = AddWord(w.start + skip, w.length - skip, false);
            return;
        }
    }

    /// The same at the end of the text: trailing empty words and blanks.
    void TrimBack(std::vector<Item>& items) {
        while (!items.empty()) {
            Item& item = items.back();
            if (item.word < 0) {
                items.pop_back();
                continue;
            }
            Word w = words_[item.word];
            Int keep = w.length;
            while (keep > 0 && text_[w.start + keep - 1] <= ' ') --keep;
            if (keep == 0) {
                items.pop_back();
                continue;
            }
            if (keep < w.length) item.word = AddWord(w.start, keep, w.capital);
            return;
        }
    }

    /// The font's kerning between two glyph codes, -1 standing for none.
    static Int Kern(Int previous, Int c) { return previous < 0 || c < 0 ? 0 : NormalKerning(previous, c); }

    void AddSpace(std::int64_t& width, Int& last) const {
        if (space_ < 0) return;
        width += Kern(last, space_) + spaceAdvance_;
        last = space_;
    }

    void AddSpaces(std::int64_t& width, Int& last, Int count) const {
        if (count <= 0 || space_ < 0) return;
        AddSpace(width, last);
        width += static_cast<std::int64_t>(count - 1) * (Kern(space_, space_) + spaceAdvance_);
    }

    /// How many of [available] empty words join a line of [width] ending in
    /// [last]: each needs the line narrower than the wrap width before its
    /// space is added. The first always joins (the caller closed a full line).
    Int EmptiesFitting(std::int64_t width, Int last, Int available) const {
        if (space_ < 0) return available;
        std::int64_t after = width;
        Int tail = last;
        AddSpace(after, tail);
        if (after >= kDialogueWrapWidth) return 1;
        std::int64_t step = Kern(space_, space_) + spaceAdvance_;
        if (step <= 0) return available;
        std::int64_t more = (kDialogueWrapWidth - after + step - 1) / step;
        return static_cast<Int>(std::min<std::int64_t>(available, 1 + more));
    }

    String text_;
    Bool hasFont_;
    Int space_ = -1;
    Int spaceAdvance_ = 0;
    std::vector<Word> words_;
    /// The text still to wrap, last item first.
    std::vector<Item> pending_;
};

}  // namespace

String Capitalise(const String& text) {
    if (text.Length() == 0) return text;
    return text.Slice(0, 1).ToUpper() + text.Slice(1);
}

Array<String> WrapDialogueText(const String& text) {
    PageWrapper wrapper(text);
    std::vector<PageWrapper::Line> lines = wrapper.Wrap();
    Array<String> out(static_cast<Int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) out[static_cast<Int>(i)] = wrapper.LineText(lines[i]);
    return out;
}

Dialogue::Dialogue(const String& speakerName, const String& text) { Setup(speakerName, text); }

Dialogue::Dialogue() = default;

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
    PilotData* speakerPilot = pilotsByName ? pilotsByName->Get(speakerName.ToLower()) : nullptr;
    PageWrapper wrapper(text);
    // Pages are built in a loop, not by each page creating the next, so a
    // long text cannot run out of stack. Each page wraps its own two lines
    // and as much of the rest as the pages after it can be changed by.
    Dialogue* page = this;
    while (true) {
        std::vector<PageWrapper::Line> lines = wrapper.Wrap(2 + kLookAheadLines);
        page->pilot = speakerPilot;
        page->speaker = speakerName;
        page->line1 = Capitalise(wrapper.LineText(lines[0]));
        if (lines.size() > 1) page->line2 = wrapper.LineText(lines[1]);
        if (Game* game = currentGame) game->dialogues->AddLast(page);
        if (lines.size() <= 2) break;
        wrapper.TakeRest(lines, 2);
        page = new Dialogue();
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
