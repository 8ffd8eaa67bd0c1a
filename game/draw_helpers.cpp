// Small drawing helpers the game's screens share.
#include "game/draw_helpers.h"

#include "framework/graphics.h"

void DrawRectOutline(Float x, Float y, Float w, Float h) {
    DrawLine(x, y, x + w, y);
    DrawLine(x + w, y, x + w, y + h);
    DrawLine(x + w, y + h, x, y + h);
    DrawLine(x, y + h, x, y);
}
