// The battlefield's geometry, shared by the rules and the screens: a fixed
// field of 20 x 15 square cells of 32 pixels at the top left of the window,
// and the side bar to its right. Levels may claim another size; the battle
// still plays on this field.
#pragma once

#include "host/frame_fit.h"
#include "runtime/runtime.h"

/// Cells across and down the battlefield.
constexpr Int kFieldColumns = 20, kFieldRows = 15;
/// Side of one cell in pixels.
constexpr Int kCellSize = 32;
/// Pixel offset from a cell's top-left corner to its centre.
constexpr Int kCellCentre = kCellSize / 2;
/// Cells across the whole frame: the editor's palette ends at its right edge.
constexpr Int kWindowColumns = kFrameWidth / kCellSize;
/// Left edge of the side bar; the field ends here.
constexpr Int kSidebarX = kFieldColumns * kCellSize;

/// Where the side panel's lines of text start; they run to the frame's right edge.
constexpr Int kPanelTextX = kSidebarX + 8;

static_assert(kSidebarX == 640, "the side bar's pictures are drawn for a field 640 pixels wide");

/// Reach of a melee attack in cells: a target closer than this (centre to
/// centre) can be struck hand to hand.
constexpr Float kMeleeReach = 2.0f;

/// Whether cell (x, y) lies in a grid [columns] wide and [rows] high: the one
/// bounds check of cells, for the field and for any grid laid over it.
constexpr Bool InGrid(Int x, Int y, Int columns, Int rows) { return x >= 0 && y >= 0 && x < columns && y < rows; }

/// Whether [grid], held as columns of cells, has cell (x, y); its columns may
/// differ in length.
inline Bool GridHasCell(const Array<Array<Bool>>& grid, Int x, Int y) {
    return InGrid(x, 0, grid.Length(), 1) && InGrid(x, y, grid.Length(), grid[x].Length());
}

/// Whether cell (x, y) lies on the battlefield.
constexpr Bool OnField(Int x, Int y) { return InGrid(x, y, kFieldColumns, kFieldRows); }
