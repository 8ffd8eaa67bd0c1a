// A conformance table for the reader: documents it must accept, documents
// it must reject, and documents the JSON grammar rejects or leaves open that
// this lenient reader may take either way. None may crash or hang, and an
// accepted document must write back to text that reads and writes again to
// the same text.
#include <gtest/gtest.h>

#include <string>

#include "formats/jsondata.h"

namespace {

JSONDataItem* ReadQuietly(const std::string& text) {
    testing::internal::CaptureStdout();
    JSONDataItem* item = ReadJSON(String(text.c_str()));
    testing::internal::GetCapturedStdout();
    return item;
}

bool Accepted(JSONDataItem* item) {
    return item->dataType == JSON_OBJECT || item->dataType == JSON_ARRAY;
}

/// Read, write, read, write: the two written texts must agree.
void ExpectRoundTrip(const std::string& text) {
    Global<JSONDataItem*> first = ReadQuietly(text);
    ASSERT_TRUE(Accepted(first)) << text;
    std::string written = first->ToJSONString().ToUtf8();
    Global<JSONDataItem*> second = ReadQuietly(written);
    ASSERT_TRUE(Accepted(second)) << text << " wrote " << written;
    EXPECT_EQ(second->ToJSONString().ToUtf8(), written) << text;
}

TEST(JSONConformance, MustAccept) {
    const char* cases[] = {
        "[]", "{}", " [ ] ", "\n{\n}\n", "[[]]", "[{}]", "{\"a\":{}}",
        "[1]", "[-1]", "[0]", "[-0]", "[123456789]", "[2147483647]", "[-2147483648]",
        "[1.5]", "[-0.25]", "[1e3]", "[1E3]", "[1e-3]", "[1.5e+2]", "[0.5e-10]", "[3.4e38]",
        "[\"\"]", "[\"a\"]", "[\"a b\"]", "[\"a\\\"b\"]", "[\"\\u0041\"]", "[\"\\n\\t\"]", "[\"a/b\"]",
        "[true]", "[false]", "[null]", "[true,false,null]",
        "[1,2,3]", "[ 1 , \"x\" , [ ] , { } ]", "[1\n]", "[1\t]", "[1\r\n,2]",
        "{\"a\":1}", "{\"a\" : 1}", "{\"\":0}", "{\"a\":1,\"a\":2}", "{\"b\":1,\"a\":2,\"c\":3}",
        "{\"a\":{\"b\":[1,{\"c\":[]}]}}", "{\"a\":[true,{\"b\":null}],\"c\":\"d\"}",
        "{\"name\":\"space\",\"width\":20,\"height\":15,\"layers\":{\"0\":\"1,2,3,\"}}",
        " /* lead */ {\"a\":1} // tail", "[1,/* between */2]", "{// c\n\"a\"://c\n1}",
        "[\"\xc3\xa9\"]",
    };
    for (const char* text : cases) ExpectRoundTrip(text);
}

TEST(JSONConformance, MustReject) {
    const char* cases[] = {
        "", " ", "// only a comment", "/* only a comment */",
        "[", "]", "{", "}", "[1", "[1,", "{\"a\"", "{\"a\":", "{\"a\":1", "{\"a\":1,",
        "[1,]", "[,]", "[,1]", "[1,,2]", "{,}", "{\"a\":1,}", "{\"a\":1,,\"b\":2}",
        "[1 2]", "[\"a\" \"b\"]", "{\"a\" 1}", "{\"a\":1 \"b\":2}", "{\"a\"::1}", "{\"a\":}", "{:1}",
        "{1:1}", "{null:1}", "{[]:1}", "{{}:1}", "{'a':1}", "['a']",
        "[1}", "{\"a\":1]", "{\"a\":[}", "[{]",
        "\"text\"", "123 ", "true", "null", "-",
        "[tru]", "[nul]", "[fals]", "[True]", "[NaN]", "[Infinity]", "[+1]", "[.5]", "[#]", "[undefined]",
        "[\"abc", "[\"abc]", "{\"a", "[1 /x ]", "[1 /* open", "[\xc3\xa9]",
    };
    for (const char* text : cases) EXPECT_EQ(ReadQuietly(text)->dataType, JSON_ERROR) << text;
}

TEST(JSONConformance, EitherWayButNeverACrash) {
    const char* cases[] = {
        // The number scan is lenient: these read as some number.
        "[01]", "[1.]", "[-]", "[1.2.3]", "[--1]", "[1-2]", "[0x10]", "[1e]", "[1e999]", "[-1e999]",
        "[123456789012345678901234567890]", "[1:2]", "[1\"x\"]",
        // Escapes are not checked.
        "[\"\\x\"]", "[\"\\uD800\"]", "[\"\\u00\"]", "[\"a\\\\\"]", "[\"a\\\\\", \"b\"]",
        // Raw control characters and NUL inside and around values.
        "[\"tab\tinside\"]", "[\"line\nbreak\"]", "[1,\x01 2]",
        // Text after the root.
        "[1]x", "{\"a\":1}}", "[][]", "{} garbage \"",
        // Odd spellings.
        "[truex]", "[nulls]", "[true false]", "{\"a\":1 , }", "[\"\xff\xfe\"]",
    };
    for (const char* text : cases) {
        Global<JSONDataItem*> item = ReadQuietly(text);
        ASSERT_NE(item.get(), nullptr) << text;
        if (Accepted(item)) ExpectRoundTrip(text);
        else EXPECT_EQ(item->dataType, JSON_ERROR) << text;
    }
    // Text with embedded NUL characters cannot be written as a C string.
    String withNul(u"[1,\u0000 2]", 7);
    Global<JSONDataItem*> item = ReadJSON(withNul);
    EXPECT_EQ(item->ToJSONString().ToUtf8(), "[1,2]");
}

TEST(JSONConformance, LargeDocumentsRoundTrip) {
    // Wide rather than deep: long arrays, many members, long strings.
    std::string wide = "{";
    for (int i = 0; i < 2000; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[" + std::to_string(i) + ",1.5,\"v\"]";
    wide += "}";
    ExpectRoundTrip(wide);
    ExpectRoundTrip("[\"" + std::string(100000, 'x') + "\"]");
}

}  // namespace
