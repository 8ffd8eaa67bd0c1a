// The data checker's shared state: the folders it checks, the problems it
// has found so far, and what it learnt from one check that a later one needs
// (the layouts that exist and their blocked cells). Each
// check_*.cpp file holds the checks of one kind of file.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/runtime.h"

class Checker {
public:
    Checker(std::string data, std::string layouts) : data_(std::move(data)), layouts_(std::move(layouts)) {}

    /// The data folder and the layouts folder as given on the command line.
    const std::string& DataDir() const { return data_; }
    const std::string& LayoutsDir() const { return layouts_; }
    /// [rel] inside the data folder, as the messages name it.
    std::string Data(const std::string& rel) const { return data_ + "/" + rel; }

    /// Records a problem of [path] as "path:line: message"; line 0 counts as 1.
    void Problem(const std::string& path, int line, const std::string& message);
    /// Runs [read], one of the game's own readers: every line the game
    /// prints while reading is a problem, word for word as the game says it.
    /// With [keep] false the lines are dropped: a second reading of a file
    /// would only repeat them.
    void GameSays(const std::function<void()>& read, bool keep = true);
    /// The text of the file [path] as the game decodes it, or nothing after
    /// naming what keeps it from being text (missing, binary, not UTF-8).
    std::optional<String> ReadText(const std::string& path);

    /// Puts the problems found since there were [from] of them, all of the
    /// file [path], in the order of their lines: the game's lines and the
    /// checker's own then read as one list.
    void SortByLine(std::size_t from, const std::string& path);

    const std::vector<std::string>& Problems() const { return problems_; }

    /// What was counted for the summary.
    int images = 0, vehicles = 0, pilots = 0, layouts = 0, missions = 0;
    /// Names of the layout files found, without ".json".
    std::set<std::string> layoutNames;
    /// The cells of layer 0 that block movement, by layout name.
    std::map<std::string, std::set<std::pair<int, int>>> blockedCells;

private:
    std::string data_, layouts_;
    std::vector<std::string> problems_;
};

/// Whether [path] names a regular file.
bool IsFile(const std::string& path);
/// The files in [folder] whose names end in [suffix], sorted by name.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& suffix);
/// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// The text of a game String for a message.
inline std::string Narrow(const String& text) { return text.ToUtf8(); }

// The checks, in the order they run; later ones use what earlier ones learnt.
void CheckImages(Checker& c);
void CheckFonts(Checker& c);
void CheckTables(Checker& c);
void CheckLayouts(Checker& c);
void CheckMissions(Checker& c);
void CheckLevelGrid(Checker& c);
void CheckPanelText(Checker& c);
void CheckTextBands(Checker& c);
