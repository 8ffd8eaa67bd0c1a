// Small drawing helpers the game's screens share, on top of the graphics
// module's shapes.
#pragma once

#include "runtime/runtime.h"

/// The four edges of a [w] x [h] rectangle at ([x], [y]) as one-pixel lines,
/// in the current colour and alpha.
void DrawRectOutline(Float x, Float y, Float w, Float h);
