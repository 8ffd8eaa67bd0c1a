// links: runtime
// Feeds arbitrary bytes to the text decoder and the number parsers, and
// checks the round trips that must hold for any input: decode, encode and
// decode again; split and join; an Int parsed as the C library would; a
// Float printed and read back.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/runtime.h"

namespace {

// Decimal integer parsing with the C library's rules, saturating at the Int
// range, as an independent reference for String::ToInt.
Int ReferenceToInt(const String& s) {
    std::string narrow = s.ToNarrow();
    const char* p = narrow.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 1LL << 32) v = 1LL << 32;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<Int>(v);
}

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_text: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Invalid input is reported on standard output once per text; keep the
    // fuzzer's own output readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    gc_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    Int count = static_cast<Int>(size);
    String text = DecodeText(data, count);

    // Decoding what encoding gave back is the identity, unless the text starts
    // with U+FEFF, whose encoding reads as a byte-order mark.
    if (text.Length() == 0 || text[0] != 0xFEFF) {
        std::string bytes = EncodeUtf8(text);
        String again = DecodeText(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<Int>(bytes.size()));
        Check(again == text, "decode(encode(text)) differs");
    }

    Check(text.ToInt() == ReferenceToInt(text), "ToInt differs from the reference");
    Float f = text.ToFloat();
    (void)f;

    if (size >= 4) {
        Float bits;
        std::memcpy(&bits, data, sizeof bits);
        if (bits == bits && bits - bits == 0.0f)  // finite
            Check(String(bits).ToFloat() == bits, "a Float does not survive its text");
    }

    if (text.Length() > 1) {
        String sep = text.Slice(0, 1 + text[0] % 3);
        String rest = text.Slice(sep.Length());
        Array<String> pieces = rest.Split(sep);
        Check(sep.Join(pieces) == rest, "join(split(text)) differs");
        Int found = rest.Find(sep);
        Check((found == -1) == (pieces.Length() == 1), "Find and Split disagree");
        Check(rest.Replace(sep, sep) == rest, "replacing a separator by itself changed the text");
        Check(rest.Trim().Length() <= rest.Length(), "Trim grew the text");
    }
    gc_collect_all();
    return 0;
}
