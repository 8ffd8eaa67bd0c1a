// The JSON item classes, the recursive-descent reader and the writer. Errors
// never raise: they travel up the reader as JSONDataError items.
#include "formats/jsondata.h"

#include <cmath>

// ---- items -------------------------------------------------------------

Int JSONDataItem::ToInt() {
    // Base fallback for every kind without its own Int form, which here means strings, bools,
    // null, objects, arrays, non-data items and errors. It prints the item's text so that a wrong
    // type in a file shows up. It then gives -1, and JSONObject::GetItem passes that on instead of
    // its default.
    Print(String("Unsupported conversion to Int for ") + ToString());
    return -1;
}

Float JSONDataItem::ToFloat() {
    Print(String("Unsupported conversion to Float for ") + ToString());
    return -1.0f;
}

// Only JSONBool overrides this, so a member holding 1 or "true" reads as false and prints a
// message.
Bool JSONDataItem::ToBool() {
    Print(String("Unsupported conversion to Bool for ") + ToString());
    return false;
}

// JSONInteger, JSONNonData and JSONDataError use this fallback. An integer's plain text is already
// valid JSON.
String JSONDataItem::ToJSONString() {
    return ToString();
}

JSONObject::JSONObject() : values(new StringMap<JSONDataItem*>()) {
    dataType = JSON_OBJECT;
}

namespace {

/// The object's members in key order, as text or as JSON text ([json]: keys
/// escaped and values written by ToJSONString).
String WriteObject(StringMap<JSONDataItem*>* values, Bool json) {
    // Text mode quotes keys unescaped and writes values by ToString. For a member a holding the
    // string x, this gives {"a":x}. JSON mode gives {"a":"x"}.
    StringBuilder out;
    out.AppendChar('{');
    Bool first = true;
    // Members come out in the order the map enumerates them. The separator goes before every
    // member except the first, so an empty object is just {}.
    for (auto* node : *values) {
        if (!first) out.AppendChar(',');
        first = false;
        out.AppendChar('"').Append(json ? EscapeJSONString(node->key) : node->key).Append(String("\":"));
        out.Append(json ? node->Value()->ToJSONString() : node->Value()->ToString());
    }
    out.AppendChar('}');
    return out.ToString();
}

/// The array's items in order, as text or as JSON text.
String WriteArray(List<JSONDataItem*>* values, Bool json) {
    StringBuilder out;
    out.AppendChar('[');
    Bool first = true;
    for (JSONDataItem* item : *values) {
        if (!first) out.AppendChar(',');
        first = false;
        // Nested objects and arrays recurse through their own ToString or ToJSONString, in the
        // same mode as the outer call.
        out.Append(json ? item->ToJSONString() : item->ToString());
    }
    out.AppendChar(']');
    return out.ToString();
}

}  // namespace

String JSONObject::ToString() { return WriteObject(values, false); }

String JSONObject::ToJSONString() { return WriteObject(values, true); }

Int JSONObject::AddItem(const String& name, JSONDataItem* item) {
    // Set replaces a member of the same name. The reader stores members through this, so with a
    // repeated name the last value wins. The result is always 0.
    values->Set(name, item);
    return 0;
}

JSONDataItem* JSONObject::GetItem(const String& name) {
    return values->Get(name);
}

String JSONObject::GetItem(const String& name, const String& defaultValue) {
    JSONDataItem* item = GetItem(name);
    // The default applies only when the member is absent. A member of another kind gives its own
    // text form.
    return item ? item->ToString() : defaultValue;
}

Int JSONObject::GetItem(const String& name, Int defaultValue) {
    JSONDataItem* item = GetItem(name);
    // A present member that is not a number goes to JSONDataItem::ToInt. It prints a message and
    // gives -1, not [defaultValue]. For example, "width":"wide" gives -1.
    return item ? item->ToInt() : defaultValue;
}

Float JSONObject::GetItem(const String& name, Float defaultValue) {
    JSONDataItem* item = GetItem(name);
    // Same rule as the Int form: only an absent member yields [defaultValue].
    return item ? item->ToFloat() : defaultValue;
}

Bool JSONObject::GetItem(const String& name, Bool defaultValue) {
    JSONDataItem* item = GetItem(name);
    return item ? item->ToBool() : defaultValue;
}

StringMap<JSONDataItem*>::MapKeys* JSONObject::Names() {
    return values->Keys();
}

Int JSONObject::AddPrim(const String& name, Bool value) {
    return AddItem(name, new JSONBool(value));
}

Int JSONObject::AddPrim(const String& name, Int value) {
    return AddItem(name, new JSONInteger(value));
}

Int JSONObject::AddPrim(const String& name, Float value) {
    return AddItem(name, new JSONFloat(value));
}

Int JSONObject::AddPrim(const String& name, const String& value) {
    return AddItem(name, new JSONString(value));
}

JSONArray::JSONArray() : values(new List<JSONDataItem*>()) {
    dataType = JSON_ARRAY;
}

String JSONArray::ToString() { return WriteArray(values, false); }

String JSONArray::ToJSONString() { return WriteArray(values, true); }

Int JSONArray::AddItem(JSONDataItem* item) {
    values->AddLast(item);
    return 0;
}

JSONString::JSONString(const String& value) : value(value) {
    dataType = JSON_STRING;
}

String JSONString::ToString() {
    return value;
}

String JSONString::ToJSONString() {
    // The cache test works because the built text always holds at least the two quotes, so an
    // empty jsonReady only means "not yet built".
    if (jsonReady.Length() == 0) jsonReady = String("\"") + EscapeJSONString(value) + String("\"");
    return jsonReady;
}

JSONFloat::JSONFloat(Float value) : value(value) {
    dataType = JSON_FLOAT;
}

JSONFloat::JSONFloat(const String& unparsed) : unparsedStr(unparsed) {
    dataType = JSON_FLOAT;
}

// While unparsedStr is non-empty, every call converts it again. A float built from a number keeps
// its value, because its text stays empty.
Int JSONFloat::ParseValue() {
    // String::ToFloat is atof over the low bytes, limited to decimal forms.
    if (unparsedStr.Length() > 0) value = unparsedStr.ToFloat();
    return 0;
}

String JSONFloat::ToString() {
    ParseValue();
    // Unlike ToJSONString, this writes infinities and NaN as the number text produces them.
    return String(value);
}

Int JSONFloat::ToInt() {
    ParseValue();
    // Rounding or truncation follows FloatToInt. For example, 2.7 becomes whatever FloatToInt
    // gives for 2.7.
    return FloatToInt(value);
}

Float JSONFloat::ToFloat() {
    ParseValue();
    return value;
}

String JSONFloat::ToJSONString() {
    ParseValue();
    // JSON has no spelling for infinities or NaN; null keeps the output
    // readable where "inf.0" would not be.
    if (!std::isfinite(value)) return String("null");
    return String(value);
}

JSONInteger::JSONInteger(Int value) : value(value) {
    dataType = JSON_INTEGER;
}

String JSONInteger::ToString() {
    return String(value);
}

Int JSONInteger::ToInt() {
    return value;
}

Float JSONInteger::ToFloat() {
    return static_cast<Float>(value);
}

JSONBool::JSONBool(Bool value) : value(value) {
    dataType = JSON_BOOL;
}

String JSONBool::ToString() {
    // The plain text form is capitalised. ToJSONString gives the lower-case JSON words.
    return String(value ? "True" : "False");
}

Bool JSONBool::ToBool() {
    return value;
}

String JSONBool::ToJSONString() {
    return String(value ? "true" : "false");
}

JSONNull::JSONNull() {
    dataType = JSON_NULL;
}

String JSONNull::ToString() {
    return String("NULL");
}

String JSONNull::ToJSONString() {
    return String("null");
}

JSONNonData::JSONNonData(JSONToken* token) : value(token) {
    dataType = JSON_NON_DATA;
}

String JSONNonData::ToString() {
    return String("Non Data");
}

JSONDataError::JSONDataError(const String& message, const String& location)
    : value(message + String("\nJSON Location: ") + location) {
    dataType = JSON_ERROR;
}

String JSONDataError::ToString() {
    return value;
}

// ---- reader ------------------------------------------------------------

namespace {

JSONDataError* MakeError(JSONTokeniser* tokeniser, const String& message) {
    // The location is taken when the error is made, which is after the offending token has been
    // read.
    return new JSONDataError(message, tokeniser->GetCurrentSectionString(20, 20));
}

/// The text ended inside an object or array.
JSONDataError* EndOfText(JSONTokeniser* tokeniser) {
    // Every path that meets the end of the text mid-structure reports with this same message.
    return MakeError(tokeniser, String("Unknown JSON error."));
}

Bool IsNonData(JSONDataItem* item) {
    // Null-safe, so callers may test a result before checking it for null.
    return item && item->dataType == JSON_NON_DATA;
}

Int TokenKind(JSONDataItem* nonData) {
    // Precondition: IsNonData(nonData) holds, or this static_cast reads the wrong type. Every
    // caller tests IsNonData first.
    return static_cast<JSONNonData*>(nonData)->value->tokenType;
}

String TokenText(JSONDataItem* nonData) {
    return static_cast<JSONNonData*>(nonData)->value->ToString();
}

}  // namespace

JSONDataItem* ReadJSON(const String& text) {
    JSONTokeniser* tokeniser = new JSONTokeniser(text, false);
    // NextChar primes the tokeniser's first character before the first NextToken call.
    tokeniser->NextChar();
    JSONDataItem* item = ParseDataItem(tokeniser);
    // A null item means the tokeniser gave no token at all.
    if (!item) return MakeError(tokeniser, String("Unknown JSON error."));
    if (item->dataType == JSON_ERROR) {
        // Errors are printed only here at the top. Nested parsers hand them up unprinted, so each
        // failure prints once.
        Print(item->ToString());
        return item;
    }
    // A scalar root such as 42 parses as an item but is still rejected here.
    if (item->dataType != JSON_OBJECT && item->dataType != JSON_ARRAY)
        return MakeError(tokeniser, String("JSON Document malformed. Root node is not an object or an array"));
    return item;
}

JSONDataItem* ParseDataItem(JSONTokeniser* tokeniser) {
    // A null token means end of text. Callers turn that into EndOfText when they are inside a
    // structure.
    JSONToken* token = tokeniser->NextToken();
    if (!token) return nullptr;
    switch (token->tokenType) {
    case TOKEN_OPEN_CURLY:
    case TOKEN_OPEN_SQUARE: {
        // Each level costs a few stack frames; a hostile file of brackets
        // must end in an error, not a stack overflow.
        if (tokeniser->depth >= JSON_MAX_DEPTH)
            return MakeError(tokeniser, String("Nesting deeper than ") + String(JSON_MAX_DEPTH) + String(" levels"));
        // Depth lives on the tokeniser and is shared by all nested calls. The check runs before
        // incrementing, so at most JSON_MAX_DEPTH levels are open at once. The decrement follows
        // the nested parse on every return, errors included, so later siblings start from the
        // right depth.
        ++tokeniser->depth;
        JSONDataItem* item =
            token->tokenType == TOKEN_OPEN_CURLY ? ParseObject(tokeniser) : ParseArray(tokeniser);
        --tokeniser->depth;
        return item;
    }
    case TOKEN_STRING:
        // The scanner keeps escapes as written; decoding them here means a
        // string written by ToJSONString reads back as the same text.
        return new JSONString(DecodeJSONString(static_cast<StringObject*>(token->value.get())->value));
    case TOKEN_FLOAT:
        return new JSONFloat(static_cast<FloatObject*>(token->value.get())->value);
    case TOKEN_UNPARSED_FLOAT:
        // The text is kept and converted only when JSONFloat::ParseValue runs.
        return new JSONFloat(static_cast<StringObject*>(token->value.get())->value);
    case TOKEN_INTEGER:
        return new JSONInteger(static_cast<IntObject*>(token->value.get())->value);
    case TOKEN_TRUE:
        return new JSONBool(true);
    case TOKEN_FALSE:
        return new JSONBool(false);
    case TOKEN_NULL:
        return new JSONNull();
    default:
        // Punctuation and any other token kind are wrapped, not rejected. This lets ParseArray and
        // ParseObject decide whether ], }, , or : is acceptable where they stand.
        return new JSONNonData(token);
    }
}

JSONDataItem* ParseArray(JSONTokeniser* tokeniser) {
    // Trace for [1,2]: item 1 is added, then , is read, then item 2 is added, then ] returns the
    // array.
    JSONArray* array = new JSONArray();
    JSONDataItem* item = ParseDataItem(tokeniser);
    if (!item) return EndOfText(tokeniser);
    // This handles the empty array []. It is the only place a ] may follow the opening bracket
    // directly.
    if (IsNonData(item) && TokenKind(item) == TOKEN_CLOSE_SQUARE) return array;
    while (!IsNonData(item)) {
        // A nested error is returned as it is, and the partly built array is dropped.
        if (item->dataType == JSON_ERROR) return item;
        array->AddItem(item);
        JSONDataItem* next = ParseDataItem(tokeniser);
        if (!next) return EndOfText(tokeniser);
        // Two values with no comma between them, as in [1 2], fail here.
        if (!IsNonData(next)) return MakeError(tokeniser, String("Expected ',' or '], got ") + next->ToString());
        if (TokenKind(next) == TOKEN_CLOSE_SQUARE) return array;
        if (TokenKind(next) != TOKEN_COMMA)
            return MakeError(tokeniser, String("Expected ',' or '], got ") + TokenText(next));
        // After a comma, a trailing comma as in [1,] reads ] as non-data. That ends the loop and
        // falls through to "Expected data value".
        item = ParseDataItem(tokeniser);
        if (!item) return EndOfText(tokeniser);
    }
    return MakeError(tokeniser, String("Expected data value, got ") + item->ToString());
}

JSONDataItem* ParseObject(JSONTokeniser* tokeniser) {
    // Trace for {"a":1}: the name a, then :, then the value 1 is stored, then } returns the
    // object.
    JSONObject* object = new JSONObject();
    JSONDataItem* item = ParseDataItem(tokeniser);
    if (!item) return EndOfText(tokeniser);
    // This handles the empty object {}.
    if (IsNonData(item) && TokenKind(item) == TOKEN_CLOSE_CURLY) return object;
    for (;;) {
        // Names must be strings, so {1:2} fails here. So does a trailing comma as in {"a":1,},
        // where the } arrives in the name position.
        if (item->dataType != JSON_STRING) return MakeError(tokeniser, String("Expected item name, got ") + item->ToString());
        JSONDataItem* next = ParseDataItem(tokeniser);
        if (!next) return EndOfText(tokeniser);
        if (!IsNonData(next)) return MakeError(tokeniser, String("Expected ':', got ") + next->ToString());
        if (TokenKind(next) != TOKEN_COLON) return MakeError(tokeniser, String("Expected ':', got ") + TokenText(next));
        JSONDataItem* value = ParseDataItem(tokeniser);
        if (!value) return EndOfText(tokeniser);
        // A nested error is passed up unchanged, as in ParseArray.
        if (value->dataType == JSON_ERROR) return value;
        // A missing value, as in {"a":}, fails here.
        if (IsNonData(value)) return MakeError(tokeniser, String("Expected item value, got ") + TokenText(value));
        object->AddItem(static_cast<JSONString*>(item)->value, value);
        next = ParseDataItem(tokeniser);
        if (!next) return EndOfText(tokeniser);
        if (!IsNonData(next)) return MakeError(tokeniser, String("Expected ',' or '}', got ") + next->ToString());
        if (TokenKind(next) == TOKEN_CLOSE_CURLY) return object;
        if (TokenKind(next) != TOKEN_COMMA) return MakeError(tokeniser, String("Expected ',' or '}', got ") + TokenText(next));
        item = ParseDataItem(tokeniser);
        if (!item) return EndOfText(tokeniser);
    }
}

// ---- writer ------------------------------------------------------------

String EscapeJSONString(const String& text) {
    static const char hex[] = "0123456789ABCDEF";
    StringBuilder out;
    Int n = text.Length();
    const char16_t* chars = text.Data();
    Int run = 0;  // start of the current run of characters copied unchanged
    for (Int i = 0; i < n; ++i) {
        Int c = chars[i];
        // Characters 32 to 127 pass through unchanged, except the quote, the backslash and the
        // slash.
        if (c >= 32 && c <= 127 && c != '"' && c != '\\' && c != '/') continue;
        // The pending run of unchanged characters is flushed before the escape for character i is
        // written.
        if (i > run) out.Append(String(chars + run, i - run));
        run = i + 1;
        switch (c) {
        case '"': out.Append(String("\\\"")); break;
        case '\\':
            // A closing quote right after a backslash does not end a string
            // for the reader, so a final backslash is written as an escape
            // that holds none.
            out.Append(String(i == n - 1 ? "\\u005C" : "\\\\"));
            break;
        case '/': out.Append(String("\\/")); break;
        case '\n': out.Append(String("\\n")); break;
        case '\r': out.Append(String("\\r")); break;
        case '\t': out.Append(String("\\t")); break;
        case '\b': out.Append(String("\\b")); break;
        case '\f': out.Append(String("\\f")); break;
        default:
            // Everything else, control characters included, as a \u escape:
            // dropping controls would let two keys that differ only in them
            // collide, and the reader decodes the escape back.
            out.Append(String("\\u"));
            for (Int shift = 12; shift >= 0; shift -= 4) out.AppendChar(hex[(c >> shift) & 15]);
            break;
        }
    }
    // run only moves past 0 when some character was escaped, so unchanged text is returned as it
    // is, without a copy.
    if (run == 0) return text;
    // The characters after the last escape are flushed.
    if (n > run) out.Append(String(chars + run, n - run));
    return out.ToString();
}

namespace {

// Gives -1 for anything not a hex digit in either case.
Int HexDigit(Int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

String DecodeJSONString(const String& body) {
    Int n = body.Length();
    const char16_t* chars = body.Data();
    Int i = 0;
    while (i < n && chars[i] != '\\') ++i;
    if (i == n) return body;
    StringBuilder out;
    out.Append(String(chars, i));
    while (i < n) {
        Int c = chars[i];
        // A lone backslash at the very end has nothing to escape, so it is copied as it stands.
        if (c != '\\' || i + 1 == n) {
            out.AppendChar(c);
            ++i;
            continue;
        }
        Int e = chars[i + 1];
        Int decoded = -1;
        Int length = 2;
        switch (e) {
        case '"': decoded = '"'; break;
        case '\\': decoded = '\\'; break;
        case '/': decoded = '/'; break;
        case 'b': decoded = '\b'; break;
        case 'f': decoded = '\f'; break;
        case 'n': decoded = '\n'; break;
        case 'r': decoded = '\r'; break;
        case 't': decoded = '\t'; break;
        case 'u': {
            Int value = 0;
            for (Int k = 2; k < 6 && value >= 0; ++k) {
                Int digit = i + k < n ? HexDigit(chars[i + k]) : -1;
                value = digit < 0 ? -1 : value * 16 + digit;
            }
            if (value >= 0) {
                decoded = value;
                // Only a full four-digit escape consumes six characters. Every other case advances
                // by two.
                length = 6;
            }
            break;
        }
        default:
            break;
        }
        if (decoded < 0) {
            // Not an escape: keep both characters as they stand.
            out.AppendChar(c);
            out.AppendChar(e);
        } else {
            out.AppendChar(decoded);
        }
        i += length;
    }
    return out.ToString();
}
