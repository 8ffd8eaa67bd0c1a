// links: host
// libFuzzer target for the WAV reader: any bytes in, either a refusal or
// sound data whose size agrees with its frame count; never a read past the
// end (AddressSanitizer) or undefined arithmetic (UBSan).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SoundData out;
    if (!LoadWav(data, size, &out)) return 0;
    bool consistent = out.channels >= 1 && out.channels <= 2 && out.bytesPerSample >= 1 &&
                      out.bytesPerSample <= 2 && out.rate > 0 && out.frames >= 0 &&
                      out.bytes.size() == static_cast<std::size_t>(out.frames) *
                                              static_cast<std::size_t>(out.channels * out.bytesPerSample) &&
                      out.bytes.size() <= size;
    if (!consistent) std::abort();
    return 0;
}
