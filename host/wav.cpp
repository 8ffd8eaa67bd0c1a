// The WAV reader: the RIFF and WAVE tags, the format chunk, then a loop over
// chunks until the data chunk. Chunks are not padded to even sizes here: the
// byte after an odd-sized chunk is read as the next tag.
#include "host/wav.h"

#include <cstdint>
#include <cstring>

namespace {

/// A cursor over a byte range; reads past the end yield zeros and leave the
/// cursor at the end, so a short file shows up as "at end" rather than as
/// an overrun.
class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ >= size_; }

    std::uint32_t Get8() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint32_t Get16() {
        std::uint32_t lo = Get8();
        return lo | (Get8() << 8);
    }
    std::uint32_t Get32() {
        std::uint32_t lo = Get16();
        return lo | (Get16() << 16);
    }
    /// True when the next four bytes are [tag]; consumes them either way.
    bool Tag(const char* tag) {
        bool same = Remaining() >= 4 && std::memcmp(data_ + pos_, tag, 4) == 0;
        Skip(4);
        return same;
    }
    void Skip(std::size_t count) { pos_ += count < Remaining() ? count : Remaining(); }
    const unsigned char* Here() const { return data_ + pos_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

constexpr std::uint32_t kFormatPcm = 1;

}  // namespace

bool LoadWav(const unsigned char* data, std::size_t size, SoundData* out) {
    ByteReader in(data, size);
    if (!in.Tag("RIFF")) return false;
    in.Get32();  // RIFF size: the chunk loop finds the end by itself
    if (!in.Tag("WAVE") || !in.Tag("fmt ")) return false;

    std::uint32_t formatSize = in.Get32();
    // The fields below fill 16 bytes; a shorter chunk would make them read
    // into the next chunk's header.
    if (formatSize < 16 || in.Remaining() < 16) return false;
    std::uint32_t compression = in.Get16();
    std::uint32_t channels = in.Get16();
    std::uint32_t rate = in.Get32();
    in.Get32();  // byte rate
    in.Get16();  // block align
    std::uint32_t bits = in.Get16();
    in.Skip(formatSize - 16);

    if (compression != kFormatPcm) return false;
    // Zero channels or under 8 bits would make the frame size 0, by which the
    // frame count divides; more than two channels or 16 bits have no OpenAL
    // format. A rate of 0 is rejected by OpenAL, and above 2^31 it would not
    // fit an Int.
    std::uint32_t bytesPerSample = bits / 8;
    if (channels < 1 || channels > 2 || bytesPerSample < 1 || bytesPerSample > 2) return false;
    if (rate == 0 || rate > 0x7fffffffu) return false;

    for (;;) {
        if (in.Remaining() < 8) return false;  // no room for another chunk header
        bool isData = in.Tag("data");
        std::uint32_t chunkSize = in.Get32();
        if (!isData) {
            in.Skip(chunkSize);
            continue;
        }
        // A data chunk longer than the rest of the file cannot be read whole;
        // nothing follows it, so the file is refused.
        if (chunkSize > in.Remaining()) return false;
        std::uint32_t frameSize = bytesPerSample * channels;
        std::uint32_t frames = chunkSize / frameSize;
        if (frames > 0x7fffffffu) return false;
        out->bytes.assign(in.Here(), in.Here() + static_cast<std::size_t>(frames) * frameSize);
        out->frames = static_cast<Int>(frames);
        out->channels = static_cast<Int>(channels);
        out->bytesPerSample = static_cast<Int>(bytesPerSample);
        out->rate = static_cast<Int>(rate);
        return true;
    }
}
