// Where the game's relative file names point: the data folder. Below both
// the app module (text files) and the graphics module (pictures), which each
// hand their paths through here.
#pragma once

#include "runtime/runtime.h"

/// Puts relative paths into the data folder ("zolvan://data/"); URLs and
/// paths starting with "./" or "/" stay as they are.
String FixDataPath(const String& path);
