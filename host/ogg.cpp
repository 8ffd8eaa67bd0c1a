// The Ogg Vorbis reader over stb_vorbis (decoder in ogg_vorbis.c). The
// output buffer grows by doubling so that a stream of unknown length is
// decoded in one pass.
#include "host/ogg.h"

#include <climits>
#include <cstdint>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace {

/// Samples of room per channel that must be free before each read.
constexpr std::size_t kChunkFrames = 4096;

}  // namespace

bool LoadOgg(const unsigned char* data, std::size_t size, SoundData* out) {
    if (size > INT_MAX) return false;
    int error = 0;
    stb_vorbis* decoder = stb_vorbis_open_memory(data, static_cast<int>(size), &error, nullptr);
    if (!decoder) return false;

    stb_vorbis_info info = stb_vorbis_get_info(decoder);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate < 1 ||
        info.sample_rate > INT_MAX) {
        stb_vorbis_close(decoder);
        return false;
    }
    const std::size_t channels = static_cast<std::size_t>(info.channels);
    const std::size_t chunk = channels * kChunkFrames;

    std::vector<short> samples(chunk);
    std::size_t used = 0;
    bool ok = true;
    for (;;) {
        if (samples.size() - used < chunk) {
            // The frame count must stay an Int and the byte count an int for
            // OpenAL; a stream that would pass that is refused.
            if (samples.size() * 2 > static_cast<std::size_t>(INT_MAX) / sizeof(short)) {
                ok = false;
                break;
            }
            samples.resize(samples.size() * 2);
        }
        int frames = stb_vorbis_get_samples_short_interleaved(
            decoder, info.channels, samples.data() + used, static_cast<int>(samples.size() - used));
        if (frames <= 0) break;
        used += static_cast<std::size_t>(frames) * channels;
    }
    stb_vorbis_close(decoder);
    if (!ok) return false;

    const unsigned char* first = reinterpret_cast<const unsigned char*>(samples.data());
    // OpenAL takes 16-bit samples in host byte order, as the decoder writes them.
    out->bytes.assign(first, first + used * sizeof(short));
    out->frames = static_cast<Int>(used / channels);
    out->channels = static_cast<Int>(channels);
    out->bytesPerSample = 2;
    out->rate = static_cast<Int>(info.sample_rate);
    return true;
}
