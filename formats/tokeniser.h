// The JSON scanner: turns the text of a document into tokens for the
// document reader (jsondata). Accepts JSON plus line and block comments
// between tokens. Strings are returned as written (escapes are not decoded)
// and numbers other than integers are kept as text until their value is used.
#pragma once

#include "runtime/runtime.h"

/// Token kinds; 5 is not used.
constexpr Int TOKEN_UNKNOWN = -1;
constexpr Int TOKEN_COMMA = 0;
constexpr Int TOKEN_OPEN_CURLY = 1;
constexpr Int TOKEN_CLOSE_CURLY = 2;
constexpr Int TOKEN_OPEN_SQUARE = 3;
constexpr Int TOKEN_CLOSE_SQUARE = 4;
constexpr Int TOKEN_COLON = 6;
constexpr Int TOKEN_TRUE = 7;
constexpr Int TOKEN_FALSE = 8;
constexpr Int TOKEN_NULL = 9;
constexpr Int TOKEN_STRING = 10;
constexpr Int TOKEN_FLOAT = 11;
constexpr Int TOKEN_UNPARSED_FLOAT = 12;
constexpr Int TOKEN_INTEGER = 13;

/// One token: a kind and a boxed value. The scanner hands out one shared
/// instance, so a token is valid only until the next read.
class JSONToken : public Object {
public:
    /// The token kind, TOKEN_UNKNOWN for an unknown or failed token.
    Int tokenType = TOKEN_UNKNOWN;
    /// StringObject for most kinds, IntObject for integers, FloatObject for
    /// TOKEN_FLOAT, null for the unknown token.
    Ref<Object> value;

    /// Overwrites the shared token with [kind] and a boxed text value.
    static JSONToken* CreateToken(Int kind, const String& value);
    /// Overwrites the shared token with [kind] and a boxed integer value.
    static JSONToken* CreateToken(Int kind, Int value);
    /// Overwrites the shared token with the unknown kind and no value.
    static JSONToken* CreateUnknownToken();

    /// The payload as text ("NULL" for null, "Null value" without a payload).
    virtual String GetValueString();
    /// The form embedded in the reader's error messages.
    virtual String ToString();

    void Mark() override {
        Object::Mark();
        gc_mark(value);
    }
};

/// The shared token every read of every tokeniser returns.
JSONToken* SharedJSONToken();

/// The scanner over one document text.
class JSONTokeniser : public Object {
public:
    /// When true, ParseFailure reports nothing.
    Bool silent;
    /// The whole document text.
    String jsonString;
    /// Position of the next character to read.
    Int index = 0;
    /// The character most recently read; 0 at the end of the text.
    Int currentChar = 0;
    /// How many objects and arrays the reader has open; lets it refuse input
    /// nested deeply enough to exhaust the stack.
    Int depth = 0;

    /// A scanner on [text]; call NextChar once before the first NextToken.
    JSONTokeniser(const String& text, Bool silent);

    /// Reads the next character into currentChar, or 0 at the end.
    virtual Int NextChar();
    /// Skips characters below 33; returns how far the position moved.
    virtual Int SkipWhitespace();
    /// "Section: " and the text around the position, for error messages.
    virtual String GetCurrentSectionString(Int backwards, Int forwards);
    /// Reports a failure (unless silent) and ends the scan.
    virtual Int ParseFailure(const String& message);
    /// Skips one comment if one starts here; returns how far the position moved.
    virtual Int SkipComments();
    /// Skips white space and comments in any mix.
    virtual Int SkipIgnored();
    /// True for the ten decimal digits.
    virtual Bool IsDigit(Int c);
    /// The C library's atoi of the text, each character narrowed to 8 bits.
    virtual Int ParseInteger(const String& text);
    /// Scans a number that starts with [firstChar], the current character.
    virtual JSONToken* ParseNumberToken(Int firstChar);
    /// The next token, or null at the end of the text.
    virtual JSONToken* NextToken();

private:
    Bool AtEnd() const { return currentChar == 0 && index >= jsonString.Length(); }
    Bool MatchesAt(const char* rest) const;
};
