// The battlefield's pieces as the battle screen draws them: a unit's sprite
// with its action markers, and one cell of a unit's reachable area with its
// outline. The rules of both live in vehicle.cpp and astar.cpp.
#include "framework/graphics.h"
#include "game/astar.h"
#include "game/field.h"
#include "game/gravenhull.h"
#include "game/vehicle.h"

Int Vehicle::Draw() {
    PushMatrix();
    Translate(static_cast<Float>(kCellSize * x) - offsetX, static_cast<Float>(kCellSize * y) - offsetY);
    DrawImage(vehicleIcons, 16, 16, 0.0f, 1.0f, 1.0f, data->id);
    if (IsPlayerUnit(this)) {
        // Movement left shows one marker, the attack left another over it.
        if (!IsOutOfMoves()) DrawImage(controlIcons, 16, 22, 1);
        if (!done) DrawImage(controlIcons, 16, 22, 0);
    }
    PopMatrix();
    return 0;
}

Int AStarNode::Draw() {
    Float left = static_cast<Float>(kCellSize * x);
    Float top = static_cast<Float>(kCellSize * y);
    Float size = static_cast<Float>(kCellSize);
    SetColor(64, 64, 255);
    SetAlpha(0.5f);
    DrawRect(left, top, size, size);
    SetAlpha(0.75f);
    if (!upOpen) DrawRect(left, top, size, 1);
    if (!downOpen) DrawRect(left, top + size, size, 1);
    if (!leftOpen) DrawRect(left, top, 1, size);
    if (!rightOpen) DrawRect(left + size, top, 1, size);
    SetAlpha(1.0f);
    SetColor(255, 255, 255);
    return 0;
}
