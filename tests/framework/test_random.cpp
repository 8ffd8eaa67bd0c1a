// The random source: the generator's exact sequence from the start seed,
// the sign and wrap-around of the state, and scaled draws.
#include <gtest/gtest.h>

#include <climits>

#include "framework/random.h"

namespace {

/// Starts every test from the start seed whatever ran before it in this
/// process, and puts back the seed it found.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Seed;
        Seed = 1234;
    }
    void TearDown() override { Seed = saved; }

private:
    Int saved = 0;
};

}  // namespace

TEST_F(RandomTest, SequenceFromTheStartSeed) {
    // Draw 1: 1234 * 1664525 + 1013904223 = 2054023850 + 1013904223 = 3067928073,
    // below 2^32 but above 2^31: as a signed state 3067928073 - 4294967296
    // = -1227039223. Shifting right by 8 keeps the sign: -1227039223 =
    // 256 * -4793122 + 9, so -4793122, and its low 24 bits are
    // 16777216 - 4793122 = 11984094. Draw = 11984094 / 2^24.
    EXPECT_EQ(Rnd(), 11984094.0f / 16777216.0f);
    EXPECT_EQ(Seed, -1227039223);
    // Draw 2: 3067928073 * 1664525 + 1013904223 = 5106643989614548
    // = 1188983 * 2^32 + 889114580, so the state is 889114580 (positive);
    // 889114580 / 256 = 3473103.8, so 3473103, below 2^24 already.
    EXPECT_EQ(Rnd(), 3473103.0f / 16777216.0f);
    EXPECT_EQ(Seed, 889114580);
    // Draw 3: the state becomes 3219257635 - 2^32 = -1075709661; its bits
    // 8-31 are 12575225. Scaled by 10: 12575225 / 2^24 = 0.749541819...,
    // times 10 = 7.49541819..., which rounds to the float 7.49541807174682617.
    EXPECT_EQ(Rnd(10), 7.49541807174682617f);
    EXPECT_EQ(Seed, -1075709661);
}

TEST_F(RandomTest, ExtremeSeedsStayInRangeAndWrap) {
    struct Case {
        Int seed, next;
        Int bits;  // bits 8-31 of next
    } cases[] = {
        // 0 * 1664525 + 1013904223 = 1013904223 = 0x3C6EF35F -> bits 0x3C6EF3.
        {0, 1013904223, 0x3C6EF3},
        // -1 is 2^32 - 1: (2^32 - 1) * 1664525 + 1013904223 = -1664525 + 1013904223
        // (mod 2^32) = 1012239698 = 0x3C558D52 -> bits 0x3C558D.
        {-1, 1012239698, 0x3C558D},
        // INT_MIN is 2^31: 2^31 * 1664525 is 2^31 (mod 2^32), the multiplier
        // being odd; 2^31 + 1013904223 = 3161387871 = 0xBC6EF35F, as a signed
        // state -1133579425 -> bits 0xBC6EF3.
        {INT_MIN, -1133579425, 0xBC6EF3},
    };
    for (const Case& c : cases) {
        Seed = c.seed;
        EXPECT_EQ(Rnd(), static_cast<Float>(c.bits) / 16777216.0f) << "seed " << c.seed;
        EXPECT_EQ(Seed, c.next) << "seed " << c.seed;
    }
}

TEST_F(RandomTest, SameSeedReplaysTheSameDraws) {
    Seed = 42;
    Float first[3] = {Rnd(), Rnd(6), Rnd(100)};
    Seed = 42;
    EXPECT_EQ(Rnd(), first[0]);
    EXPECT_EQ(Rnd(6), first[1]);
    EXPECT_EQ(Rnd(100), first[2]);
}
