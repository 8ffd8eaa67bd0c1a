// What the mission check offers the level-grid rule: where a mission's
// script lies and the layout it opens first.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "tools/check_data/checker.h"

/// The script the level select's cell [number] starts.
std::string MissionPath(const Checker& c, Int number);
/// The first layout command of mission [number]'s sections, as (name, line);
/// nothing without one. Reading the script again reports nothing.
std::optional<std::pair<std::string, int>> FirstLayout(const Checker& c, Int number);
