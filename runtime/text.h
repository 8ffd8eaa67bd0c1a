// String: immutable text of 16-bit code units in a reference-counted block,
// with the conversions to numbers, C strings and UTF-8/UTF-16 byte streams.
// Strings are values, not collector objects: copying one adds a reference,
// and an operation whose result equals an input returns that input's block.
#pragma once

#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/gc.h"

template <class T> class Array;

/// The text block: 8 bytes of header, then `length` code units.
struct StringBlock {
    Int refs;
    Int length;
    char16_t chars[1];
};

class String {
public:
    String() noexcept;
    String(const String& other) noexcept : rep_(other.rep_) { ++rep_->refs; }
    String(String&& other) noexcept;
    ~String() { release(rep_); }
    String& operator=(const String& other) noexcept;
    String& operator=(String&& other) noexcept;

    /// One character per byte up to the terminator, each byte sign-extended.
    String(const char* cstr);
    /// A copy of [count] code units.
    String(const char16_t* chars, Int count);
    /// A copy of a zero-terminated run of code units (u"..." literals).
    String(const char16_t* chars);
    /// Decimal text as "%i" prints it.
    explicit String(Int value);
    /// "%.17lg" of the value, with ".0" appended when it has no '.' and no 'e'.
    explicit String(Float value);

    static String FromChar(Int c);
    static String FromInt(Int value) { return String(value); }
    static String FromFloat(Float value) { return String(value); }

    Int Length() const { return rep_->length; }
    /// Code unit at [index]; the caller keeps it in range.
    Int operator[](Int index) const { return rep_->chars[index]; }
    const char16_t* Data() const { return rep_->chars; }
    /// The code units as a view; valid while this string lives.
    std::u16string_view View() const { return {rep_->chars, static_cast<std::size_t>(rep_->length)}; }

    Int Find(const String& sub, Int start = 0) const;
    Int FindLast(const String& sub) const;
    Bool StartsWith(const String& sub) const;
    Bool EndsWith(const String& sub) const;
    Bool Contains(const String& sub) const { return Find(sub) != -1; }

    String Slice(Int from) const { return Slice(from, Length()); }
    String Slice(Int from, Int term) const;
    String Trim() const;
    String ToLower() const;
    String ToUpper() const;
    String Replace(const String& find, const String& repl) const;
    Array<String> Split(const String& sep) const;
    /// The pieces with this string between each two.
    String Join(const Array<String>& pieces) const;

    Int ToInt() const;
    Float ToFloat() const;
    Array<char> ToCString() const;
    Array<char16_t> ToWideCString() const;
    /// The code units encoded as UTF-8 (three bytes for surrogates too).
    std::string ToUtf8() const;
    /// Low bytes of the code units, for the 8-bit output channels.
    std::string ToNarrow() const;

    friend String operator+(const String& a, const String& b);
    String& operator+=(const String& b) { return *this = *this + b; }
    friend Bool operator==(const String& a, const String& b);
    friend Bool operator!=(const String& a, const String& b) { return !(a == b); }
    friend Bool operator<(const String& a, const String& b);
    friend Bool operator>(const String& a, const String& b);
    friend Bool operator<=(const String& a, const String& b);
    friend Bool operator>=(const String& a, const String& b);

    /// Reference count of the block, for tests of the sharing rules.
    Int RefCount() const { return rep_->refs; }
    const StringBlock* Block() const { return rep_; }

private:
    explicit String(StringBlock* rep) noexcept : rep_(rep) {}
    static StringBlock* alloc(Int length);
    static void release(StringBlock* rep) noexcept;
    friend String MakeString(StringBlock*);
    friend class StringBuilder;
    StringBlock* rep_;
};

/// By code unit: the first difference, else the difference of the lengths.
Int Compare(const String& a, const String& b);

/// The bytes of [text] as UTF-8, one to three bytes per code unit.
std::string EncodeUtf8(const String& text);
/// UTF-16 with a byte-order mark, else UTF-8 (BOM skipped); invalid UTF-8 is
/// reported with "Invalid UTF-8!" and read as one character per byte.
String DecodeText(const unsigned char* bytes, Int count);
/// Reads an open file to its end and decodes it.
String ReadTextFile(std::FILE* file);
/// Writes the text as UTF-8 in one write; true when every byte was written.
Bool WriteTextFile(const String& text, std::FILE* file);

/// Appends pieces and makes one block of the final length.
class StringBuilder {
public:
    StringBuilder& Append(const String& s) { buf_.append(s.Data(), s.Length()); return *this; }
    StringBuilder& AppendChar(Int c) { buf_.push_back(static_cast<char16_t>(c)); return *this; }
    String ToString() const { return String(buf_.data(), static_cast<Int>(buf_.size())); }
    Int Length() const { return static_cast<Int>(buf_.size()); }
    void Clear() { buf_.clear(); }

private:
    std::u16string buf_;
};
