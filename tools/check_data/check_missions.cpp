// The mission scripts, read by the game's own script reader (its complaints
// about headers, commands and options are the game's lines), then each
// command held against the data it names: vehicles, pilots, layouts and
// scenery pictures that exist, and units that land where the script put them.
#include "game/menus.h"
#include "game/mission.h"
#include "game/pilot.h"
#include "game/vehicledata.h"
#include "game/field.h"
#include "tools/check_data/checker.h"
#include "tools/check_data/missions.h"

namespace {

/// A dialogue line longer than this runs to a dozen pages or more of clicking.
constexpr Int kDialogueLimit = 2000;

/// Reports what is wrong with the spawn [command] on [layout] ("" before any).
void CheckSpawn(Checker& c, const std::string& path, Command* command, const std::string& layout) {
    int line = command->line;
    std::string vehicle = Narrow(command->argument);
    VehicleData* data = vehiclesByName->Get(command->argument.ToLower().Trim());
    if (!data) c.Problem(path, line, "unknown vehicle '" + vehicle + "'");
    auto blocked = c.blockedCells.find(layout);
    if (OnField(command->x, command->y) && blocked != c.blockedCells.end() &&
        blocked->second.count({command->x, command->y}))
        c.Problem(path, line,
                  Format("cell %d x %d is blocked on layout '%s': the unit lands on the nearest free cell", command->x,
                         command->y, layout.c_str()));
    if (command->pilot.Length() > 0 && !pilotsByName->Get(command->pilot))
        c.Problem(path, line, "unknown pilot '" + Narrow(command->pilot) + "'");
    if (command->escort && data && data->faction == kFactionAxis)
        c.Problem(path, line, "escort on the axis vehicle '" + Narrow(command->argument.ToLower().Trim()) +
                                  "': only player units can be escorted, so the battle is lost at once");
    if (layout.empty()) c.Problem(path, line, "spawn before any layout command: units need a battlefield");
}

/// Reports what is wrong with [command]; returns the layout in force after it.
std::string CheckCommand(Checker& c, const std::string& path, Command* command, std::string layout) {
    switch (command->kind) {
    case kCommandSpawn:
        CheckSpawn(c, path, command, layout);
        break;
    case kCommandBackground:
    case kCommandMidground:
    case kCommandForeground:
        if (command->argument.ToLower() != String("clear") &&
            !IsFile(c.Data("backgrounds/" + Narrow(command->argument))))
            c.Problem(path, command->line, "picture backgrounds/" + Narrow(command->argument) + " not found");
        break;
    case kCommandLayout:
        if (!c.layoutNames.count(Narrow(command->argument))) {
            c.Problem(path, command->line,
                      "layout '" + Narrow(command->argument) + "' not found in " + c.LayoutsDir());
            break;
        }
        return Narrow(command->argument);
    case kCommandDialogue:
        if (command->argument.Length() + command->text.Length() + 1 > kDialogueLimit)
            c.Problem(path, command->line,
                      Format("dialogue line of %d characters; keep one under %d (a dozen pages)",
                             command->argument.Length() + command->text.Length() + 1, kDialogueLimit));
        break;
    default:
        break;
    }
    return layout;
}

/// The script [path] as the game reads it, and each of its commands.
void CheckCommands(Checker& c, const std::string& path) {
    std::optional<String> text = c.ReadText(path);
    if (!text) return;
    Mission* mission = new Mission();
    c.GameSays([&] { mission->ReadScript(*text, String(path.c_str())); });
    bool anyWave = false;
    for (MissionSection* s : mission->sections) anyWave = anyWave || !s->isCutscene;
    if (mission->sections.Length() > 0 && !anyWave)
        c.Problem(path, 1, "no [wave] section: the mission has no battle");
    // Commands in the order they can run: the sections, then the win
    // commands; the lose commands run once a wave has begun.
    std::string layout, firstWaveLayout;
    bool waveBegun = false;
    for (MissionSection* s : mission->sections) {
        if (!s->isCutscene && !waveBegun) {
            waveBegun = true;
            firstWaveLayout = layout;
        }
        for (Command* command : s->commands) layout = CheckCommand(c, path, command, layout);
    }
    for (Command* command : mission->winCommands) layout = CheckCommand(c, path, command, layout);
    for (Command* command : mission->loseCommands) CheckCommand(c, path, command, firstWaveLayout);
}

void CheckMission(Checker& c, const std::string& path) {
    std::size_t first = c.Problems().size();
    CheckCommands(c, path);
    c.SortByLine(first, path);
}

}  // namespace

std::string MissionPath(const Checker& c, Int number) { return c.Data(Format("missions/%d.txt", number)); }

std::optional<std::pair<std::string, int>> FirstLayout(const Checker& c, Int number) {
    std::string path = MissionPath(c, number);
    if (!IsFile(path)) return std::nullopt;
    Checker quiet(c.DataDir(), c.LayoutsDir());
    std::optional<String> text = quiet.ReadText(path);
    if (!text) return std::nullopt;
    Mission* mission = new Mission();
    quiet.GameSays([&] { mission->ReadScript(*text, String(path.c_str())); }, false);
    for (MissionSection* s : mission->sections)
        for (Command* command : s->commands)
            if (command->kind == kCommandLayout) return std::make_pair(Narrow(command->argument), command->line);
    return std::nullopt;
}

void CheckMissions(Checker& c) {
    // The level select starts missions/<n>.txt for its open cells.
    for (Int n = 1; n < kFirstLockedLevel; ++n)
        if (!IsFile(MissionPath(c, n)))
            c.Problem(MissionPath(c, n), 1, Format("missing: level %d of the level select starts this mission", n));
    for (const std::string& path : FilesEndingIn(c.Data("missions"), ".txt")) {
        std::string file = path.substr(path.rfind('/') + 1);
        std::string stem = file.substr(0, file.size() - 4);
        bool number = !stem.empty() && stem.find_first_not_of("0123456789") == std::string::npos &&
                      (stem == "0" || stem[0] != '0');
        if (!number) {
            c.Problem(path, 1, "never loaded: the game reads missions/<number>.txt, as in missions/3.txt");
            continue;
        }
        ++c.missions;
        CheckMission(c, path);
    }
}
