// Mission scripts: reading "missions/<n>.txt" into cutscenes, waves and the
// win and lose commands, and running them against the current battle one
// command per update. A line is a comment, a header or a command; malformed
// commands become commands that do nothing, so no script can stop a battle.
#include "game/mission.h"

#include "framework/app.h"
#include "framework/data_warning.h"
#include "framework/image.h"
#include "game/field.h"
#include "game/gravenhull.h"
#include "game/screens.h"

namespace {

/// Where the following lines of a script go.
enum Target : Int { kTargetNone, kTargetSection, kTargetWin, kTargetLose };

/// [list] with [item] appended; arrays are fixed in length, so it is a new one.
template <class T>
Array<T> Appended(const Array<T>& list, T item) {
    Array<T> grown = list.Resize(list.Length() + 1);
    grown[list.Length()] = item;
    return grown;
}

/// Leaves the battle for a new level select screen.
void EndMission() { ChangeState(NewLevelSelect()); }

/// Fills [command] from the words of a spawn line: type, "XxY", then options.
/// A line without a cell leaves the command doing nothing.
void ParseSpawn(Command* command, const Array<String>& words, const CommandFault& fault) {
    Array<String> cell = words.Length() >= 3 ? words[2].Split(String("x")) : Array<String>();
    if (cell.Length() < 2) {
        fault("spawn", String("spawn needs a vehicle and a cell such as 10x7; the line is ignored"));
        return;
    }
    command->kind = kCommandSpawn;
    command->argument = words[1];
    command->x = cell[0].ToInt();
    command->y = cell[1].ToInt();
    if (!IsWholeNumber(cell[0]) || !IsWholeNumber(cell[1]))
        fault("spawn cell", String("spawn cell ") + Quoted(words[2]) + String(" is not two whole numbers; read as ") +
                                String(command->x) + String("x") + String(command->y));
    for (Int i = 3; i < words.Length(); ++i) {
        Array<String> option = words[i].Split(String("="));
        String key = option[0].ToLower();
        if (key == String("pilot")) {
            command->pilot = option.Length() > 1 ? option[1].ToLower() : String();
            if (command->pilot.Length() == 0)
                fault("pilot", String("pilot needs a name, as in pilot=emi; the unit flies with its side's "
                                      "anonymous pilot"));
        } else if (key == String("escort")) {
            command->escort = true;
        } else if (words[i].Length() > 0) {
            fault("spawn option", String("unknown spawn option ") + Quoted(words[i]) +
                                      String(" (pilot=NAME, escort); it is ignored"));
        }
    }
}

}  // namespace

Command* ParseCommand(const String& line, const CommandFault& fault) {
    Command* command = new Command();
    CommandFault said = fault ? fault : CommandFault([](const char*, const String&) {});

    // A colon anywhere makes a dialogue line; text after a second colon is dropped.
    Int colon = line.Find(String(":"));
    if (colon != -1) {
        command->kind = kCommandDialogue;
        command->argument = line.Slice(0, colon);
        Int second = line.Find(String(":"), colon + 1);
        command->text = second == -1 ? line.Slice(colon + 1) : line.Slice(colon + 1, second);
        return command;
    }

    Array<String> words = line.Split(String(" "));
    String verb = words[0].ToLower();
    Int named = kCommandNothing;
    if (verb == String("background")) named = kCommandBackground;
    else if (verb == String("midground")) named = kCommandMidground;
    else if (verb == String("foreground")) named = kCommandForeground;
    else if (verb == String("layout")) named = kCommandLayout;

    if (verb == String("spawn")) {
        ParseSpawn(command, words, said);
    } else if (verb == String("clear")) {
        command->kind = kCommandClear;
    } else if (named != kCommandNothing) {
        // Without a name (two spaces leave an empty one) the command does
        // nothing: a blank name would remove the picture or blank the map.
        if (words.Length() >= 2 && words[1].Length() > 0) {
            command->kind = named;
            command->argument = words[1];
        } else {
            said("name", verb + (named == kCommandLayout ? String(" needs a layout name")
                                                         : String(" needs a picture name, or clear")) +
                             String("; the line is ignored"));
        }
    } else if (line.Length() > 0) {
        said("command", String("unknown command ") + Quoted(words[0]) + String("; the line is ignored"));
    }
    return command;
}

// ---- Command -----------------------------------------------------------------------

Bool Command::Execute() {
    ScriptedBattle* battle = CurrentScriptedBattle();
    if (!battle) return false;
    switch (kind) {
        case kCommandSpawn:
            battle->SpawnUnit(argument, x, y, pilot, escort);
            break;
        case kCommandClear:
            for (Int slot : {kCommandForeground, kCommandMidground, kCommandBackground}) battle->SetScenery(slot, nullptr);
            break;
        case kCommandBackground:
        case kCommandMidground:
        case kCommandForeground:
            battle->SetScenery(kind, argument.ToLower() == String("clear")
                                         ? nullptr
                                         : LoadSharedImage(String("backgrounds/") + argument, 1));
            break;
        case kCommandDialogue:
            battle->Say(argument, text);
            break;
        case kCommandLayout:
            battle->UseLayout(argument);
            break;
        default:
            break;
    }
    return false;
}

// ---- MissionSection ----------------------------------------------------------------

Int MissionSection::AddCommand(Command* command) {
    commands = Appended(commands, command);
    return 0;
}

void MissionSection::Mark() {
    Object::Mark();
    gc_mark(commands);
}

// ---- Mission -----------------------------------------------------------------------

Int Mission::AddWinCommand(Command* command) {
    winCommands = Appended(winCommands, command);
    return 0;
}

Int Mission::AddLoseCommand(Command* command) {
    loseCommands = Appended(loseCommands, command);
    return 0;
}

Bool Mission::InCutscene() {
    return currentSection >= sections.Length() || sections[currentSection]->isCutscene;
}

Int Mission::NextSection() {
    currentSection += 1;
    commandIndex = 0;
    return 0;
}

Bool Mission::IsLastWave() {
    Int lastWave = 0;
    for (Int i = 0; i < sections.Length(); ++i)
        if (!sections[i]->isCutscene) lastWave = i;
    return currentSection == lastWave;
}

Bool Mission::Step() {
    if (currentSection >= sections.Length()) {
        EndMission();
        return true;
    }
    MissionSection* section = sections[currentSection];
    if (commandIndex < section->commands.Length()) {
        Command* command = section->commands[commandIndex];
        commandIndex += 1;
        command->Execute();
        return false;
    }
    if (section->isCutscene) {
        NextSection();
        return true;
    }

    // A wave whose commands have all run: the battle decides.
    ScriptedBattle* battle = CurrentScriptedBattle();
    switch (battle ? battle->CheckBattleResult() : kBattleLost) {
        case kBattleGoingOn:
            return true;
        case kBattleLost:
            if (loseIndex < loseCommands.Length()) {
                Command* command = loseCommands[loseIndex];
                loseIndex += 1;
                command->Execute();
            } else {
                EndMission();
            }
            return true;
        default:
            if (!IsLastWave()) {
                NextSection();
                return false;
            }
            if (winIndex < winCommands.Length()) {
                Command* command = winCommands[winIndex];
                winIndex += 1;
                command->Execute();
                return false;
            }
            NextSection();
            return true;
    }
}

Int Mission::Run() {
    ScriptedBattle* battle = CurrentScriptedBattle();
    if (!battle || !battle->SkipRequested()) {
        Step();
        return 0;
    }
    // Skipping: the rest of the cutscene at once, without its pages.
    while (!Step()) {
    }
    if (ScriptedBattle* now = CurrentScriptedBattle()) now->DropPages();
    return 0;
}

Mission* Mission::Load(Int missionNumber) {
    number = missionNumber;
    String path = String("missions/") + String(missionNumber) + String(".txt");
    ReadScript(LoadString(path), path);
    return this;
}

Int Mission::ReadScript(const String& text, const String& source) {
    Target target = kTargetNone;
    MissionSection* section = nullptr;
    Int lineNumber = 0;
    for (const String& raw : text.Split(String("\n"))) {
        ++lineNumber;
        String line = raw.Trim();
        if (line.StartsWith(String("'"))) continue;
        if (line.StartsWith(String("["))) {
            String word = line.Replace(String("["), String()).Replace(String("]"), String()).ToLower();
            word = word.Split(String(" "))[0];
            Bool cutscene = word == String("cutscene");
            if (cutscene || word == String("wave")) {
                section = new MissionSection();
                section->isCutscene = cutscene;
                sections = Appended(sections, section);
                target = kTargetSection;
            } else if (word == String("win")) {
                target = kTargetWin;
            } else if (word == String("lose")) {
                target = kTargetLose;
            } else {
                DataWarning(source, lineNumber, "section",
                            String("unknown section ") + Quoted(word) +
                                String(" (cutscene, wave, win, lose); the lines after it go where the lines "
                                       "before it went"));
            }
            continue;
        }
        // Lines before the first header have nowhere to go.
        if (target == kTargetNone) {
            if (line.Length() > 0 && line.Find(String(":")) == -1)
                DataWarning(source, lineNumber, "before",
                            String("command before the first section header; it is ignored"));
            continue;
        }
        Command* command = ParseCommand(line, [&](const char* kind, const String& what) {
            DataWarning(source, lineNumber, kind, what);
        });
        command->line = lineNumber;
        // The unit still goes to the free cell nearest to the one asked for,
        // which for a cell far outside the field is on its edge.
        if (command->kind == kCommandSpawn &&
            !OnField(command->x, command->y))
            Print(source + String(" line ") + String(lineNumber) + String(": spawn cell ") + String(command->x) +
                  String("x") + String(command->y) + String(" lies outside the ") + String(kFieldColumns) +
                  String(" x ") + String(kFieldRows) + String(" field; the unit goes to the nearest free cell"));
        switch (target) {
            case kTargetSection: section->AddCommand(command); break;
            case kTargetWin: AddWinCommand(command); break;
            case kTargetLose: AddLoseCommand(command); break;
            default: break;
        }
    }
    // Without a section the first step already leaves the battle; say why.
    if (sections.Length() == 0)
        Print(String("Mission script '") + source +
              String("' is missing or holds no [cutscene] or [wave] section; back to the level select"));
    return 0;
}

void Mission::Mark() {
    Object::Mark();
    gc_mark(sections);
    gc_mark(winCommands);
    gc_mark(loseCommands);
}
