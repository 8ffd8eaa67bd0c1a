// One glyph of a bitmap font: where it lies in the font image and how it
// sits on the pen position.
#pragma once

#include "framework/graphics.h"
#include "runtime/runtime.h"

/// A glyph's rectangle in the font image, its offset from the pen and the
/// pen's advance after it.
class Char : public Object {
public:
    Int x = 0, y = 0, width = 0, height = 0;
    Int xOffset = 0, yOffset = 0;
    Int xAdvance = 0;
    /// The description line the glyph was read from, counted from 1; 0 when
    /// it was made otherwise.
    Int line = 0;

    Char(Int x, Int y, Int width, Int height, Int xOffset, Int yOffset, Int xAdvance);

    /// Draws the glyph from [fontImage] with the pen at (x, y); nothing
    /// without an image.
    virtual Int Draw(Image* fontImage, Int x, Int y);
};
