// JSON documents in memory: a tree of items that convert themselves to Int,
// Float, Bool and String on request, the recursive-descent reader over the
// tokeniser, and the compact writer (keys in ascending order, no spaces).
#pragma once

#include "formats/tokeniser.h"
#include "runtime/runtime.h"

/// Item kinds (dataType); 8 is not used.
constexpr Int JSON_ERROR = -1;
constexpr Int JSON_OBJECT = 1;
constexpr Int JSON_ARRAY = 2;
constexpr Int JSON_FLOAT = 3;
constexpr Int JSON_INTEGER = 4;
constexpr Int JSON_STRING = 5;
constexpr Int JSON_BOOL = 6;
constexpr Int JSON_NULL = 7;
constexpr Int JSON_NON_DATA = 9;

/// How many objects and arrays may be open at once while reading.
constexpr Int JSON_MAX_DEPTH = 512;

/// One node of a document.
class JSONDataItem : public Object {
public:
    /// The item's kind.
    Int dataType = JSON_NULL;

    /// The item's plain text form.
    virtual String ToString() = 0;
    /// The item as an Int; reports an unsupported conversion and gives -1.
    virtual Int ToInt();
    /// The item as a Float; reports an unsupported conversion and gives -1.
    virtual Float ToFloat();
    /// The item as a Bool; reports an unsupported conversion and gives false.
    virtual Bool ToBool();
    /// The item as compact JSON text.
    virtual String ToJSONString();
};

/// A JSON object: named items, enumerated in ascending name order.
class JSONObject : public JSONDataItem {
public:
    /// The members by name.
    Ref<StringMap<JSONDataItem*>> values;

    JSONObject();

    String ToString() override;
    String ToJSONString() override;
    /// Stores [item] under [name], replacing any earlier member of that name.
    virtual Int AddItem(const String& name, JSONDataItem* item);
    /// The member called [name], or null.
    virtual JSONDataItem* GetItem(const String& name);
    /// The member's text form, or [defaultValue] when it is absent.
    virtual String GetItem(const String& name, const String& defaultValue);
    /// The member as an Int, or [defaultValue] when it is absent.
    virtual Int GetItem(const String& name, Int defaultValue);
    /// The member as a Float, or [defaultValue] when it is absent.
    virtual Float GetItem(const String& name, Float defaultValue);
    /// The member as a Bool, or [defaultValue] when it is absent.
    virtual Bool GetItem(const String& name, Bool defaultValue);
    /// The member names in ascending order.
    virtual StringMap<JSONDataItem*>::MapKeys* Names();
    /// Stores a new boolean member.
    virtual Int AddPrim(const String& name, Bool value);
    /// Stores a new integer member.
    virtual Int AddPrim(const String& name, Int value);
    /// Stores a new float member.
    virtual Int AddPrim(const String& name, Float value);
    /// Stores a new string member.
    virtual Int AddPrim(const String& name, const String& value);

    // A string literal would otherwise convert to Bool before String.
    /// GetItem with a text default given as a literal.
    String GetItem(const String& name, const char* defaultValue) { return GetItem(name, String(defaultValue)); }
    /// AddPrim of a text given as a literal.
    Int AddPrim(const String& name, const char* value) { return AddPrim(name, String(value)); }

    void Mark() override {
        JSONDataItem::Mark();
        gc_mark(values);
    }
};

/// A JSON array: items in order.
class JSONArray : public JSONDataItem {
public:
    /// The items in order.
    Ref<List<JSONDataItem*>> values;

    JSONArray();

    String ToString() override;
    String ToJSONString() override;
    /// Appends [item].
    virtual Int AddItem(JSONDataItem* item);

    void Mark() override {
        JSONDataItem::Mark();
        gc_mark(values);
    }
};

/// A JSON string; the reader stores the decoded text.
class JSONString : public JSONDataItem {
public:
    /// The text.
    String value;
    /// The quoted and escaped text, built on first use.
    String jsonReady;

    explicit JSONString(const String& value);

    String ToString() override;
    String ToJSONString() override;
};

/// A JSON number with a fraction or exponent; text read from a file is
/// converted only when its value is first asked for.
class JSONFloat : public JSONDataItem {
public:
    /// The value, valid after ParseValue.
    Float value = 0;
    /// The number as read; empty when the value was given as a number.
    String unparsedStr;

    explicit JSONFloat(Float value);
    /// A float from the number text [unparsed].
    explicit JSONFloat(const String& unparsed);

    String ToString() override;
    Int ToInt() override;
    Float ToFloat() override;
    String ToJSONString() override;
    /// Converts unparsedStr into value, when there is text.
    virtual Int ParseValue();
};

/// A JSON integer.
class JSONInteger : public JSONDataItem {
public:
    /// The value.
    Int value;

    explicit JSONInteger(Int value);

    String ToString() override;
    Int ToInt() override;
    Float ToFloat() override;
};

/// true or false.
class JSONBool : public JSONDataItem {
public:
    /// The value.
    Bool value;

    explicit JSONBool(Bool value);

    String ToString() override;
    Bool ToBool() override;
    String ToJSONString() override;
};

/// null.
class JSONNull : public JSONDataItem {
public:
    JSONNull();

    String ToString() override;
    String ToJSONString() override;
};

/// Punctuation met where a value was expected; lives only inside the reader,
/// which inspects it before the next token overwrites the shared token.
class JSONNonData : public JSONDataItem {
public:
    /// The token that stood where the value belonged.
    Ref<JSONToken> value;

    explicit JSONNonData(JSONToken* token);

    String ToString() override;

    void Mark() override {
        JSONDataItem::Mark();
        gc_mark(value);
    }
};

/// A reading failure: the message and where in the text it happened.
class JSONDataError : public JSONDataItem {
public:
    /// The message, "\nJSON Location: " and the location.
    String value;

    JSONDataError(const String& message, const String& location);

    String ToString() override;
};

/// Reads a whole document; gives a JSONObject, a JSONArray or a
/// JSONDataError, never null. Text after the root item is not read.
JSONDataItem* ReadJSON(const String& text);
/// Reads one value; null at the end of the text.
JSONDataItem* ParseDataItem(JSONTokeniser* tokeniser);
/// Reads the members of an object whose "{" was just read.
JSONDataItem* ParseObject(JSONTokeniser* tokeniser);
/// Reads the items of an array whose "[" was just read.
JSONDataItem* ParseArray(JSONTokeniser* tokeniser);
/// The body of a JSON string literal for [text], without the quotes. A
/// final backslash is written as "\u005C", which DecodeJSONString reads
/// back, since the reader takes no quote after a backslash as the end.
String EscapeJSONString(const String& text);
/// The text a string literal's body stands for: the escapes EscapeJSONString
/// writes and "\u" with four hexadecimal digits are decoded; a backslash
/// that starts no valid escape is kept with the character after it.
String DecodeJSONString(const String& body);
