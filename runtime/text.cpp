// String blocks, their sharing rules, number conversions and the UTF-8 and
// UTF-16 codecs for text files.
#include "runtime/text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/array.h"
#include "runtime/report.h"

namespace {

// The shared empty block: refs 1, length 0, never freed.
StringBlock empty_block = {1, 0, {0}};

// This is the number of bytes before the first character. alloc asks for it plus two bytes per
// unit, with no room for a terminator, so text is always handled by length.
constexpr std::size_t kHeader = offsetof(StringBlock, chars);

bool same_chars(const char16_t* a, const char16_t* b, Int n) {
    return n == 0 || std::memcmp(a, b, sizeof(char16_t) * static_cast<std::size_t>(n)) == 0;
}

// Every unit up to 32 counts as space, so NUL and all control characters are trimmed along with
// blanks.
bool is_space(char16_t c) { return c <= 32; }

}  // namespace

// A length of zero or less yields the shared empty block and allocates nothing. A new block starts
// with refs at 0, and the String constructor or MakeString that wraps it raises the count to 1.
StringBlock* String::alloc(Int length) {
    if (length <= 0) return &empty_block;
    auto* rep = static_cast<StringBlock*>(
        std::malloc(kHeader + sizeof(char16_t) * static_cast<std::size_t>(length)));
    // zolvan_runtime_error never returns, so rep is not used after a failed malloc.
    if (!rep) zolvan_runtime_error("Out of memory");
    rep->refs = 0;
    rep->length = length;
    return rep;
}

// Blocks of length 0 are never freed, which keeps the static empty block out of free whatever its
// count.
void String::release(StringBlock* rep) noexcept {
    if (--rep->refs == 0 && rep->length != 0) std::free(rep);
}

String MakeString(StringBlock* rep) {
    ++rep->refs;
    return String(rep);
}

String::String() noexcept : rep_(&empty_block) { ++rep_->refs; }

// The moved-from String keeps the same block, so both hold a reference and each releases its own.
String::String(String&& other) noexcept : rep_(other.rep_) { ++rep_->refs; }

// The new block's count goes up before the old one is released, so self-assignment never frees the
// block still in use.
String& String::operator=(const String& other) noexcept {
    StringBlock* old = rep_;
    ++other.rep_->refs;
    rep_ = other.rep_;
    release(old);
    return *this;
}

String& String::operator=(String&& other) noexcept { return *this = static_cast<const String&>(other); }

String::String(const char* cstr) {
    Int n = static_cast<Int>(std::strlen(cstr));
    rep_ = alloc(n);
    for (Int i = 0; i < n; ++i)
        rep_->chars[i] = static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(cstr[i])));
    ++rep_->refs;
}

String::String(const char16_t* chars, Int count) {
    rep_ = alloc(count);
    if (count > 0) std::memcpy(rep_->chars, chars, sizeof(char16_t) * static_cast<std::size_t>(count));
    ++rep_->refs;
}

String::String(const char16_t* chars) {
    Int n = 0;
    while (chars[n]) ++n;
    rep_ = alloc(n);
    if (n > 0) std::memcpy(rep_->chars, chars, sizeof(char16_t) * static_cast<std::size_t>(n));
    ++rep_->refs;
}

String::String(Int value) : String() {
    // Sixteen bytes hold the longest Int text, "-2147483648", together with its terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%i", value);
    *this = String(static_cast<const char*>(buf));
}

String::String(Float value) : String() {
    char buf[64];
    std::snprintf(buf, sizeof buf - 2, "%.17lg", static_cast<double>(value));
    // A whole value prints with neither point nor exponent, so 3.0f gives "3" and becomes "3.0".
    // The size passed above leaves room for these two extra characters.
    if (!std::strchr(buf, '.') && !std::strchr(buf, 'e')) std::strcat(buf, ".0");
    *this = String(static_cast<const char*>(buf));
}

// Only the low 16 bits of c are kept, so 0x10041 becomes 0x0041, 'A'.
String String::FromChar(Int c) {
    char16_t ch = static_cast<char16_t>(c);
    return String(&ch, 1);
}

Int Compare(const String& a, const String& b) {
    Int n = a.Length() < b.Length() ? a.Length() : b.Length();
    const char16_t* x = a.Data();
    const char16_t* y = b.Data();
    for (Int i = 0; i < n; ++i)
        if (x[i] != y[i]) return static_cast<Int>(x[i]) - static_cast<Int>(y[i]);
    return a.Length() - b.Length();
}

Bool operator==(const String& a, const String& b) {
    // Two Strings on one block are equal without looking at units. Otherwise the lengths must
    // match before the units are compared.
    return a.rep_ == b.rep_ || (a.Length() == b.Length() && same_chars(a.Data(), b.Data(), a.Length()));
}
Bool operator<(const String& a, const String& b) { return Compare(a, b) < 0; }
Bool operator>(const String& a, const String& b) { return Compare(a, b) > 0; }
Bool operator<=(const String& a, const String& b) { return Compare(a, b) <= 0; }
Bool operator>=(const String& a, const String& b) { return Compare(a, b) >= 0; }

// The library's search scans for the first unit before comparing blocks,
// which is several times faster than a block compare at every position. Its
// rules for an empty or too long sub are the ones this type promises.
Int String::Find(const String& sub, Int start) const {
    // A negative start searches from 0, and a start past the end finds nothing and gives -1.
    if (start < 0) start = 0;
    std::size_t at = View().find(sub.View(), static_cast<std::size_t>(start));
    return at == std::u16string_view::npos ? -1 : static_cast<Int>(at);
}

Int String::FindLast(const String& sub) const {
    // Searches back from the end. An empty sub gives Length(), for example 3 for "abc".
    std::size_t at = View().rfind(sub.View());
    return at == std::u16string_view::npos ? -1 : static_cast<Int>(at);
}

Bool String::StartsWith(const String& sub) const {
    // The length check comes first so the comparison never reads past the end, and an empty sub
    // always matches.
    return sub.Length() <= Length() && same_chars(Data(), sub.Data(), sub.Length());
}

Bool String::EndsWith(const String& sub) const {
    return sub.Length() <= Length() && same_chars(Data() + Length() - sub.Length(), sub.Data(), sub.Length());
}

String operator+(const String& a, const String& b) {
    // An empty side returns the other operand, sharing its block rather than copying it.
    if (a.Length() == 0) return b;
    if (b.Length() == 0) return a;
    StringBlock* rep = String::alloc(a.Length() + b.Length());
    std::memcpy(rep->chars, a.Data(), sizeof(char16_t) * static_cast<std::size_t>(a.Length()));
    std::memcpy(rep->chars + a.Length(), b.Data(), sizeof(char16_t) * static_cast<std::size_t>(b.Length()));
    return MakeString(rep);
}

String String::Slice(Int from, Int term) const {
    Int len = Length();
    // Negative bounds count from the end: "hello".Slice(-3, -1) gives from 2 and term 4, which is
    // "ll". A term still below from after the shift gives the empty string, and the full range
    // shares this block.
    if (from < 0) {
        from += len;
        if (from < 0) from = 0;
    } else if (from > len) {
        from = len;
    }
    if (term < 0) term += len;
    else if (term > len) term = len;
    if (term < from) return String();
    if (from == 0 && term == len) return *this;
    return String(Data() + from, term - from);
}

String String::Trim() const {
    Int i = 0, j = Length();
    while (i < j && is_space(rep_->chars[i])) ++i;
    while (j > i && is_space(rep_->chars[j - 1])) --j;
    // When nothing was trimmed, the same block is returned.
    if (i == 0 && j == Length()) return *this;
    return String(Data() + i, j - i);
}

namespace {

template <bool Upper>
String change_case(const String& s) {
    // Only ASCII letters change, by 32 between cases, and every other unit passes through.
    auto map = [](char16_t c) -> char16_t {
        if (Upper) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
        return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
    };
    Int n = s.Length();
    Int first = 0;
    while (first < n && map(s.Data()[first]) == s.Data()[first]) ++first;
    if (first == n) return s;
    std::u16string out(s.Data(), static_cast<std::size_t>(n));
    for (Int i = first; i < n; ++i) out[i] = map(out[i]);
    return String(out.data(), n);
}

}  // namespace

String String::ToLower() const { return change_case<false>(*this); }
String String::ToUpper() const { return change_case<true>(*this); }

// Makes two passes over the same non-overlapping matches: one counts them so the block is
// allocated at its exact length, and the other copies. For "aaa".Replace("aa", "b") the count is
// 1, since the next search starts at 2, the total is 3 + 1 * (1 - 2) = 2, and the result is "ba".
String String::Replace(const String& find, const String& repl) const {
    if (find.Length() == 0) return *this;  // an empty find would never advance
    Int count = 0;
    for (Int i = Find(find); i != -1; i = Find(find, i + find.Length())) ++count;
    if (count == 0) return *this;
    Int total = Length() + count * (repl.Length() - find.Length());
    StringBlock* rep = alloc(total);
    char16_t* out = rep->chars;
    Int at = 0;
    for (Int i = Find(find); i != -1; i = Find(find, at)) {
        std::memcpy(out, Data() + at, sizeof(char16_t) * static_cast<std::size_t>(i - at));
        out += i - at;
        std::memcpy(out, repl.Data(), sizeof(char16_t) * static_cast<std::size_t>(repl.Length()));
        out += repl.Length();
        at = i + find.Length();
    }
    // Copies whatever follows the last match, which may be nothing.
    std::memcpy(out, Data() + at, sizeof(char16_t) * static_cast<std::size_t>(Length() - at));
    return MakeString(rep);
}

Array<String> String::Split(const String& sep) const {
    // An empty separator splits the text into one string per code unit.
    if (sep.Length() == 0) {
        Array<String> out(Length());
        for (Int i = 0; i < Length(); ++i) out[i] = FromChar(rep_->chars[i]);
        return out;
    }
    Int count = 0;
    // There is one more piece than separators, so "a,,b" split on "," gives "a", "" and "b", and a
    // trailing separator gives an empty last piece.
    for (Int i = Find(sep); i != -1; i = Find(sep, i + sep.Length())) ++count;
    Array<String> out(count + 1);
    // With no separator present, the single piece shares this block.
    if (count == 0) {
        out[0] = *this;
        return out;
    }
    Int at = 0, k = 0;
    for (Int i = Find(sep); i != -1; i = Find(sep, at)) {
        out[k++] = Slice(at, i);
        at = i + sep.Length();
    }
    out[k] = Slice(at);
    return out;
}

String String::Join(const Array<String>& pieces) const {
    Int n = pieces.Length();
    // No pieces give the empty string, and one piece is returned with its block shared and no
    // separator.
    if (n == 0) return String();
    if (n == 1) return pieces[0];
    // The separator is counted n - 1 times, so ", " joining "a", "b" and "c" gives 2 * 2 + 3 = 7
    // units.
    Int total = Length() * (n - 1);
    for (Int i = 0; i < n; ++i) total += pieces[i].Length();
    StringBlock* rep = alloc(total);
    char16_t* out = rep->chars;
    for (Int i = 0; i < n; ++i) {
        if (i > 0) {
            std::memcpy(out, Data(), sizeof(char16_t) * static_cast<std::size_t>(Length()));
            out += Length();
        }
        const String& p = pieces[i];
        std::memcpy(out, p.Data(), sizeof(char16_t) * static_cast<std::size_t>(p.Length()));
        out += p.Length();
    }
    return MakeString(rep);
}

std::string String::ToNarrow() const {
    std::string out(static_cast<std::size_t>(Length()), '\0');
    // Only the low byte of each unit is kept, so 0xFFE9 and 0x01E9 both become 0xE9.
    for (Int i = 0; i < Length(); ++i) out[i] = static_cast<char>(rep_->chars[i] & 0xFF);
    return out;
}

Int String::ToInt() const {
    std::string narrow = ToNarrow();
    // An embedded zero byte ends the C string, as it would in the C library.
    errno = 0;
    // strtoll skips leading white space and reads a sign and decimal digits up to the first other
    // character, so "12ab" gives 12 and text with no number gives 0.
    long long v = std::strtoll(narrow.c_str(), nullptr, 10);
    // Values past the Int range, including those strtoll itself saturates, are held at its ends,
    // so "99999999999" gives 2147483647.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<Int>(v);
}

Float String::ToFloat() const {
    std::string narrow = ToNarrow();
    // Decimal forms only: no hexadecimal floats, infinities or NaN spellings.
    const char* s = narrow.c_str();
    // After the same white space strtod skips and an optional sign, a digit or a point followed by
    // a digit must come next. Anything else, such as "inf", "nan" or "e5", gives 0, while ".5"
    // passes.
    const char* p = s;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9'))) return 0.0f;
    // Text such as "0x1p3" passes the check above and is turned away here.
    if (*q == '0' && (q[1] == 'x' || q[1] == 'X')) return 0.0f;
    return static_cast<Float>(std::strtod(s, nullptr));
}

Array<char> String::ToCString() const {
    Array<char> out(Length() + 1);
    for (Int i = 0; i < Length(); ++i) out[i] = static_cast<char>(rep_->chars[i] & 0xFF);
    return out;
}

Array<char16_t> String::ToWideCString() const {
    Array<char16_t> out(Length() + 1);
    for (Int i = 0; i < Length(); ++i) out[i] = rep_->chars[i];
    return out;
}

// Encodes each UTF-16 code unit on its own in one to three bytes: 0xE9 gives C3 A9, and 0x20AC
// gives E2 82 AC.
std::string EncodeUtf8(const String& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.Length()));
    for (Int i = 0; i < text.Length(); ++i) {
        unsigned c = static_cast<unsigned>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string String::ToUtf8() const { return EncodeUtf8(*this); }

// The first bytes pick the encoding. FE FF means big-endian UTF-16 and FF FE little-endian;
// anything else is read as UTF-8, skipping an EF BB BF mark.
String DecodeText(const unsigned char* bytes, Int count) {
    if (count <= 0) return String();
    std::u16string out;
    if (count >= 2 && (bytes[0] == 0xFE && bytes[1] == 0xFF)) {
        // Reads two bytes per unit after the mark, and an odd last byte is dropped.
        for (Int i = 2; i + 1 < count; i += 2) out.push_back(static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
        return String(out.data(), static_cast<Int>(out.size()));
    }
    if (count >= 2 && (bytes[0] == 0xFF && bytes[1] == 0xFE)) {
        for (Int i = 2; i + 1 < count; i += 2) out.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        return String(out.data(), static_cast<Int>(out.size()));
    }
    Int start = (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
    out.reserve(static_cast<std::size_t>(count - start));
    bool valid = true;
    // A lead byte of 0xF0 or above, or a stray continuation byte, ends decoding as invalid, as
    // does a sequence cut off by the end of the data.
    for (Int i = start; i < count;) {
        unsigned c = bytes[i];
        if (c < 0x80) {
            out.push_back(static_cast<char16_t>(c));
            i += 1;
        } else if ((c & 0xE0) == 0xC0) {
            if (i + 1 >= count || (bytes[i + 1] & 0xC0) != 0x80) { valid = false; break; }
            out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
            i += 2;
        } else if ((c & 0xF0) == 0xE0) {
            if (i + 2 >= count || (bytes[i + 1] & 0xC0) != 0x80 || (bytes[i + 2] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            out.push_back(static_cast<char16_t>(((c & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                                (bytes[i + 2] & 0x3F)));
            i += 3;
        } else {
            valid = false;
            break;
        }
    }
    // On any invalid sequence the whole text after the mark is decoded again with one unit per
    // byte, so C3 28 gives 0x00C3 and 0x0028 rather than a partial result.
    if (!valid) {
        std::fputs("Invalid UTF-8!\n", stdout);
        std::fflush(stdout);
        out.clear();
        for (Int i = start; i < count; ++i) out.push_back(bytes[i]);
    }
    return String(out.data(), static_cast<Int>(out.size()));
}

// Reads 4096-byte blocks until a read comes back short, which stops on the end of the file and on
// a read error alike. Reading nothing gives the empty string.
String ReadTextFile(std::FILE* file) {
    std::vector<unsigned char> bytes;
    unsigned char block[4096];
    for (;;) {
        std::size_t n = std::fread(block, 1, sizeof block, file);
        bytes.insert(bytes.end(), block, block + n);
        if (n < sizeof block) break;
    }
    if (bytes.empty()) return String();
    return DecodeText(bytes.data(), static_cast<Int>(bytes.size()));
}

// Writes UTF-8 without a byte-order mark. Empty text writes nothing and counts as success;
// otherwise the result is true only when every byte was written.
Bool WriteTextFile(const String& text, std::FILE* file) {
    std::string bytes = EncodeUtf8(text);
    if (bytes.empty()) return true;
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}
