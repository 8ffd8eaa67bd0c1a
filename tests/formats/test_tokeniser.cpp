// The JSON scanner: token streams, comments, numbers, strings and the
// failure messages with their position lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/tokeniser.h"

namespace {

/// Every token of [text] as "kind:value", up to the end or the first failure.
std::vector<std::string> Scan(const char* text, std::string* printed = nullptr) {
    // The false argument is the silent flag; with true nothing is printed. Each scan here calls
    // NextChar once before the first NextToken to load the first character.
    Global<JSONTokeniser*> t = new JSONTokeniser(String(text), false);
    t->NextChar();
    std::vector<std::string> out;
    testing::internal::CaptureStdout();
    // The guard limits a scan to 100 tokens. The loop also stops on an unknown token, because that
    // character is met again on every read.
    for (int guard = 0; guard < 100; ++guard) {
        JSONToken* token = t->NextToken();
        if (!token) break;
        out.push_back(std::to_string(token->tokenType) + ":" + token->GetValueString().ToUtf8());
        if (token->tokenType == TOKEN_UNKNOWN) break;
    }
    std::string log = testing::internal::GetCapturedStdout();
    if (printed) *printed = log;
    return out;
}

using Tokens = std::vector<std::string>;

struct StreamCase {
    const char* text;
    Tokens tokens;
};

TEST(JSONTokeniser, TokenStreams) {
    // In the expected tokens the kind numbers are 0 comma, 1 "{", 2 "}", 3 "[", 4 "]", 6 colon, 7
    // true, 8 false, 9 null, 10 string, 12 float, 13 integer and -1 unknown. A number needs a
    // following space, comma or closing bracket or brace, and an integer too large for Int reads
    // as 2147483647.
    const StreamCase cases[] = {
        {"{}", {"1:{", "2:}"}},
        {"", {}},
        {" \t\r\n ", {}},
        {"[ ] , :", {"3:[", "4:]", "0:,", "6::"}},
        {"true false null ", {"7:true", "8:false", "9:NULL"}},
        // Comments in any mix between tokens; a last-line comment ends the text.
        {"/*a*/[// b\n1/**/,//c\r\n/*\n*/2 ] // tail", {"3:[", "13:1", "0:,", "13:2", "4:]"}},
        // The star-star-slash closes the comment.
        {"/*a**/1 ", {"13:1"}},
        // Numbers end at a space, comma, closing bracket or brace.
        {"12,", {"13:12", "0:,"}},
        {"12 ", {"13:12"}},
        {"12}", {"13:12", "2:}"}},
        {"12]", {"13:12", "4:]"}},
        {"-7 ", {"13:-7"}},
        {"1.5 ", {"12:1.5"}},
        {"1e3 2E-1 ", {"12:1e3", "12:2E-1"}},
        // The number text is not validated; conversions read what they can.
        {"1.2.3 ", {"12:1.2.3"}},
        {"- ", {"13:0"}},
        {"20\n}", {"13:20", "2:}"}},
        {"99999999999 ", {"13:2147483647"}},
        // Escapes are kept as written; a backslashed quote never ends a string.
        {"\"a\\\"b\" ", {"10:a\\\"b"}},
        {"\"\"", {"10:"}},
        {"\"a\\\\\" \"", {"10:a\\\\\" "}},
    };
    for (const StreamCase& c : cases) EXPECT_EQ(Scan(c.text), c.tokens) << "text: " << c.text;
}

struct FailureCase {
    const char* text;
    Tokens tokens;
    const char* printed;
};

TEST(JSONTokeniser, FailuresPrintPositionMessageAndSection) {
    const FailureCase cases[] = {
        {"tru ", {"-1:Null value"}, "JSON parse error at index: 1\nUnknown token, char: t\nSection: tru\n"},
        {"[@]", {"3:[", "-1:Null value"}, "JSON parse error at index: 2\nUnknown token, char: @\nSection: [@\n"},
        {"nul", {"-1:Null value"}, "JSON parse error at index: 1\nUnknown token, char: n\nSection: nu\n"},
        {"1", {"-1:Null value"}, "JSON parse error at index: 1\nUnterminated Number\nSection: \n"},
        {"[10", {"3:[", "-1:Null value"}, "JSON parse error at index: 3\nUnterminated Number\nSection: [1\n"},
        {"\"abc", {"10:abc"}, "JSON parse error at index: 1\nUnterminated string\nSection: \"ab\n"},
        {"/* x", {}, "JSON parse error at index: 4\nUnterminated comment\nSection: /* \n"},
        {"/*/", {}, "JSON parse error at index: 3\nUnterminated comment\nSection: /*\n"},
        {"/x 1", {}, "JSON parse error at index: 2\nUnrecognised comment opening\nSection: /x \n"},
    };
    for (const FailureCase& c : cases) {
        std::string printed;
        EXPECT_EQ(Scan(c.text, &printed), c.tokens) << "text: " << c.text;
        EXPECT_EQ(printed, c.printed) << "text: " << c.text;
    }
}

TEST(JSONTokeniser, AfterAFailureTheScanEnds) {
    // Every failure but the unknown character leaves the scanner at the end.
    for (const char* text : {"\"abc", "1", "/* x", "/x [1]"}) {
        Global<JSONTokeniser*> t = new JSONTokeniser(String(text), false);
        t->NextChar();
        testing::internal::CaptureStdout();
        t->NextToken();
        JSONToken* next = t->NextToken();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(next, nullptr) << text;
    }
    // The unknown character is met again, and fails again, on the next read.
    Global<JSONTokeniser*> t = new JSONTokeniser(String("@ 1 "), false);
    t->NextChar();
    testing::internal::CaptureStdout();
    // The second read prints a new message with its own index but the same character and section,
    // so the "@" was never consumed.
    EXPECT_EQ(t->NextToken()->tokenType, TOKEN_UNKNOWN);
    EXPECT_EQ(t->NextToken()->tokenType, TOKEN_UNKNOWN);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "JSON parse error at index: 1\nUnknown token, char: @\nSection: @ 1\n"
              "JSON parse error at index: 4\nUnknown token, char: @\nSection: @ 1\n");
}

TEST(JSONTokeniser, SilentScannerPrintsNothing) {
    Global<JSONTokeniser*> t = new JSONTokeniser(String("\"open"), true);
    t->NextChar();
    testing::internal::CaptureStdout();
    // Silent scanning changes only the printing: the unterminated string is still returned and the
    // scan then ends.
    EXPECT_EQ(t->NextToken()->tokenType, TOKEN_STRING);
    EXPECT_EQ(t->NextToken(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(JSONTokeniser, SectionShowsTwentyEachSideWithoutTheLastCharacter) {
    std::string text;
    for (int i = 0; i < 60; ++i) text.push_back(static_cast<char>('A' + i % 26));
    Global<JSONTokeniser*> t = new JSONTokeniser(String(text.c_str()), false);
    // The section runs from index - 20 to index + 20, clipped at the start and never including the
    // last character of the text. So index 59 in 60 characters gives characters 39 to 58, and
    // index 60 gives 40 to 58.
    struct { Int index; std::string expected; } cases[] = {
        {30, text.substr(10, 40)},
        {5, text.substr(0, 25)},
        {59, text.substr(39, 20)},  // stops before the 60th character
        {60, text.substr(40, 19)},
    };
    for (auto& c : cases) {
        // The index is set directly, without NextChar, since only the section text is read here.
        t->index = c.index;
        EXPECT_EQ(t->GetCurrentSectionString(20, 20).ToUtf8(), "Section: " + c.expected) << c.index;
    }
    Global<JSONTokeniser*> empty = new JSONTokeniser(String(), false);
    // An empty text gives just the "Section: " prefix, with nothing after it.
    EXPECT_EQ(empty->GetCurrentSectionString(20, 20).ToUtf8(), "Section: ");
}

TEST(JSONTokeniser, AllReadsShareOneTokenAndItsValueOutlivesIt) {
    Global<JSONTokeniser*> t = new JSONTokeniser(String("[\"keep\" 5 "), false);
    t->NextChar();
    JSONToken* first = t->NextToken();
    JSONToken* second = t->NextToken();
    // Every NextToken returns the one shared token and overwrites it. A value to be kept must be
    // held on its own, as Global does here across gc_step and the next read.
    Global<Object*> kept = second->value.get();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, SharedJSONToken());
    gc_step();
    EXPECT_EQ(t->NextToken()->tokenType, TOKEN_INTEGER);
    EXPECT_EQ(static_cast<StringObject*>(kept.get())->value.ToUtf8(), "keep");
    EXPECT_EQ(SharedJSONToken()->ToString().ToUtf8(), "JSONToken - type: 13, value: 5");
}

TEST(JSONTokeniser, TokenTextForms) {
    JSONToken* token = JSONToken::CreateToken(TOKEN_COMMA, String(","));
    EXPECT_EQ(token->ToString().ToUtf8(), "JSONToken - type: 0, value: ,");
    token->tokenType = TOKEN_FLOAT;
    token->value = new FloatObject(0.5f);
    EXPECT_EQ(token->GetValueString().ToUtf8(), "0.5");
    // CreateToken and CreateUnknownToken both refill the same shared token. The token obtained
    // from CreateToken therefore now shows type -1.
    JSONToken::CreateUnknownToken();
    EXPECT_EQ(token->ToString().ToUtf8(), "JSONToken - type: -1, value: Null value");
}

}  // namespace
