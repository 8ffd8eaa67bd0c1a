// Mission scripts: a plain-text file of cutscenes and waves that drives a
// battle. The script is read once into sections of commands; the battle then
// calls Run once per update while no page is showing, and the script spawns
// units, changes the scenery and the map, queues dialogue, watches the
// battle's outcome and finally returns to the level select screen.
// A script reaches the battle only through ScriptedBattle, which the battle
// implements.
#pragma once

#include <functional>

#include "runtime/runtime.h"

class Image;

/// Results of CheckBattleResult.
enum BattleResult : Int { kBattleGoingOn = 0, kBattleWon = 1, kBattleLost = 2 };

/// What a Command does.
enum CommandKind : Int {
    kCommandNothing = 0,
    kCommandSpawn = 1,
    kCommandClear = 2,
    kCommandBackground = 3,
    kCommandMidground = 4,
    kCommandForeground = 5,
    kCommandDialogue = 6,
    kCommandLayout = 7,
};

/// The battle as a script sees it: what a command may do to it and ask of it.
class ScriptedBattle {
public:
    /// A unit of vehicle [type] at the free cell nearest ([x], [y]), flown by
    /// [pilot] (empty for the faction's anonymous one); an unknown vehicle
    /// is reported and left out.
    virtual Int SpawnUnit(const String& type, Int x, Int y, const String& pilot, Bool escort) = 0;
    /// Shows [picture] as the scenery of [kind] (kCommandBackground,
    /// kCommandMidground or kCommandForeground); null clears it.
    virtual Int SetScenery(Int kind, Image* picture) = 0;
    /// Plays on the layout [name] from now on.
    virtual Int UseLayout(const String& name) = 0;
    /// Queues the pages of [speaker] saying [text].
    virtual Int Say(const String& speaker, const String& text) = 0;
    /// Drops every queued page.
    virtual Int DropPages() = 0;
    /// Whether the player asked to skip the cutscene in this update.
    virtual Bool SkipRequested() = 0;
    /// kBattleGoingOn, kBattleWon or kBattleLost.
    virtual Int CheckBattleResult() = 0;

protected:
    ~ScriptedBattle() = default;
};

/// The battle the scripts act on, or null before the first one. Defined by
/// the battle (game.cpp).
ScriptedBattle* CurrentScriptedBattle();

/// One line of a script.
class Command : public Object {
public:
    /// One of CommandKind.
    Int kind = kCommandNothing;
    /// Vehicle type, scenery or layout name, or the speaker of a dialogue line.
    String argument;
    /// The spoken text of a dialogue line.
    String text;
    /// The cell a spawned unit asks for.
    Int x = 0;
    Int y = 0;
    /// A spawned unit's pilot, lower-cased; empty for the faction's anonymous pilot.
    String pilot;
    /// A spawned unit that must survive the battle.
    Bool escort = false;
    /// The script line the command was read from, counted from 1; 0 when
    /// it was made otherwise.
    Int line = 0;

    /// Acts on the current battle; always false.
    virtual Bool Execute();
};

/// A cutscene or a wave: the commands it runs, in script order.
class MissionSection : public Object {
public:
    /// A cutscene rather than a wave.
    Bool isCutscene = false;
    /// The section's commands in script order.
    Array<Command*> commands;

    /// Appends [command].
    virtual Int AddCommand(Command* command);

    void Mark() override;
};

/// A mission: the parsed script and how far the battle has got through it.
class Mission : public Object {
public:
    /// The number the mission was loaded with; "Restart" loads it again.
    Int number = 0;
    /// Cutscenes and waves in script order.
    Array<MissionSection*> sections;
    /// Run one by one after the last wave is won, and after the battle is lost.
    Array<Command*> winCommands;
    Array<Command*> loseCommands;
    /// The section being run and the next command of it.
    Int currentSection = 0;
    Int commandIndex = 0;
    /// The next win and lose commands.
    Int winIndex = 0;
    Int loseIndex = 0;

    /// Appends [command] to what runs after the last wave is won.
    virtual Int AddWinCommand(Command* command);
    /// Appends [command] to what runs when the battle is lost.
    virtual Int AddLoseCommand(Command* command);
    /// Whether a cutscene is running, or the mission is over; the battle
    /// leaves its units alone meanwhile.
    virtual Bool InCutscene();
    /// Moves on to the first command of the next section.
    virtual Int NextSection();
    /// Whether the current section is the last wave (section 0 when there is no wave).
    virtual Bool IsLastWave();
    /// One step of the script; true when there is nothing more to do in this update.
    virtual Bool Step();
    /// The script's share of one update: one step, or, when the player
    /// skipped, every step up to the end of the cutscene with its pages dropped.
    virtual Int Run();
    /// Reads the script "missions/<number>.txt"; returns this mission.
    virtual Mission* Load(Int number);
    /// The data side of Load: parses the script [text]; [source] names the
    /// file in messages.
    virtual Int ReadScript(const String& text, const String& source);

    void Mark() override;
};

/// Told of a fault in a script line: its kind and what the game does instead.
using CommandFault = std::function<void(const char* kind, const String& what)>;

/// The command one script line stands for (the line already trimmed, and
/// neither a comment nor a header); an unknown command, a missing or
/// malformed argument or option goes to [fault].
Command* ParseCommand(const String& line, const CommandFault& fault = nullptr);
