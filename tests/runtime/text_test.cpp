// String: number text, searching, slicing and the other builders with their
// sharing rules, number parsing, and the UTF-8/UTF-16 codecs for text files.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

String S(const char16_t* text) { return String(text); }

// Copies exactly Length() units from Data(), so units of zero, as in the decoded U+0000 case,
// survive the comparison.
std::u16string U(const String& s) { return std::u16string(s.Data(), static_cast<std::size_t>(s.Length())); }

// Block of a default String; comparing Block() pointers with it shows an empty result shares it.
const StringBlock* EmptyBlock() { return String().Block(); }

TEST(StringText, FromNumbers) {
    EXPECT_EQ(U(String(Int(-5))), u"-5");
    EXPECT_EQ(U(String(Int(0))), u"0");
    EXPECT_EQ(U(String(Int(INT_MIN))), u"-2147483648");
    struct Case {
        Float value;
        const char16_t* text;
    };
    // Floats print as the exact decimal of the float widened to double (0.1f gives
    // 0.10000000149011612); whole values keep ".0".
    const Case cases[] = {
        {1.0f, u"1.0"},
        {0.1f, u"0.10000000149011612"},
        {-0.0f, u"-0.0"},
        {2.5f, u"2.5"},
        {-3.0f, u"-3.0"},
        {1e20f, u"1.0000000200408773e+20"},  // an exponent gets no ".0"
        {16777216.0f, u"16777216.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(U(String(c.value)), c.text) << c.value;
}

TEST(StringText, FromEightBitTextSignExtendsHighBytes) {
    // The eight-bit constructor sign-extends each byte: 0xE9 as a signed char is -23, which
    // becomes unit 0xFFE9 rather than U+00E9.
    String s("a\xE9\x80");
    ASSERT_EQ(s.Length(), 3);
    EXPECT_EQ(s[0], 'a');
    EXPECT_EQ(s[1], 0xFFE9);
    EXPECT_EQ(s[2], 0xFF80);
    EXPECT_EQ(String::FromChar(0x20AC)[0], 0x20AC);
    EXPECT_EQ(String("").Block(), EmptyBlock());
}

TEST(StringText, CompareByCodeUnit) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    // Order is by raw code unit: "B" (0x42) before "a" (0x61), U+00E9 after "z" (0x7A), a proper
    // prefix first.
    const Case cases[] = {
        {u"ab", u"abc", -1}, {u"b", u"abc", 1}, {u"abc", u"abc", 0}, {u"", u"", 0},
        {u"B", u"a", -1},    {u"\u00e9", u"z", 1}, {u"", u"a", -1},
    };
    for (const Case& c : cases) {
        Int cmp = Compare(S(c.a), S(c.b));
        // Compare returns a difference, so this folds it to -1, 0 or 1 before the check.
        EXPECT_EQ((cmp > 0) - (cmp < 0), c.sign) << std::string(S(c.a).ToUtf8()) << " vs " << S(c.b).ToUtf8();
        EXPECT_EQ(S(c.a) == S(c.b), c.sign == 0);
        EXPECT_EQ(S(c.a) < S(c.b), c.sign < 0);
    }
    // Unsigned units: the difference of the two codes, not a signed byte order.
    EXPECT_EQ(Compare(S(u"\uffff"), S(u"a")), 0xFFFF - 'a');
    // With one string a prefix of the other the result is the difference of the lengths: 2 - 4 =
    // -2.
    EXPECT_EQ(Compare(S(u"ab"), S(u"abcd")), -2);
}

TEST(StringText, FindAndFindLast) {
    struct Case {
        const char16_t* text;
        const char16_t* sub;
        Int start;
        Int find;
        Int find_last;
    };
    // A negative start counts as 0 (-5 still finds at 1); a start past the end, 4 or INT_MAX on
    // "abc", finds nothing; FindLast of the empty string gives the length; matches overlap, so
    // "aa" in "aaa" is last at 1.
    const Case cases[] = {
        {u"abcabc", u"bc", 0, 1, 4},  {u"abcabc", u"bc", 2, 4, 4},   {u"abcabc", u"bc", -5, 1, 4},
        {u"abcabc", u"x", 0, -1, -1}, {u"abc", u"abcd", 0, -1, -1},  {u"abc", u"", 0, 0, 3},
        {u"abc", u"", 3, 3, 3},       {u"abc", u"", 4, -1, 3},       {u"", u"", 0, 0, 0},
        {u"aaa", u"aa", 0, 0, 1},     {u"abc", u"c", INT_MAX, -1, 2}, {u"abc", u"abc", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.text).ToUtf8() + " / " + S(c.sub).ToUtf8() + " from " + std::to_string(c.start));
        EXPECT_EQ(S(c.text).Find(S(c.sub), c.start), c.find);
        EXPECT_EQ(S(c.text).FindLast(S(c.sub)), c.find_last);
    }
    // The empty prefix matches; a prefix longer than the text does not.
    EXPECT_TRUE(S(u"abc").StartsWith(S(u"ab")));
    EXPECT_TRUE(S(u"abc").StartsWith(S(u"")));
    EXPECT_FALSE(S(u"ab").StartsWith(S(u"abc")));
    EXPECT_FALSE(S(u"abc").StartsWith(S(u"b")));
}

TEST(StringText, SliceClampsItsBounds) {
    struct Case {
        Int from;
        Int term;  // INT_MIN: the one-argument form
        const char16_t* result;
    };
    // Negative bounds count from the end: (-2) on "abc" is 1, giving "bc", and (1, -1) is (1, 2),
    // "b"; bounds outside clamp, and from at or past term gives "".
    const Case cases[] = {
        {-2, INT_MIN, u"bc"}, {1, -1, u"b"}, {2, 1, u""},  {5, INT_MIN, u""}, {0, 99, u"abc"},
        {-99, 2, u"ab"},      {1, 2, u"b"},  {0, -3, u""}, {0, -5, u""},      {3, 3, u""},
    };
    String abc = S(u"abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ", " + std::to_string(c.term));
        String r = c.term == INT_MIN ? abc.Slice(c.from) : abc.Slice(c.from, c.term);
        EXPECT_EQ(U(r), c.result);
        if (r.Length() == 0) {
            EXPECT_EQ(r.Block(), EmptyBlock());
        }
    }
    // The whole string is the string itself.
    EXPECT_EQ(abc.Slice(0, 99).Block(), abc.Block());
    // -3 on a three-unit string resolves to 0, so this too is the whole string and shares its
    // block.
    EXPECT_EQ(abc.Slice(-3).Block(), abc.Block());
}

TEST(StringText, TrimAndCase) {
    EXPECT_EQ(U(S(u"  \tx y \r\n").Trim()), u"x y");
    // Control units 0x01 and 0x1F count as blank too, so this string trims to nothing and shares
    // the empty block.
    EXPECT_EQ(S(u" \x01\x1f ").Trim().Block(), EmptyBlock());
    // Case mapping changes ASCII letters only: U+00E9 and U+00C9 stay as they are.
    EXPECT_EQ(U(S(u"H\u00e9llo").ToUpper()), u"H\u00e9LLO");
    EXPECT_EQ(U(S(u"H\u00c9LLO z").ToLower()), u"h\u00c9llo z");
    // Unchanged results share the input's block.
    String plain = S(u"x y");
    String upper = S(u"ABC\u00e9");
    String lower = S(u"abc\u00c9");
    EXPECT_EQ(plain.Trim().Block(), plain.Block());
    EXPECT_EQ(upper.ToUpper().Block(), upper.Block());
    EXPECT_EQ(lower.ToLower().Block(), lower.Block());
    EXPECT_NE(upper.ToLower().Block(), upper.Block());
}

TEST(StringText, Replace) {
    struct Case {
        const char16_t* text;
        const char16_t* find;
        const char16_t* repl;
        const char16_t* result;
    };
    // Matches are replaced left to right without overlap ("aaa" gives "xa"), and inserted text is
    // not searched again, so "xax" ends as "xaax".
    const Case cases[] = {
        {u"aaaa", u"aa", u"x", u"xx"},    {u"aaa", u"aa", u"x", u"xa"},      {u"a.b.c", u".", u"--", u"a--b--c"},
        {u"abab", u"ab", u"", u""},       {u".x.", u".", u"", u"x"},         {u"abc", u"abc", u"abcabc", u"abcabc"},
        {u"xax", u"a", u"aa", u"xaax"},
    };
    for (const Case& c : cases) EXPECT_EQ(U(S(c.text).Replace(S(c.find), S(c.repl))), c.result) << S(c.text).ToUtf8();
    String none = S(u"abc");
    EXPECT_EQ(none.Replace(S(u"x"), S(u"y")).Block(), none.Block());
    EXPECT_EQ(S(u"abab").Replace(S(u"ab"), S(u"")).Block(), EmptyBlock());
}

TEST(StringText, SplitAndJoin) {
    struct Case {
        const char16_t* text;
        const char16_t* sep;
        std::vector<std::u16string> pieces;
    };
    // n separators give n + 1 pieces, so a trailing one adds an empty piece; an empty separator
    // splits into single units, and separators do not overlap: ":::" at "::" is "" and ":".
    const Case cases[] = {
        {u"a,b,,c,", u",", {u"a", u"b", u"", u"c", u""}},
        {u"abc", u"", {u"a", u"b", u"c"}},
        {u"", u",", {u""}},
        {u"", u"", {}},
        {u"abc", u",", {u"abc"}},
        {u"a::b", u"::", {u"a", u"b"}},
        {u":::", u"::", {u"", u":"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.text).ToUtf8() + " at " + S(c.sep).ToUtf8());
        Array<String> pieces = S(c.text).Split(S(c.sep));
        std::vector<std::u16string> got;
        for (const String& p : pieces) got.push_back(U(p));
        EXPECT_EQ(got, c.pieces);
        // Join restores the text for each case with at least two pieces and a non-empty separator.
        if (c.pieces.size() > 1 && S(c.sep).Length() > 0) {
            EXPECT_EQ(U(S(c.sep).Join(pieces)), c.text);
        }
    }
    String whole = S(u"abc");
    EXPECT_EQ(whole.Split(S(u",")).Length(), 1);
    EXPECT_EQ(whole.Split(S(u","))[0].Block(), whole.Block());
    EXPECT_EQ(Array<String>().Length(), 0);
    // Joining no pieces gives the empty block, and joining one piece gives that piece's own block.
    EXPECT_EQ(S(u",").Join(Array<String>()).Block(), EmptyBlock());
    Array<String> one = {whole};
    EXPECT_EQ(S(u",").Join(one).Block(), whole.Block());
    EXPECT_EQ(U(S(u", ").Join(Array<String>{S(u"a"), S(u""), S(u"c")})), u"a, , c");
}

TEST(StringText, ConcatenationSharesAnEmptySide) {
    String a = S(u"ab");
    // An empty side makes the result the other side's block.
    EXPECT_EQ((a + String()).Block(), a.Block());
    EXPECT_EQ((String() + a).Block(), a.Block());
    EXPECT_EQ((String() + String()).Block(), EmptyBlock());
    EXPECT_EQ(U(a + S(u"cd")), u"abcd");
    String built;
    for (int i = 0; i < 3; ++i) built += S(u"x");
    EXPECT_EQ(U(built), u"xxx");
}

TEST(StringText, ReferenceCounts) {
    String a = S(u"count me");
    EXPECT_EQ(a.RefCount(), 1);
    {
        String b = a;
        String c;
        c = a;
        // Copy construction and copy assignment each add a reference: a, b and c make three.
        EXPECT_EQ(a.RefCount(), 3);
        EXPECT_EQ(c.Block(), a.Block());
    }
    EXPECT_EQ(a.RefCount(), 1);
    a = a;  // takes the new reference before releasing the old one
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(U(a), u"count me");
    Array<String> pieces(2);
    pieces[0] = a;
    Array<String> grown = pieces.Resize(4);
    // grown holds its own reference to a, three in all, and its added slots hold the empty block.
    EXPECT_EQ(a.RefCount(), 3);
    EXPECT_EQ(grown[3].Block(), EmptyBlock());
}

TEST(StringText, ToIntAndToFloat) {
    struct IntCase {
        const char16_t* text;
        Int value;
    };
    // ToInt skips leading whitespace, takes one sign right before the digits and stops at the
    // first non-digit; it saturates, so 99999999999 gives INT_MAX, and "0x1A" stops after the 0.
    const IntCase ints[] = {
        {u"42abc", 42},      {u"abc", 0},  {u" -7", -7},           {u"99999999999", INT_MAX},
        {u"-99999999999", INT_MIN},        {u"+12", 12}, {u"0x1A", 0}, {u"\t\n 5", 5},
        {u"", 0},            {u"- 5", 0},  {u"2147483647", INT_MAX}, {u"12 34", 12},
        // Narrowed to the low byte first: U+0131 reads as '1'.
        {u"\u0131\u0132", 12},
    };
    for (const IntCase& c : ints) EXPECT_EQ(S(c.text).ToInt(), c.value) << S(c.text).ToUtf8();
    struct FloatCase {
        const char16_t* text;
        Float value;
    };
    // ToFloat reads a sign, digits, a fraction that needs no leading digit and an exponent; "inf",
    // "nan" and hex give 0, and "1e" drops its bare "e".
    const FloatCase floats[] = {
        {u"1.5", 1.5f}, {u"-.25x", -0.25f}, {u"2e3", 2000.0f}, {u"abc", 0.0f},  {u" 7", 7.0f},
        {u"0x10", 0.0f}, {u"inf", 0.0f},    {u"nan", 0.0f},     {u"1e", 1.0f},   {u"0.1", 0.1f},
        {u".", 0.0f},    {u"", 0.0f},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(S(c.text).ToFloat(), c.value) << S(c.text).ToUtf8();
}

TEST(StringText, CStrings) {
    String s = S(u"A\u0142z");
    // ToCString keeps the low byte of each unit and adds a terminating zero: U+0142 has low byte
    // 0x42, "B", so four chars hold "ABz".
    Array<char> narrow = s.ToCString();
    ASSERT_EQ(narrow.Length(), 4);
    EXPECT_EQ(std::string(narrow.Data()), "ABz");
    Array<char16_t> wide = s.ToWideCString();
    ASSERT_EQ(wide.Length(), 4);
    EXPECT_EQ(wide[1], u'\u0142');
    EXPECT_EQ(wide[3], 0);
    EXPECT_EQ(String().ToCString().Length(), 1);
}

// ---- codecs -----------------------------------------------------------------

struct Decoded {
    std::u16string text;
    bool reported;
};

// Captures stdout, where invalid input is reported; the output must be empty or exactly the one
// message line.
Decoded Decode(const std::vector<unsigned char>& bytes) {
    testing::internal::CaptureStdout();
    String s = DecodeText(bytes.data(), static_cast<Int>(bytes.size()));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.empty() || out == "Invalid UTF-8!\n") << out;
    if (s.Length() == 0) {
        EXPECT_EQ(s.Block(), EmptyBlock());
    }
    return {U(s), !out.empty()};
}

TEST(TextCodec, DecodeText) {
    struct Case {
        std::vector<unsigned char> bytes;
        std::u16string text;
        bool invalid;
    };
    // A leading EF BB BF, FF FE or FE FF picks UTF-8, little- or big-endian UTF-16 and is skipped;
    // other input is UTF-8. Invalid UTF-8 is reported once and the text after any mark is read one
    // unit per byte, so the valid "(" in E2 28 A1 stays a byte.
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x61}, u"a", false},
        {{0xFF, 0xFE, 0x61, 0x00}, u"a", false},
        {{0xFE, 0xFF, 0x00, 0x61, 0x20, 0xAC}, u"a\u20ac", false},
        {{0xFF, 0xFE, 0x61, 0x00, 0x62}, u"a", false},  // a last odd byte is ignored
        {{0xFF, 0xFE}, u"", false},
        {{0xEF, 0xBB, 0xBF}, u"", false},
        {{}, u"", false},
        {{0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, u"a\u00e9\u20ac", false},
        {{0xC0, 0x80}, std::u16string(1, u'\0'), false},            // overlong forms are not checked
        {{0xED, 0xA0, 0xBD}, u"\xd83d", false},     // nor surrogates
        {{0xE9}, u"\u00e9", true},
        {{0x61, 0xF0, 0x9F, 0x98, 0x80}, u"a\u00f0\u009f\u0098\u0080", true},  // four-byte forms
        {{0xE2, 0x82}, u"\u00e2\u0082", true},      // cut off by the end
        {{0xC3}, u"\u00c3", true},
        {{0x80, 0x61}, u"\u0080a", true},           // a continuation byte as lead
        {{0xE2, 0x28, 0xA1}, u"\u00e2(\u00a1", true},
        {{0xEF, 0xBB, 0xBF, 0xFF, 0x61}, u"\u00ffa", true},  // the mark stays skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Decoded d = Decode(c.bytes);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.reported, c.invalid);
    }
}

TEST(TextCodec, EncodeUtf8) {
    struct Case {
        char16_t unit;
        std::string bytes;
    };
    // Units up to 0x7F take one byte, up to 0x7FF two, and the rest three, surrogates included:
    // D83D is ED A0 BD.
    const Case cases[] = {
        {u'a', "a"},           {0x7F, "\x7F"},         {0x80, "\xC2\x80"},     {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},   {0x800, "\xE0\xA0\x80"}, {0x20AC, "\xE2\x82\xAC"}, {0xD83D, "\xED\xA0\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeUtf8(String(&c.unit, 1)), c.bytes) << int(c.unit);
    EXPECT_EQ(EncodeUtf8(String()), "");
}

TEST(TextCodec, EveryUnitSurvivesEncodeAndDecode) {
    std::u16string all;
    for (unsigned c = 1; c <= 0xFFFF; ++c)
        if (c != 0xFEFF) all.push_back(static_cast<char16_t>(c));  // a leading U+FEFF would read as a mark
    String text(all.data(), static_cast<Int>(all.size()));
    std::string bytes = EncodeUtf8(text);
    // Surrogates round-trip too, each encoded and decoded as a lone three-byte unit.
    Decoded d = Decode(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    EXPECT_FALSE(d.reported);
    EXPECT_EQ(d.text, all);
}

TEST(TextCodec, TextFiles) {
    struct Case {
        std::u16string text;
    };
    // Around the 4096-byte read block: shorter, exactly one block, several.
    std::u16string euros(1365, u'\u20ac');  // 4095 bytes
    // 1365 three-byte euro signs end one byte short of a block, one "a" more fills 4096, and 10000
    // one-byte units span three blocks.
    const Case cases[] = {{u""}, {u"H\u00e9llo\n\u20ac"}, {euros}, {euros + u"a"}, {std::u16string(10000, u'q')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(WriteTextFile(String(c.text.data(), static_cast<Int>(c.text.size())), f));
        std::rewind(f);
        String back = ReadTextFile(f);
        EXPECT_EQ(U(back), c.text);
        std::fclose(f);
    }
}

TEST(TextCodec, WriteToAFailingFileReportsFalse) {
    std::FILE* f = std::fopen("/dev/full", "wb");
    if (!f) GTEST_SKIP() << "no /dev/full";
    // Unbuffered, so the failing write happens inside WriteTextFile rather than at fclose.
    std::setvbuf(f, nullptr, _IONBF, 0);
    EXPECT_FALSE(WriteTextFile(String("x"), f));
    EXPECT_TRUE(WriteTextFile(String(), f));  // nothing to write
    std::fclose(f);
}

}  // namespace
