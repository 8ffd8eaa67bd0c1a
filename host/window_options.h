// The window options on the command line: how large to draw the frame and
// whether to start full screen. Nothing else on the command line is read.
#pragma once

#include <string>

struct WindowOptions {
    /// Whole scale asked for with --scale; 0 lets the monitor decide.
    int scale = 0;
    bool fullscreen = false;
};

/// Reads --scale N (or --scale=N) and --fullscreen from the arguments and
/// ignores the rest. False for a scale that is missing, not a whole number
/// or below 1, with the reason in [error].
bool ParseWindowOptions(int argc, char** argv, WindowOptions* options, std::string* error);

/// The scale to open the window at: the one asked for, or the monitor's
/// content scale rounded down; either lowered to the largest that fits the
/// [workWidth] x [workHeight] work area, and never below 1. [lowered] tells
/// whether a scale asked for had to give way.
int ChooseScale(const WindowOptions& options, float contentScale, int workWidth, int workHeight, bool* lowered);
