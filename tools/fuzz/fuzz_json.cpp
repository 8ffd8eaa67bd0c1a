// links: formats
// Feeds arbitrary text to the JSON reader. Whatever the input, reading must
// end without a crash, a hang or a deep recursion; a document it accepts
// must write out to text that reads back and writes out identically.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formats/jsondata.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader reports every failure on standard output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    gc_run_global_inits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    String text = DecodeText(data, static_cast<Int>(size));
    JSONDataItem* item = ReadJSON(text);
    if (!item) std::abort();
    if (item->dataType == JSON_OBJECT || item->dataType == JSON_ARRAY) {
        String written = item->ToJSONString();
        JSONDataItem* again = ReadJSON(written);
        if (again->dataType != item->dataType) std::abort();
        if (again->ToJSONString() != written) std::abort();
        item->ToString();
    } else if (item->dataType != JSON_ERROR) {
        std::abort();
    }
    gc_collect_all();
    return 0;
}
