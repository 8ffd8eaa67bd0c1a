// Telling the player why the program ends, where no terminal may be there
// to show the report: on Windows a message box and a line in the log in the
// player's folder; on Linux and in a browser the report on the standard
// streams already says it all.
#pragma once

/// Shows [message] (8-bit text) to the player and records it; returns once
/// the player has seen it.
void TellPlayer(const char* message);
