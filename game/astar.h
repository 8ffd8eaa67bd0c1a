// Reachable cells of a unit: a wave-by-wave flood from the unit's cell over a
// grid of blocked cells, in which the first visit of a cell fixes its cost
// and the node it was reached from. There is no heuristic and no priority
// queue; the order in which cells are found is part of the result, because
// the battle breaks ties by it.
#pragma once

#include "runtime/runtime.h"

class AStarPath;

/// One reachable cell: its cost, the way back to the start, and which of its
/// sides border the area (for the outline).
class AStarNode : public Object {
public:
    /// The cell.
    Int x = 0;
    Int y = 0;
    /// Movement points spent to reach the cell on the way found.
    Float cost = 0.0f;
    /// The node this one was reached from; null for the start.
    Ref<AStarNode> parent;
    /// The search the node belongs to.
    Ref<AStarPath> owner;
    /// Accepted into the owner's nodes.
    Bool inList = false;
    /// Its neighbours have been tried.
    Bool expanded = false;
    /// After expansion: whether the cell above, below, left and right is in the area.
    Bool upOpen = true;
    Bool downOpen = true;
    Bool leftOpen = true;
    Bool rightOpen = true;

    /// Off the grid, blocked terrain, or already visited by the search.
    virtual Bool IsBlocked(Int x, Int y);
    /// Whether the search accepted cell (x, y) (a linear search of its nodes).
    virtual Bool IsInList(Int x, Int y);
    /// Offers the diagonal and then the orthogonal neighbours and records the outline.
    virtual Int Expand();
    /// Whole cells to the nearest player unit of the current battle; 0 with none.
    virtual Float NearestPlayerDistance();
    /// The start node has no parent.
    virtual Bool IsStart();
    /// The blue cell of the reachable area with its outline.
    virtual Int Draw();

    void Mark() override;
};

/// The reachable area of one unit, computed when constructed.
class AStarPath : public Object {
public:
    /// Floods from (x, y) with Int([moves]) points over [grid] (grid[x][y] true
    /// when blocked). The search writes its visit marks into [grid], so the
    /// caller passes a fresh one. A blocked start cell gives an empty area.
    AStarPath(Int x, Int y, Float moves, Array<Array<Bool>> grid);

    /// Start cell.
    Int x = 0;
    Int y = 0;
    /// Movement points, truncated to a whole number.
    Int budget = 0;
    /// Blocked and visited cells, column first.
    Array<Array<Bool>> grid;
    /// Columns of grid, and the length of its first column.
    Int width = 0;
    Int height = 0;
    /// The reachable cells in the order found, the start first.
    Ref<List<AStarNode*>> nodes;

    /// Offers cell (x, y) reached from [from] (null for the start) at [cost]:
    /// blocked cells are dropped, cells over budget are closed for good, the
    /// rest join nodes.
    Int Offer(AStarNode* from, Int x, Int y, Float cost);

    void Mark() override;
};
