// Glyph drawing: a rectangle of the font image placed relative to the pen.
#include "framework/char.h"

Char::Char(Int x, Int y, Int width, Int height, Int xOffset, Int yOffset, Int xAdvance)
    : x(x), y(y), width(width), height(height), xOffset(xOffset), yOffset(yOffset), xAdvance(xAdvance) {}

Int Char::Draw(Image* fontImage, Int penX, Int penY) {
    if (!fontImage) return 0;
    DrawImageRect(fontImage, static_cast<Float>(SaturatingAdd(penX, xOffset)),
                  static_cast<Float>(SaturatingAdd(penY, yOffset)), x, y, width,
                  height);
    return 0;
}
