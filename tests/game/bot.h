// An automated player for arcade battles, and the small battle steps the
// battle tests share with it. The bot looks only at what the battle screen
// shows a player (the units and where they stand, which of them have actions
// left, the selected unit's reachable area, the prediction over an enemy, the
// page showing) and acts only through the mouse and keys of the harness's
// window: it selects a unit, walks it toward the enemy, attacks what it can,
// ends the turn and clicks the pages away, until the battle returns to the
// level select screen.
#pragma once

#include <string>
#include <vector>

#include "game/game.h"
#include "tests/game/harness.h"

/// Screen pixel at the centre of cell [cell] (a column or a row).
inline int CellCentre(int cell) { return cell * 32 + 16; }

/// Battle steps through the harness: clicks on cells and buttons, waiting
/// for slides, reading pages.
class BattleDriver {
public:
    explicit BattleDriver(Harness& h) : h_(h) {}

    /// The battle screen being updated, or null.
    Game* Battle() const { return h_.State<Game>(); }
    /// Clicks screen pixel (x, y) and runs until the click state is back to
    /// "up", so that the next click is seen at once.
    void Click(int x, int y);
    /// Clicks the centre of cell (x, y).
    void ClickCell(int x, int y) { Click(CellCentre(x), CellCentre(y)); }
    /// Clicks the battle screen's button [id] (kButtonEndTurn, ...).
    void ClickButton(Int id);
    /// Shift+S: straight into a new arcade battle.
    void ShortcutArcade();
    /// Runs [updates] updates with a frame only every few of them, for
    /// stretches in which the game needs no input.
    void Idle(int updates);
    /// Whether some unit of the battle is still sliding to its cell.
    bool Sliding() const;
    /// Runs updates until no unit slides, at most [limit]; false if one still does.
    bool WaitForSlides(int limit = 3000);
    /// The lines of the page showing ("line1line2", trimmed), "" without one.
    std::string PageText() const;
    /// Clicks pages away until none is left (at most [limit] pages) and
    /// returns their texts in the order shown.
    std::vector<std::string> ReadPages(int limit = 400);

private:
    Harness& h_;
};

/// What the bot saw of one arcade battle.
struct BotGame {
    /// The battle ended on "Game over." and the level select came back.
    bool ended = false;
    /// The bot gave up at its turn limit (developer key L, the squad leaves).
    bool resigned = false;
    /// Numbers read from the final pages ("Total Turns: ", "Final Kills: "); -1 unread.
    int turns = -1;
    int kills = -1;
    /// Orders given: selections, walks and attacks, and ended turns.
    int walks = 0;
    int attacks = 0;
    int endTurns = 0;
    /// Pages read.
    int pages = 0;
    /// Updates the battle took.
    int updates = 0;
    /// Every page's text in order, for a failure message.
    std::vector<std::string> log;
};

/// The automated player.
class Bot {
public:
    /// Bounds of one battle.
    struct Limits {
        /// After this many turns the bot resigns (so a test battle ends in bounded time).
        int maxTurns = 1 << 30;
        /// A battle running longer than this many updates is stopped as stuck.
        int maxUpdates = 1 << 30;
    };

    explicit Bot(Harness& h) : h_(h), drive_(h) {}

    /// From the level select screen: waits out the fade, clicks "Arcade" and
    /// waits until the battle is the current screen; false if it never is.
    bool EnterArcade();
    /// Plays the battle on screen until it returns to the level select
    /// screen, or until [limits] stop it.
    BotGame Play(const Limits& limits);

private:
    /// One decision of the player phase; false when every unit is handled.
    bool PlayOneUnit(Game* game, BotGame& result);
    /// Selects [unit] by clicking it, unless it already is selected.
    bool Select(Game* game, Vehicle* unit);

    Harness& h_;
    BattleDriver drive_;
    /// Units the bot is finished with, and units that walked, in the turn
    /// [turnSeen_]; held as roots, as the game runs between decisions.
    Global<List<Vehicle*>*> handled_;
    Global<List<Vehicle*>*> walked_;
    int turnSeen_ = -1;
};
