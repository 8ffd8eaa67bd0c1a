// The WAV and Ogg readers on bytes in memory: which headers are taken, what
// frame counts come out, and that every truncation or garbling is refused
// without reading past the end (the sanitizer build checks the latter).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/ogg.h"
#include "host/wav.h"

namespace {

using Bytes = std::vector<unsigned char>;

const std::string kSounds = GRAVENHULL_SOURCE_DIR "/tests/host/sounds/";

Bytes ReadFile(const std::string& name) {
    std::ifstream in(kSounds + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

/// The fields of a WAV file, each of which a case may spoil.
struct WavFields {
    const char* riff = "RIFF";
    const char* wave = "WAVE";
    const char* fmt = "fmt ";
    std::uint32_t formatSize = 16;
    /// The format chunk's declared size; by default formatSize.
    std::int64_t formatDeclared = -1;
    std::uint32_t compression = 1;
    std::uint32_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint32_t bits = 16;
    /// A chunk before the data chunk: tag, declared size, bytes present.
    const char* extraTag = nullptr;
    std::uint32_t extraSize = 0;
    std::uint32_t extraBytes = 0;
    const char* dataTag = "data";
    std::uint32_t dataBytes = 8;
    /// The data chunk's declared size; by default the bytes present.
    std::int64_t dataSize = -1;
};

Bytes MakeWav(const WavFields& s) {
    Bytes b;
    PutTag(b, s.riff);
    Put32(b, 0);  // patched below
    PutTag(b, s.wave);
    PutTag(b, s.fmt);
    Put32(b, s.formatDeclared < 0 ? s.formatSize : static_cast<std::uint32_t>(s.formatDeclared));
    Put16(b, s.compression);
    Put16(b, s.channels);
    Put32(b, s.rate);
    Put32(b, s.rate * s.channels * (s.bits / 8));
    Put16(b, s.channels * (s.bits / 8));
    Put16(b, s.bits);
    for (std::uint32_t i = 16; i < s.formatSize; ++i) b.push_back(0);
    if (s.extraTag) {
        PutTag(b, s.extraTag);
        Put32(b, s.extraSize);
        for (std::uint32_t i = 0; i < s.extraBytes; ++i) b.push_back('x');
    }
    PutTag(b, s.dataTag);
    Put32(b, s.dataSize < 0 ? s.dataBytes : static_cast<std::uint32_t>(s.dataSize));
    for (std::uint32_t i = 0; i < s.dataBytes; ++i) b.push_back(static_cast<unsigned char>(i * 37));
    std::uint32_t riffSize = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = (riffSize >> (8 * i)) & 0xff;
    return b;
}

bool Load(const Bytes& b, SoundData* out) { return LoadWav(b.data(), b.size(), out); }

TEST(WavReader, AcceptsPcmInEveryLayoutItCanPlay) {
    struct Case {
        const char* name;
        WavFields fields;
        int frames, channels, bytesPerSample;
    };
    auto with = [](auto change) {
        WavFields s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"16-bit mono", WavFields{}, 4, 1, 2},
        {"8-bit mono", with([](WavFields& s) { s.bits = 8; }), 8, 1, 1},
        {"16-bit stereo", with([](WavFields& s) { s.channels = 2; }), 2, 2, 2},
        {"8-bit stereo", with([](WavFields& s) { s.channels = 2, s.bits = 8; }), 4, 2, 1},
        {"long format chunk", with([](WavFields& s) { s.formatSize = 18; }), 4, 1, 2},
        {"list chunk first", with([](WavFields& s) { s.extraTag = "LIST", s.extraSize = s.extraBytes = 12; }), 4, 1, 2},
        // No pad byte follows an odd-sized chunk.
        {"odd chunk, unpadded", with([](WavFields& s) { s.extraTag = "junk", s.extraSize = s.extraBytes = 3; }), 4, 1, 2},
        {"partial last frame", with([](WavFields& s) { s.channels = 2, s.dataBytes = 10; }), 2, 2, 2},
        {"empty data", with([](WavFields& s) { s.dataBytes = 0; }), 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = MakeWav(c.fields);
        SoundData out;
        ASSERT_TRUE(Load(file, &out));
        EXPECT_EQ(out.frames, c.frames);
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.bytesPerSample, c.bytesPerSample);
        EXPECT_EQ(out.rate, 8000);
        ASSERT_EQ(out.bytes.size(), static_cast<std::size_t>(c.frames * c.channels * c.bytesPerSample));
        // The samples are the data chunk's first bytes, unchanged.
        Bytes data(file.end() - c.fields.dataBytes, file.end());
        EXPECT_TRUE(std::equal(out.bytes.begin(), out.bytes.end(), data.begin()));
    }
}

TEST(WavReader, RefusesFilesItCannotPlayOrTrust) {
    struct Case {
        const char* name;
        void (*spoil)(WavFields&);
    };
    const Case cases[] = {
        {"not RIFF", [](WavFields& s) { s.riff = "RIFX"; }},
        {"not WAVE", [](WavFields& s) { s.wave = "AVI "; }},
        {"format chunk not first", [](WavFields& s) { s.fmt = "LIST"; }},
        {"float samples", [](WavFields& s) { s.compression = 3, s.bits = 32; }},
        {"ADPCM", [](WavFields& s) { s.compression = 2; }},
        {"no channels", [](WavFields& s) { s.channels = 0; }},
        {"under 8 bits", [](WavFields& s) { s.bits = 4; }},
        {"no bits", [](WavFields& s) { s.bits = 0; }},
        {"three channels", [](WavFields& s) { s.channels = 3; }},
        {"24 bits", [](WavFields& s) { s.bits = 24; }},
        {"rate 0", [](WavFields& s) { s.rate = 0; }},
        {"format chunk too short", [](WavFields& s) { s.formatSize = 14; }},
        {"format chunk past the end", [](WavFields& s) { s.formatDeclared = 0xfffffff0u; }},
        {"no data chunk", [](WavFields& s) { s.dataTag = "fact"; }},
        {"data longer than the file", [](WavFields& s) { s.dataSize = 9; }},
        {"data size at its maximum", [](WavFields& s) { s.dataSize = 0xffffffffu; }},
        {"chunk before data runs past the end", [](WavFields& s) {
             s.extraTag = "LIST", s.extraSize = 0xffffffffu, s.extraBytes = 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavFields fields;
        c.spoil(fields);
        SoundData out;
        EXPECT_FALSE(Load(MakeWav(fields), &out));
    }
}

TEST(WavReader, RefusesEveryTruncation) {
    for (const char* name : {"mono16.wav", "list_chunk.wav", "stereo8.wav"}) {
        SCOPED_TRACE(name);
        Bytes file = ReadFile(name);
        ASSERT_FALSE(file.empty());
        SoundData whole;
        ASSERT_TRUE(LoadWav(file.data(), file.size(), &whole));
        // Each prefix in its own heap block, so reading one byte too far is
        // a sanitizer error rather than a read of the rest of the file.
        for (std::size_t size = 0; size < file.size(); ++size) {
            Bytes prefix(file.begin(), file.begin() + size);
            SoundData out;
            EXPECT_FALSE(LoadWav(prefix.data(), prefix.size(), &out)) << size << " bytes";
        }
    }
}

TEST(WavReader, ReadsTheCommittedFiles) {
    struct Case {
        const char* file;
        bool loads;
        int frames, channels, bytesPerSample;
    };
    const Case cases[] = {
        {"mono16.wav", true, 2000, 1, 2},     {"mono8.wav", true, 2000, 1, 1},
        {"stereo16.wav", true, 1000, 2, 2},   {"stereo8.wav", true, 1000, 2, 1},
        {"list_chunk.wav", true, 2000, 1, 2}, {"float.wav", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Bytes file = ReadFile(c.file);
        SoundData out;
        ASSERT_EQ(LoadWav(file.data(), file.size(), &out), c.loads);
        if (!c.loads) continue;
        EXPECT_EQ(out.frames, c.frames);
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.bytesPerSample, c.bytesPerSample);
        EXPECT_EQ(out.rate, 8000);
    }
}

TEST(OggReader, DecodesTheWholeStream) {
    Bytes file = ReadFile("tone.ogg");
    SoundData out;
    ASSERT_TRUE(LoadOgg(file.data(), file.size(), &out));
    EXPECT_EQ(out.frames, 2000);
    EXPECT_EQ(out.channels, 1);
    EXPECT_EQ(out.bytesPerSample, 2);
    EXPECT_EQ(out.rate, 8000);
    ASSERT_EQ(out.bytes.size(), 4000u);
    // The tone survives the codec: its peak is near the half scale it was made at.
    int peak = 0;
    for (std::size_t i = 0; i + 1 < out.bytes.size(); i += 2) {
        int v = static_cast<std::int16_t>(out.bytes[i] | (out.bytes[i + 1] << 8));
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_NEAR(peak, 16384, 2500);
}

TEST(OggReader, RefusesWhatIsNotAStream) {
    Bytes ogg = ReadFile("tone.ogg");
    Bytes garbled = ogg;
    for (std::size_t i = 0; i < garbled.size(); i += 7) garbled[i] ^= 0x5a;
    const Bytes cases[] = {
        {},
        ReadFile("mono16.wav"),
        Bytes(ogg.begin(), ogg.begin() + 40),  // cut inside the first header
        garbled,
    };
    for (const Bytes& b : cases) {
        SoundData out;
        EXPECT_FALSE(LoadOgg(b.data(), b.size(), &out)) << b.size() << " bytes";
    }
}

TEST(OggReader, TruncatedStreamNeverOverruns) {
    // Cut at any point past the headers, the decoder either refuses the
    // stream or returns what it decoded; it must never read past the end.
    Bytes ogg = ReadFile("tone.ogg");
    for (std::size_t size = 0; size < ogg.size(); size += 97) {
        Bytes prefix(ogg.begin(), ogg.begin() + size);
        SoundData out;
        if (LoadOgg(prefix.data(), prefix.size(), &out)) {
            EXPECT_LE(out.frames, 2000) << size;
            EXPECT_EQ(out.bytes.size(), static_cast<std::size_t>(out.frames) * 2) << size;
        }
    }
}

}  // namespace
