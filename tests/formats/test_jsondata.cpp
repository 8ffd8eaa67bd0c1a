// The JSON document model, reader and writer: error messages as printed,
// conversions, lookups with defaults, key order and escaping on output.
#include <gtest/gtest.h>

#include <string>

#include "formats/jsondata.h"

namespace {

/// Reads [text], returning the result and what the reader printed.
JSONDataItem* Read(const std::string& text, std::string* printed = nullptr) {
    // The capture is always closed, even when the caller does not want the output. String(const
    // char*) maps one byte to one code unit and stops at the first NUL, so non-ASCII bytes here
    // are not decoded as UTF-8.
    testing::internal::CaptureStdout();
    JSONDataItem* item = ReadJSON(String(text.c_str()));
    std::string log = testing::internal::GetCapturedStdout();
    if (printed) *printed = log;
    return item;
}

// Comparing as UTF-8 lets expectations be plain string literals and makes gtest print failures as
// readable text.
std::string Utf8(const String& s) { return s.ToUtf8(); }

// One malformed document, the exact text of the error item it must produce, and whether that same
// text plus a newline must appear on stdout.
struct ErrorCase {
    const char* text;
    const char* error;  // the error item's text
    bool printed;       // the reader prints errors that came from the parse
};

// Each message is followed by "\nJSON Location: Section: " and a stretch of the input near the
// failure. The stretch is checked verbatim, so a change in how the reader cuts it shows up here.
TEST(ReadJSON, ErrorsCarryTheMessageAndLocation) {
    const ErrorCase cases[] = {
        {"[1,]", "Expected data value, got Non Data\nJSON Location: Section: [1,", true},
        {"{\"a\":1,}", "Expected item name, got Non Data\nJSON Location: Section: {\"a\":1,", true},
        {"[1 2]", "Expected ',' or '], got 2\nJSON Location: Section: [1 2", true},
        {"[1 :2]", "Expected ',' or '], got JSONToken - type: 6, value: :\nJSON Location: Section: [1 :2", true},
        {"{\"a\" 1}", "Expected ':', got 1\nJSON Location: Section: {\"a\" 1", true},
        {"{\"a\",1}", "Expected ':', got JSONToken - type: 0, value: ,\nJSON Location: Section: {\"a\",1", true},
        {"{\"a\":}", "Expected item value, got JSONToken - type: 2, value: }\nJSON Location: Section: {\"a\":", true},
        {"{\"a\":1 :2}", "Expected ',' or '}', got JSONToken - type: 6, value: :\nJSON Location: Section: {\"a\":1 :2", true},
        {"{\"a\":1 2}", "Expected ',' or '}', got 2\nJSON Location: Section: {\"a\":1 2", true},
        {"{1:2}", "Expected item name, got 1\nJSON Location: Section: {1:2", true},
        {"{\"a\":[1,]}", "Expected data value, got Non Data\nJSON Location: Section: {\"a\":[1,]", true},
        // A nested error becomes the "got" part where the outer level did
        // not expect a value at all.
        {"{[,]:1}", "Expected item name, got Expected data value, got Non Data\nJSON Location: Section: {[,]:1\n"
                    "JSON Location: Section: {[,]:1", true},
        // The text ends inside a container.
        {"[", "Unknown JSON error.\nJSON Location: Section: ", true},
        {"{\"a\":true", "Unknown JSON error.\nJSON Location: Section: {\"a\":tru", true},
        // Nothing to read at all, or a root that is not a container.
        {"", "Unknown JSON error.\nJSON Location: Section: ", false},
        {" // only\n /* comments */ ", "Unknown JSON error.\nJSON Location: Section: nly\n /* comments */", false},
        {"\"text\"", "JSON Document malformed. Root node is not an object or an array\nJSON Location: Section: \"text", false},
        {"42 ", "JSON Document malformed. Root node is not an object or an array\nJSON Location: Section: 42", false},
        {"]", "JSON Document malformed. Root node is not an object or an array\nJSON Location: Section: ", false},
    };
    // Every case must still return an item, of type JSON_ERROR. Stdout must hold exactly the
    // message and one newline, or nothing at all for the empty, comment-only and non-container
    // roots, which are reported only through the returned item.
    for (const ErrorCase& c : cases) {
        std::string printed;
        JSONDataItem* item = Read(c.text, &printed);
        ASSERT_NE(item, nullptr) << c.text;
        EXPECT_EQ(item->dataType, JSON_ERROR) << c.text;
        EXPECT_EQ(Utf8(item->ToString()), c.error) << c.text;
        EXPECT_EQ(printed, c.printed ? std::string(c.error) + "\n" : "") << c.text;
    }
}

// Two lines of output in a fixed order: the tokeniser's report of the unknown token first, then
// the reader's own error, which sees only a non-data token where a value should be.
TEST(ReadJSON, TokeniserFailuresPrintBeforeTheReadersError) {
    std::string printed;
    JSONDataItem* item = Read("[1, tru]", &printed);
    EXPECT_EQ(item->dataType, JSON_ERROR);
    EXPECT_EQ(printed,
              "JSON parse error at index: 5\nUnknown token, char: t\nSection: [1, tru\n"
              "Expected data value, got Non Data\nJSON Location: Section: [1, tru\n");
}

// Each opening bracket adds one level, so 100000 of them would exhaust the stack if depth were
// unbounded. The reader must stop at 512 levels and name that limit. The mixed case adds two
// levels per iteration, an object and an array, which shows that both kinds count toward the same
// limit.
TEST(ReadJSON, DeepNestingEndsInAnErrorInsteadOfOverflowingTheStack) {
    std::string printed;
    EXPECT_EQ(Read(std::string(100000, '['), &printed)->dataType, JSON_ERROR);
    EXPECT_NE(printed.find("Nesting deeper than 512 levels\nJSON Location: Section: [[[["), std::string::npos);
    EXPECT_EQ(Read(std::string(100000, '{'))->dataType, JSON_ERROR);
    std::string mixed;
    for (int i = 0; i < 50000; ++i) mixed += "{\"a\":[";
    EXPECT_EQ(Read(mixed)->dataType, JSON_ERROR);

    // 512 open containers are allowed, 513 are not.
    std::string limit = std::string(512, '[') + std::string(512, ']');
    // This is the boundary: 512 nested arrays read and write back unchanged, and one more level is
    // rejected.
    JSONDataItem* deep = Read(limit);
    ASSERT_EQ(deep->dataType, JSON_ARRAY);
    EXPECT_EQ(Utf8(deep->ToJSONString()), limit);
    EXPECT_EQ(Read(std::string(513, '[') + std::string(513, ']'))->dataType, JSON_ERROR);
}

// These are well-formed documents and how they are written back. Keys sort by code unit, so 'B'
// (0x42) comes before 'a' (0x61). A float such as 2e1 is written "20.0", because "%.17lg" gives
// "20" and ".0" is added when there is no '.' or 'e'.
TEST(ReadJSON, DocumentShapes) {
    struct { const char* text; const char* written; } cases[] = {
        {"{}", "{}"},
        {"[]", "[]"},
        {" [ ] ", "[]"},
        {"{\"a\":1,\"a\":2}", "{\"a\":2}"},                      // the later value wins
        {"{\"b\":1,\"a\":true}", "{\"a\":true,\"b\":1}"},        // keys in ascending order
        {"{\"b\":1,\"B\":2,\"a\":3}", "{\"B\":2,\"a\":3,\"b\":1}"},  // by character code
        {"[1] trailing {\"ignored", "[1]"},                    // nothing after the root is read
        {"[1.5, -0.25, 2e1]", "[1.5,-0.25,20.0]"},
        {"[true,false,null]", "[true,false,null]"},
        {"{\"layer\":\"1,2,3,\",\"w\":20,\"nested\":{\"x\":[[],{}]}}",
         "{\"layer\":\"1,2,3,\",\"nested\":{\"x\":[[],{}]},\"w\":20}"},
    };
    // Well-formed input, even with junk after the root, must print nothing.
    for (auto& c : cases) {
        std::string printed;
        JSONDataItem* item = Read(c.text, &printed);
        EXPECT_EQ(Utf8(item->ToJSONString()), c.written) << c.text;
        EXPECT_EQ(printed, "") << c.text;
    }
}

TEST(ReadJSON, EscapesAreDecodedOnReadingAndWrittenBackTheSame) {
    // Reading decodes what writing encodes, so a saved string loads back
    // unchanged instead of gaining a backslash on every round trip.
    JSONObject* root = static_cast<JSONObject*>(Read("{\"k\":\"a\\nb\",\"a\\/b\":\"\\u00e9\\\"\"}"));
    ASSERT_EQ(root->dataType, JSON_OBJECT);
    EXPECT_EQ(root->GetItem("k", "").ToUtf8(), "a\nb");
    EXPECT_EQ(root->GetItem("a/b", "").ToUtf8(), "\xc3\xa9\"");
    EXPECT_EQ(Utf8(root->ToJSONString()), "{\"a\\/b\":\"\\u00E9\\\"\",\"k\":\"a\\nb\"}");

    // Keys that differ only in a control character stay two keys when
    // written, and keep their order when read back.
    Global<JSONObject*> keys = new JSONObject();
    keys->AddPrim(String(u"a\u0001b"), 1);
    keys->AddPrim(String("ab"), 2);
    keys->AddPrim(String("a@"), 3);
    std::string written = Utf8(keys->ToJSONString());
    EXPECT_EQ(written, "{\"a\\u0001b\":1,\"a@\":3,\"ab\":2}");
    EXPECT_EQ(Utf8(Read(written)->ToJSONString()), written);

    struct { const char* body; String text; } decoded[] = {
        {"plain", String("plain")},
        {"\\\"\\\\\\/\\b\\f\\n\\r\\t", String(u"\"\\/\b\f\n\r\t")},
        {"\\u0041\\u20ac\\uFFFF", String(u"A\u20ac\uffff")},
        {"\\u0000x", String(u"\u0000x", 2)},
        // Not escapes: kept as written.
        {"\\x\\u12\\u12G4", String("\\x\\u12\\u12G4")},
        {"end\\", String("end\\")},
        {"\\u004", String("\\u004")},
    };
    for (auto& c : decoded) EXPECT_EQ(Utf8(DecodeJSONString(String(c.body))), Utf8(c.text)) << c.body;

    struct { String in; const char* out; } cases[] = {
        {String("plain text ~"), "plain text ~"},
        {String("say \"hi\""), "say \\\"hi\\\""},
        {String("a/b\\c"), "a\\/b\\\\c"},
        {String(u"caf\u00e9"), "caf\\u00E9"},
        {String(u"\u20ac\uffff"), "\\u20AC\\uFFFF"},
        {String(u"\n\r\t\b\f"), "\\n\\r\\t\\b\\f"},
        {String(u"a\u0001b\u001fc"), "a\\u0001b\\u001Fc"},  // other controls are kept as escapes
        {String(u"\u007f"), "\x7f"},
        {String(), ""},
        // A final backslash would run into the closing quote; only it is written otherwise.
        {String("end\\"), "end\\u005C"},
        {String("\\\\"), "\\\\\\u005C"},
        {String("a\\b\\"), "a\\\\b\\u005C"},
    };
    for (auto& c : cases) EXPECT_EQ(Utf8(EscapeJSONString(c.in)), c.out) << Utf8(c.in);
}

TEST(JSONObject, EveryStringWrittenReadsBackTheSame) {
    String everyControl;
    // The counted constructor adds each code unit 0 to 31 one at a time, NUL included.
    for (char16_t c = 0; c < 32; ++c) everyControl = everyControl + String(&c, 1);
    // More than 100000 characters of a repeating run of quotes, backslashes and slashes, to test
    // long strings.
    std::string longText;
    while (longText.size() < 100000) longText += "a \\\"quoted\\\" path\\to/x ";
    struct {
        const char* name;
        String value;
    } cases[] = {
        {"empty", String()},
        {"backslash at the end", String("C:\\levels\\")},
        {"only a backslash", String("\\")},
        {"backslashes at the end", String("a\\\\\\")},
        {"backslash before a quote", String("say \\\"hi\\\"")},
        {"quote at the end", String("say \"hi\"")},
        {"control characters", everyControl + String("\\")},
        {"non-ASCII", String(u"caf\u00e9 \u20ac \u4e2d \U0001F600 \uffff\\")},
        {"long", String(longText.c_str()) + String("\\")},
    };
    // If a trailing backslash were escaped wrongly it would swallow the closing quote. Using the
    // value both as a value and as a key, with "z" after it, makes such a fault break the parse or
    // lose a member, not just change one string.
    for (auto& c : cases) {
        // As a value and as a key, in a document that goes on after it.
        Global<JSONObject*> root = new JSONObject();
        root->AddPrim("k", c.value);
        root->AddPrim(c.value, 7);
        root->AddPrim("z", "after");
        std::string written = Utf8(root->ToJSONString());
        std::string printed;
        JSONDataItem* item = Read(written, &printed);
        ASSERT_EQ(item->dataType, JSON_OBJECT) << c.name << ": " << printed;
        JSONObject* back = static_cast<JSONObject*>(item);
        EXPECT_EQ(Utf8(back->GetItem("k", "missing")), Utf8(c.value)) << c.name;
        EXPECT_EQ(back->GetItem(c.value, -1), 7) << c.name;
        EXPECT_EQ(Utf8(back->GetItem("z", "missing")), "after") << c.name;
        // Writing the read-back tree again must give the first text exactly.
        EXPECT_EQ(Utf8(back->ToJSONString()), written) << c.name;
    }
}

// Items added in any order write with sorted keys and no white space.
TEST(JSONObject, BuiltDocumentsWriteCompactly) {
    Global<JSONObject*> root = new JSONObject();
    root->AddPrim("b", 1);
    root->AddPrim("a", true);
    EXPECT_EQ(Utf8(root->ToJSONString()), "{\"a\":true,\"b\":1}");

    // 0.1f is widened and printed with "%.17lg", which gives 0.10000000149011612, not 0.1.
    root->AddPrim("f", 0.1f);
    root->AddPrim("s", "x/y");
    root->AddPrim("s2", String(u"\u00e9"));
    Global<JSONArray*> list = new JSONArray();
    list->AddItem(new JSONNull());
    list->AddItem(new JSONFloat(2.0f));
    root->AddItem("list", list.get());
    // A collection step runs between building and writing; the expected text below shows that
    // every item added is still present.
    gc_step();
    EXPECT_EQ(Utf8(root->ToJSONString()),
              "{\"a\":true,\"b\":1,\"f\":0.10000000149011612,\"list\":[null,2.0],\"s\":\"x\\/y\",\"s2\":\"\\u00E9\"}");
    // The readable form: keys unescaped, values by their plain text.
    EXPECT_EQ(Utf8(root->ToString()),
              "{\"a\":True,\"b\":1,\"f\":0.10000000149011612,\"list\":[NULL,2.0],\"s\":x/y,\"s2\":\xc3\xa9}");
}

// A float read from text keeps its source text in unparsedStr and is written back from that text,
// so "1.5" stays "1.5".
TEST(JSONObject, FloatsReadFromTextAreConvertedWhenUsed) {
    JSONObject* root = static_cast<JSONObject*>(Read("{\"f\":1.5,\"g\":-2.75,\"big\":1e999}"));
    auto* f = static_cast<JSONFloat*>(root->GetItem("f"));
    EXPECT_EQ(Utf8(f->unparsedStr), "1.5");
    EXPECT_EQ(Utf8(f->ToJSONString()), "1.5");
    // -2.75 is truncated toward zero to -2 by the integer lookup.
    EXPECT_EQ(root->GetItem("g", 0), -2);  // truncated toward zero
    EXPECT_FLOAT_EQ(root->GetItem("g", 0.0f), -2.75f);
    // Out of float range: written as null, which reads back, rather than "inf".
    EXPECT_EQ(Utf8(root->GetItem("big")->ToJSONString()), "null");
    EXPECT_EQ(root->GetItem("big", 0), INT32_MAX);
}

// A lookup returns the default only for an absent name. For a present name of the wrong kind, it
// returns the item's own conversion result: -1 or false, with a printed "Unsupported conversion"
// line, never the default 99. Text lookups give ToString, so a bool reads "True" and null reads
// "NULL".
TEST(JSONObject, LookupsWithDefaultsAndConversions) {
    JSONObject* root = static_cast<JSONObject*>(
        Read("{\"i\":7,\"f\":2.5,\"s\":\"txt\",\"b\":true,\"n\":null,\"o\":{\"x\":1},\"a\":[1]}"));
    ASSERT_EQ(root->dataType, JSON_OBJECT);
    // Absent names give the defaults, silently.
    testing::internal::CaptureStdout();
    EXPECT_EQ(root->GetItem("missing", 7), 7);
    EXPECT_FLOAT_EQ(root->GetItem("missing", 1.25f), 1.25f);
    EXPECT_EQ(root->GetItem("missing", true), true);
    EXPECT_EQ(Utf8(root->GetItem("missing", "dflt")), "dflt");
    EXPECT_EQ(root->GetItem("missing"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Present names convert by the item's own rules, not to the default.
    struct { const char* name; Int asInt; Float asFloat; Bool asBool; const char* asText; const char* printed; } cases[] = {
        {"i", 7, 7.0f, false, "7", "Unsupported conversion to Bool for 7\n"},
        {"f", 2, 2.5f, false, "2.5", "Unsupported conversion to Bool for 2.5\n"},
        {"s", -1, -1.0f, false, "txt",
         "Unsupported conversion to Int for txt\nUnsupported conversion to Float for txt\n"
         "Unsupported conversion to Bool for txt\n"},
        {"b", -1, -1.0f, true, "True",
         "Unsupported conversion to Int for True\nUnsupported conversion to Float for True\n"},
        {"n", -1, -1.0f, false, "NULL",
         "Unsupported conversion to Int for NULL\nUnsupported conversion to Float for NULL\n"
         "Unsupported conversion to Bool for NULL\n"},
        {"o", -1, -1.0f, false, "{\"x\":1}",
         "Unsupported conversion to Int for {\"x\":1}\nUnsupported conversion to Float for {\"x\":1}\n"
         "Unsupported conversion to Bool for {\"x\":1}\n"},
        {"a", -1, -1.0f, false, "[1]",
         "Unsupported conversion to Int for [1]\nUnsupported conversion to Float for [1]\n"
         "Unsupported conversion to Bool for [1]\n"},
    };
    for (auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(root->GetItem(c.name, 99), c.asInt) << c.name;
        EXPECT_FLOAT_EQ(root->GetItem(c.name, 99.0f), c.asFloat) << c.name;
        EXPECT_EQ(root->GetItem(c.name, false), c.asBool) << c.name;
        EXPECT_EQ(Utf8(root->GetItem(c.name, "dflt")), c.asText) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.name;
    }

    // Names come out in ascending order.
    std::string names;
    // The enumerator yields names in ascending code-unit order.
    for (auto* e = root->Names()->ObjectEnumerator(); e->HasNext();) names += Utf8(e->NextObject()) + " ";
    EXPECT_EQ(names, "a b f i n o s ");
}

// Only the Global root holds the tree. After a step and a full collection, the unchanged written
// text shows that no nested item was freed.
TEST(ReadJSON, DocumentsSurviveCollection) {
    Global<JSONDataItem*> root = Read("{\"a\":[1,2.5,\"x\",{\"b\":null}],\"c\":{\"d\":[true]}}");
    gc_step();
    gc_collect_all();
    EXPECT_EQ(Utf8(root->ToJSONString()), "{\"a\":[1,2.5,\"x\",{\"b\":null}],\"c\":{\"d\":[true]}}");
}

}  // namespace
