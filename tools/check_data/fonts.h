// What the font check leaves for the side-panel rule: the game's reading of
// images/normalfont, and how wide a line of it is drawn.
#pragma once

#include "framework/angelfont.h"
#include "runtime/runtime.h"

/// images/normalfont as the game read it; null when it could not be read.
extern Global<AngelFont*> checkedNormalFont;

/// How far right of the pen [font] draws [text]: kerning and advances as the
/// font moves the pen, and any glyph picture reaching beyond its advance.
Int InkWidth(AngelFont* font, const String& text);
