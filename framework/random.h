// Module random: the game's one random source, a linear congruential
// generator whose state is the global Seed. Every draw goes through it, so
// assigning Seed replays a battle exactly.
#pragma once

#include "runtime/runtime.h"

/// The generator's state; 1234 at start.
extern Int Seed;
/// The next draw, in [0, 1).
Float Rnd();
/// The next draw times [range].
Float Rnd(Float range);
