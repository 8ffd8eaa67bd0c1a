// A conformance table for the reader: documents it must accept with the
// values they must read as, documents it must reject, and documents the JSON
// grammar rejects or leaves open that this lenient reader may take either
// way. None may crash or hang, and an accepted document must write back to
// text that reads and writes again to the same text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formats/jsondata.h"

namespace {

/// Reads [text] as the game reads a file: decoded from UTF-8.
JSONDataItem* ReadQuietly(const std::string& text) {
    testing::internal::CaptureStdout();
    JSONDataItem* item =
        ReadJSON(DecodeText(reinterpret_cast<const unsigned char*>(text.data()), static_cast<Int>(text.size())));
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

/// The tree read, written independently of the writer under test: objects
/// as {key:value,...} in the order Names gives, arrays as [value,...],
/// strings quoted with every character outside printable ASCII (and the
/// quote and backslash) as \uXXXX, integers as i<n>, floats as f<%.9g>.
std::string Quote(const String& text) {
    std::string out = "\"";
    for (Int i = 0; i < text.Length(); ++i) {
        char16_t c = text[i];
        if (c >= 0x20 && c < 0x7f && c != u'"' && c != u'\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out + "\"";
}

std::string Describe(JSONDataItem* item) {
    switch (item->dataType) {
        case JSON_OBJECT: {
            auto* object = static_cast<JSONObject*>(item);
            std::string out = "{";
            auto* names = object->Names()->ObjectEnumerator();
            while (names->HasNext()) {
                String name = names->NextObject();
                if (out.size() > 1) out += ",";
                out += Quote(name) + ":" + Describe(object->GetItem(name));
            }
            return out + "}";
        }
        case JSON_ARRAY: {
            std::string out = "[";
            for (JSONDataItem* value : *static_cast<JSONArray*>(item)->values) {
                if (out.size() > 1) out += ",";
                out += Describe(value);
            }
            return out + "]";
        }
        case JSON_STRING: return Quote(static_cast<JSONString*>(item)->value);
        case JSON_INTEGER: return "i" + std::to_string(item->ToInt());
        case JSON_FLOAT: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "f%.9g", static_cast<double>(item->ToFloat()));
            return buf;
        }
        case JSON_BOOL: return item->ToBool() ? "true" : "false";
        case JSON_NULL: return "null";
        default: return "?" + std::to_string(item->dataType);
    }
}

struct Accept {
    const char* text;
    const char* value;  // as Describe writes it
};

TEST(JSONConformance, MustAccept) {
    const Accept cases[] = {
        // Containers and white space.
        {"[]", "[]"}, {"{}", "{}"}, {" [ ] ", "[]"}, {"\n{\n}\n", "{}"}, {"[[]]", "[[]]"}, {"[{}]", "[{}]"},
        {"{\"a\":{}}", "{\"a\":{}}"}, {"[1\n]", "[i1]"}, {"[1\t]", "[i1]"}, {"[1\r\n,2]", "[i1,i2]"},
        // Integers, to both ends of the range.
        {"[1]", "[i1]"}, {"[-1]", "[i-1]"}, {"[0]", "[i0]"}, {"[-0]", "[i0]"}, {"[123456789]", "[i123456789]"},
        {"[2147483647]", "[i2147483647]"}, {"[-2147483648]", "[i-2147483648]"},
        // Numbers with a fraction or an exponent are floats.
        {"[1.5]", "[f1.5]"}, {"[-0.25]", "[f-0.25]"}, {"[1e3]", "[f1000]"}, {"[1E3]", "[f1000]"},
        {"[1e-3]", "[f0.00100000005]"}, {"[1.5e+2]", "[f150]"}, {"[0.5e-10]", "[f5.00000007e-11]"},
        {"[3.4e38]", "[f3.39999995e+38]"}, {"[2.0]", "[f2]"},
        // Strings, with every escape the grammar has.
        {"[\"\"]", "[\"\"]"}, {"[\"a\"]", "[\"a\"]"}, {"[\"a b\"]", "[\"a b\"]"}, {"[\"a/b\"]", "[\"a/b\"]"},
        {"[\"a\\\"b\"]", "[\"a\\u0022b\"]"}, {"[\"a\\\\b\"]", "[\"a\\u005Cb\"]"}, {"[\"a\\/b\"]", "[\"a/b\"]"},
        {"[\"\\b\\f\\n\\r\\t\"]", "[\"\\u0008\\u000C\\u000A\\u000D\\u0009\"]"},
        {"[\"\\u0041\\u00e9\\u00E9\"]", "[\"A\\u00E9\\u00E9\"]"}, {"[\"\\u0000x\"]", "[\"\\u0000x\"]"},
        {"[\"\\ud83d\\ude00\"]", "[\"\\uD83D\\uDE00\"]"},
        {"[\"\xc3\xa9 \xe4\xb8\xad\"]", "[\"\\u00E9 \\u4E2D\"]"},
        {"[\"\\\\\\\"\"]", "[\"\\u005C\\u0022\"]"},
        // Literals.
        {"[true]", "[true]"}, {"[false]", "[false]"}, {"[null]", "[null]"},
        {"[true,false,null]", "[true,false,null]"},
        {"[1,2,3]", "[i1,i2,i3]"}, {"[ 1 , \"x\" , [ ] , { } ]", "[i1,\"x\",[],{}]"},
        // Keys: any text, sorted whatever the order written; a repeated key keeps the last value.
        {"{\"a\":1}", "{\"a\":i1}"}, {"{\"a\" : 1}", "{\"a\":i1}"}, {"{\"\":0}", "{\"\":i0}"},
        {"{\"a\":1,\"a\":2}", "{\"a\":i2}"}, {"{\"b\":1,\"a\":2,\"c\":3}", "{\"a\":i2,\"b\":i1,\"c\":i3}"},
        {"{\"k\\n\\u0041\":true}", "{\"k\\u000AA\":true}"}, {"{\"B\":1,\"a\":2,\"_\":3}", "{\"B\":i1,\"_\":i3,\"a\":i2}"},
        // Nesting, kept as written.
        {"{\"a\":{\"b\":[1,{\"c\":[]}]}}", "{\"a\":{\"b\":[i1,{\"c\":[]}]}}"},
        {"{\"a\":[true,{\"b\":null}],\"c\":\"d\"}", "{\"a\":[true,{\"b\":null}],\"c\":\"d\"}"},
        {"[[[[1]],[2,[3]]],[]]", "[[[[i1]],[i2,[i3]]],[]]"},
        {"{\"name\":\"space\",\"width\":20,\"height\":15,\"layers\":{\"0\":\"1,2,3,\"}}",
         "{\"height\":i15,\"layers\":{\"0\":\"1,2,3,\"},\"name\":\"space\",\"width\":i20}"},
        // Comments are white space.
        {" /* lead */ {\"a\":1} // tail", "{\"a\":i1}"}, {"[1,/* between */2]", "[i1,i2]"},
        {"{// c\n\"a\"://c\n1}", "{\"a\":i1}"},
    };
    for (const Accept& c : cases) {
        Global<JSONDataItem*> item = ReadQuietly(c.text);
        ASSERT_TRUE(Accepted(item)) << c.text;
        EXPECT_EQ(Describe(item), c.value) << c.text;
        ExpectRoundTrip(c.text);
    }
}

TEST(JSONConformance, DeepNestingReadsEveryLevel) {
    // As deep as the reader allows, with a value at the bottom and beside each level.
    std::string text, value;
    for (Int i = 1; i < JSON_MAX_DEPTH; ++i) {
        text += "[" + std::to_string(i) + ",";
        value += "[i" + std::to_string(i) + ",";
    }
    text += "[\"end\"]";
    value += "[\"end\"]";
    for (Int i = 1; i < JSON_MAX_DEPTH; ++i) {
        text += "]";
        value += "]";
    }
    Global<JSONDataItem*> item = ReadQuietly(text);
    ASSERT_TRUE(Accepted(item));
    EXPECT_EQ(Describe(item), value);
    EXPECT_EQ(ReadQuietly("[" + text + "]")->dataType, JSON_ERROR) << "one level past the limit";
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
