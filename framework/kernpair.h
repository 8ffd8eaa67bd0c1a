// A kerning pair of a bitmap font: how far the pen moves back or forth
// between two given characters.
#pragma once

#include "runtime/runtime.h"

/// The adjustment between the characters [first] and [second].
class KernPair : public Object {
public:
    /// The character codes as decimal text; lookups use the font's map key.
    String first, second;
    /// Pixels added to the pen position before the second character.
    Int amount = 0;

    KernPair(Int first, Int second, Int amount);
};
