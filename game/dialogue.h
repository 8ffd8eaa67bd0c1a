// Dialogue pages: what a speaker says during a battle, wrapped to two lines
// per page with the rest carried over to pages queued right behind, revealed
// one character per update and drawn with the speaker's portrait and name.
// Combat messages are pages too, with no speaker.
#pragma once

#include "game/pilot.h"
#include "runtime/runtime.h"

/// Widest line of a page in pixels of normalFont.
constexpr Int kDialogueWrapWidth = 736;

/// One page of at most two lines. Creating a page queues it (and any pages
/// its text runs on to) on the current battle, so the creator keeps no reference.
class Dialogue : public Object {
public:
    /// Wraps [text] for [speaker] and queues the page and its continuations.
    Dialogue(const String& speaker, const String& text);

    /// Updates since the page was first shown.
    Int ticks = 0;
    /// The player asked to see the whole page at once.
    Bool revealAll = false;
    /// The page's two lines; either may be empty.
    String line1;
    String line2;
    /// The speaker's pilot row, null when the speaker is no pilot.
    Ref<PilotData> pilot;
    /// The speaker's name as written in the script.
    String speaker;

    /// Counts one update while the page is first in the queue.
    virtual Int Tick();
    /// Characters to show: all of them once revealed, else one per update.
    virtual Float Progress();
    /// A click: true when the page was complete and is finished, otherwise
    /// reveals the rest and returns false.
    virtual Bool Advance();
    /// Wraps [text] into this page's lines and queues the page, then the rest.
    virtual Int Setup(const String& speaker, const String& text);
    /// Portrait, name and the revealed part of the lines.
    virtual Int Draw();

    void Mark() override;

private:
    /// A continuation page, filled in by the page that starts the text.
    Dialogue();
};

/// The parts of [page]'s two lines revealed so far: the second line starts
/// only once the first is complete.
Array<String> RevealedLines(Dialogue* page);

/// [text] with its first character upper-cased; empty text stays empty.
String Capitalise(const String& text);

/// [text] broken between words into lines narrower than the wrap width, each
/// ending in one space; a word too wide for any line follows an empty line.
Array<String> WrapDialogueText(const String& text);
