// Module random: Seed * 1664525 + 1013904223 modulo 2^32, and 24 of the bits
// (8 to 31) as the fraction.
#include "framework/random.h"

#include <cstdint>

Int Seed = 1234;

Float Rnd() {
    // Unsigned arithmetic gives the wrap-around that signed overflow lacks.
    std::uint32_t next = static_cast<std::uint32_t>(Seed) * 1664525u + 1013904223u;
    Seed = static_cast<Int>(next);
    Int bits = (Seed >> 8) & 0xFFFFFF;
    return static_cast<Float>(bits * 5.9604644775390625e-08);
}

Float Rnd(Float range) { return Rnd() * range; }
