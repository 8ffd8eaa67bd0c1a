// The JSON scanner. Every read overwrites one shared token, so scanning a
// document allocates only the boxed values and the strings it copies.
#include "formats/tokeniser.h"

namespace {

// The one token every tokeniser fills and returns; it is created once and never replaced.
Global<JSONToken*> sharedToken;

void InitSharedToken() {
    // Called by both the global set-up and SharedJSONToken; the null check keeps whichever
    // instance was made first.
    if (!sharedToken.get()) sharedToken = new JSONToken();
}
GlobalInit sharedTokenInit(&InitSharedToken);

}  // namespace

JSONToken* SharedJSONToken() {
    // Tests and tools may read JSON before the program's global set-up ran.
    InitSharedToken();
    return sharedToken.get();
}

// Overwrites the kind and value of the shared instance and returns it, so a pointer kept from an
// earlier read now shows this token.
JSONToken* JSONToken::CreateToken(Int kind, const String& value) {
    JSONToken* token = SharedJSONToken();
    token->tokenType = kind;
    token->value = new StringObject(value);
    return token;
}

JSONToken* JSONToken::CreateToken(Int kind, Int value) {
    JSONToken* token = SharedJSONToken();
    token->tokenType = kind;
    token->value = new IntObject(value);
    return token;
}

JSONToken* JSONToken::CreateUnknownToken() {
    JSONToken* token = SharedJSONToken();
    token->tokenType = TOKEN_UNKNOWN;
    token->value = nullptr;
    return token;
}

// A float or integer box is formatted as a number, and a box that does not match its kind falls
// through to the text case. The null token gives "NULL" only because it carries the text "null".
String JSONToken::GetValueString() {
    Object* payload = value.get();
    if (!payload) return String("Null value");
    if (tokenType == TOKEN_FLOAT) {
        if (auto* f = dynamic_cast<FloatObject*>(payload)) return String(f->value);
    } else if (tokenType == TOKEN_INTEGER) {
        if (auto* i = dynamic_cast<IntObject*>(payload)) return String(i->value);
    } else if (tokenType == TOKEN_NULL) {
        return String("NULL");
    }
    if (auto* s = dynamic_cast<StringObject*>(payload)) return s->value;
    return String("Null value");
}

String JSONToken::ToString() {
    return String("JSONToken - type: ") + String(tokenType) + String(", value: ") + GetValueString();
}

JSONTokeniser::JSONTokeniser(const String& text, Bool silent) : silent(silent), jsonString(text) {}

// At the end index stays put; otherwise it ends one past the character read, so index - 1 is the
// current character's position and jsonString[index] is the next one.
Int JSONTokeniser::NextChar() {
    if (index >= jsonString.Length()) {
        currentChar = 0;
        return 0;
    }
    currentChar = jsonString[index];
    ++index;
    return currentChar;
}

// Every code below 33 is skipped, a 0 inside the text included; the loop stops on a visible
// character or at the end.
Int JSONTokeniser::SkipWhitespace() {
    Int start = index;
    while (currentChar < 33 && !AtEnd()) NextChar();
    return index - start;
}

String JSONTokeniser::GetCurrentSectionString(Int backwards, Int forwards) {
    Int from = index - backwards;
    if (from < 0) from = 0;
    Int term = index + forwards;
    if (term > jsonString.Length() - 1) term = jsonString.Length() - 1;
    String section = term > from ? jsonString.Slice(from, term) : String();
    return String("Section: ") + section;
}

Int JSONTokeniser::ParseFailure(const String& message) {
    if (!silent) {
        Print(String("JSON parse error at index: ") + String(index));
        Print(message);
        Print(GetCurrentSectionString(20, 20));
    }
    // With index at the end, a following NextChar sets currentChar to 0, after which NextToken
    // returns null.
    index = jsonString.Length();
    return 0;
}

// Moves nothing unless currentChar is '/'; after a comment, currentChar is the first character
// past it.
Int JSONTokeniser::SkipComments() {
    if (currentChar != '/') return 0;
    Int start = index;
    NextChar();
    if (currentChar == '/') {
        do {
            NextChar();
        } while (currentChar != '\n' && currentChar != '\r' && !AtEnd());
        if (!AtEnd()) NextChar();  // the line end belongs to the comment
    } else if (currentChar == '*') {
        NextChar();
        for (;;) {
            if (AtEnd()) {
                ParseFailure(String("Unterminated comment"));
                NextChar();
                break;
            }
            if (currentChar != '*') {
                NextChar();
                continue;
            }
            NextChar();
            if (currentChar == '/') {
                NextChar();
                break;
            }
            // Stay on the character after the star: it may be the next star.
        }
    } else {
        ParseFailure(String("Unrecognised comment opening"));
        NextChar();
    }
    return index - start;
}

Int JSONTokeniser::SkipIgnored() {
    for (;;) {
        Int moved = SkipWhitespace();
        moved += SkipComments();
        if (moved == 0) return 0;
    }
}

Bool JSONTokeniser::IsDigit(Int c) {
    return c >= '0' && c <= '9';
}

Int JSONTokeniser::ParseInteger(const String& text) {
    // String::ToInt narrows to 8 bits and reads like atoi, saturating instead
    // of overflowing on numbers beyond the Int range.
    return text.ToInt();
}

// Only a space, comma, '}' or ']' ends a number, and reaching the end of the text before one is a
// failure. The terminator stays as currentChar and becomes the next token.
JSONToken* JSONTokeniser::ParseNumberToken(Int /*firstChar*/) {
    Int start = index - 1;  // the sign or first digit is the current character
    for (;;) {
        if (index >= jsonString.Length()) {
            ParseFailure(String("Unterminated Number"));
            NextChar();
            return JSONToken::CreateUnknownToken();
        }
        NextChar();
        if (currentChar == ' ' || currentChar == ',' || currentChar == '}' || currentChar == ']') break;
    }
    // In "[12," start is 1; the loop stops on ',' with index 4, so Slice(1, 3) gives "12".
    String text = jsonString.Slice(start, index - 1);
    for (Int i = 0; i < text.Length(); ++i) {
        Int c = text[i];
        // A '.', 'e' or 'E' keeps the text unparsed, so "2.50" stays text until its value is used.
        if (c == '.' || c == 'e' || c == 'E') return JSONToken::CreateToken(TOKEN_UNPARSED_FLOAT, text);
    }
    return JSONToken::CreateToken(TOKEN_INTEGER, ParseInteger(text));
}

Bool JSONTokeniser::MatchesAt(const char* rest) const {
    Int i = index;
    for (; *rest; ++rest, ++i)
        if (i >= jsonString.Length() || jsonString[i] != *rest) return false;
    return true;
}

JSONToken* JSONTokeniser::NextToken() {
    SkipIgnored();
    JSONToken* token = nullptr;
    switch (currentChar) {
    case '{': token = JSONToken::CreateToken(TOKEN_OPEN_CURLY, String("{")); break;
    case '}': token = JSONToken::CreateToken(TOKEN_CLOSE_CURLY, String("}")); break;
    case '[': token = JSONToken::CreateToken(TOKEN_OPEN_SQUARE, String("[")); break;
    case ']': token = JSONToken::CreateToken(TOKEN_CLOSE_SQUARE, String("]")); break;
    case ',': token = JSONToken::CreateToken(TOKEN_COMMA, String(",")); break;
    case ':': token = JSONToken::CreateToken(TOKEN_COLON, String(":")); break;
    case 't':
        if (MatchesAt("rue")) {
            // For "true," currentChar is 't' and index points at 'r'; adding 3 puts index on ',',
            // which the NextChar at the end reads.
            index += 3;
            token = JSONToken::CreateToken(TOKEN_TRUE, String("true"));
        }
        break;
    case 'f':
        if (MatchesAt("alse")) {
            index += 4;
            token = JSONToken::CreateToken(TOKEN_FALSE, String("false"));
        }
        break;
    case 'n':
        if (MatchesAt("ull")) {
            index += 3;
            token = JSONToken::CreateToken(TOKEN_NULL, String("null"));
        }
        break;
    case '"': {
        // The first quote not preceded by a backslash ends the string; the
        // characters between are kept as written.
        String quote("\"");
        // index is just past the opening quote, so close - 1 is at worst that quote.
        Int close = jsonString.Find(quote, index);
        while (close != -1 && jsonString[close - 1] == '\\') close = jsonString.Find(quote, close + 1);
        if (close == -1) {
            String rest = jsonString.Slice(index);
            ParseFailure(String("Unterminated string"));
            NextChar();
            return JSONToken::CreateToken(TOKEN_STRING, rest);
        }
        // For "\"ab\"," index is 1 and close is 3: the token holds "ab" and index becomes 4, the
        // ','.
        token = JSONToken::CreateToken(TOKEN_STRING, jsonString.Slice(index, close));
        index = close + 1;
        break;
    }
    // White space skipping consumes any 0 inside the text, so 0 here means the text is used up.
    case 0:
        return nullptr;
    default:
        // Returns directly because the number scan already leaves currentChar past the number.
        if (currentChar == '-' || IsDigit(currentChar)) return ParseNumberToken(currentChar);
        break;
    }
    if (!token) {
        ParseFailure(String("Unknown token, char: ") + String::FromChar(currentChar));
        return JSONToken::CreateUnknownToken();
    }
    // Steps past the token's last character so the next call starts on what follows.
    NextChar();
    return token;
}
