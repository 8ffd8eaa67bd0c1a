// The reachable-area flood, the outline flags of its nodes and the distance
// used by the computer's movement choice. A node is drawn in unit_render.cpp.
#include "game/astar.h"

#include <cmath>

#include "game/field.h"
#include "game/game.h"
#include "game/vehicle.h"

namespace {

constexpr Float kDiagonalCost = 1.5f;
constexpr Float kStraightCost = 1.0f;

}  // namespace

// ---- AStarPath ---------------------------------------------------------------

AStarPath::AStarPath(Int startX, Int startY, Float moves, Array<Array<Bool>> cells)
    : x(startX), y(startY), budget(FloatToInt(moves)), grid(cells) {
    width = grid.Length();
    height = width > 0 ? grid[0].Length() : 0;
    nodes = new List<AStarNode*>();

    Offer(nullptr, x, y, 0.0f);

    // Wave by wave: the nodes found in one pass are expanded in the next, in
    // the order they were found.
    for (;;) {
        Array<AStarNode*> wave = nodes->ToArray();
        Bool expandedAny = false;
        for (AStarNode* node : wave) {
            if (node->expanded) continue;
            node->Expand();
            node->expanded = true;
            expandedAny = true;
        }
        if (!expandedAny) break;
    }
}

Int AStarPath::Offer(AStarNode* from, Int cellX, Int cellY, Float cost) {
    AStarNode* node = new AStarNode();
    node->owner = this;
    node->parent = from;
    node->x = cellX;
    node->y = cellY;
    if (node->IsBlocked(cellX, cellY)) return 0;
    node->cost = cost;
    // A cell first reached over budget stays closed, even if a cheaper way
    // to it turns up in a later wave.
    grid[cellX][cellY] = true;
    if (cost > static_cast<Float>(budget)) return 0;
    nodes->AddLast(node);
    node->inList = true;
    return 0;
}

void AStarPath::Mark() {
    Object::Mark();
    gc_mark(grid);
    gc_mark(nodes);
}

// ---- AStarNode ---------------------------------------------------------------

Bool AStarNode::IsBlocked(Int cellX, Int cellY) {
    AStarPath* path = owner;
    if (!InGrid(cellX, cellY, path->width, path->height)) return true;
    // Columns are expected to be equally long; a short one blocks its missing cells.
    Array<Bool> column = path->grid[cellX];
    if (cellY >= column.Length()) return true;
    return column[cellY];
}

Bool AStarNode::IsInList(Int cellX, Int cellY) {
    AStarPath* path = owner;
    if (!InGrid(cellX, cellY, path->width, path->height)) return false;
    for (AStarNode* node : *path->nodes)
        if (node->x == cellX && node->y == cellY) return true;
    return false;
}

Int AStarNode::Expand() {
    AStarPath* path = owner;
    Float diagonal = cost + kDiagonalCost;
    Float straight = cost + kStraightCost;

    // A diagonal step needs both cells beside the corner free and unvisited,
    // so a unit never squeezes between two obstacles that touch at a corner.
    if (!IsBlocked(x, y - 1)) {
        if (!IsBlocked(x - 1, y)) path->Offer(this, x - 1, y - 1, diagonal);
        if (!IsBlocked(x + 1, y)) path->Offer(this, x + 1, y - 1, diagonal);
    }
    if (!IsBlocked(x, y + 1)) {
        if (!IsBlocked(x - 1, y)) path->Offer(this, x - 1, y + 1, diagonal);
        if (!IsBlocked(x + 1, y)) path->Offer(this, x + 1, y + 1, diagonal);
    }

    path->Offer(this, x, y - 1, straight);
    path->Offer(this, x + 1, y, straight);
    path->Offer(this, x, y + 1, straight);
    path->Offer(this, x - 1, y, straight);

    // Every neighbour is settled now, so the flags match the final area.
    upOpen = IsInList(x, y - 1);
    downOpen = IsInList(x, y + 1);
    leftOpen = IsInList(x - 1, y);
    rightOpen = IsInList(x + 1, y);
    return 0;
}

Float AStarNode::NearestPlayerDistance() {
    Game* game = currentGame;
    if (!game) return 0.0f;
    Bool found = false;
    Int nearest = 0;
    for (Vehicle* v : *game->vehicles) {
        if (v->data->faction == kFactionAxis) continue;
        Int dx = v->x - x;
        Int dy = v->y - y;
        Int d = FloatToInt(std::sqrt(static_cast<Float>(dx * dx + dy * dy)));
        if (!found || d < nearest) nearest = d;
        found = true;
    }
    return static_cast<Float>(nearest);
}

Bool AStarNode::IsStart() { return !parent; }

void AStarNode::Mark() {
    Object::Mark();
    gc_mark(parent);
    gc_mark(owner);
}
