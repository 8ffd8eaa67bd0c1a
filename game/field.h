// The battlefield's geometry, shared by the rules and the screens: a fixed
// field of 20 x 15 square cells of 32 pixels at the top left of the window,
// and the side bar to its right. Levels may claim another size; the battle
// still plays on this field.
#pragma once

#include "runtime/runtime.h"

/// Cells across and down the battlefield.
constexpr Int kFieldColumns = 20, kFieldRows = 15;
/// Side of one cell in pixels.
constexpr Int kCellSize = 32;
/// Pixel offset from a cell's top-left corner to its centre.
constexpr Int kCellCentre = kCellSize / 2;
/// Cells across the whole 800-pixel window: the editor's palette ends at its right edge.
constexpr Int kWindowColumns = 800 / kCellSize;
/// Left edge of the side bar; the field ends here.
constexpr Int kSidebarX = kFieldColumns * kCellSize;

static_assert(kSidebarX == 640, "the side bar's pictures are drawn for a field 640 pixels wide");
