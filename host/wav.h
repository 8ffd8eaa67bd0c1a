// Sound data decoded from a file, and the WAV (RIFF PCM) reader. The reader
// works on bytes already in memory and never reads past their end, so a
// truncated or garbled file is refused instead of overrunning a buffer.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/gc.h"

/// Decoded PCM: interleaved little-endian samples as OpenAL takes them.
struct SoundData {
    /// frames × channels × bytesPerSample bytes.
    std::vector<unsigned char> bytes;
    /// Sample frames: one sample per channel each.
    Int frames = 0;
    /// 1 (mono) or 2 (stereo, left first).
    Int channels = 0;
    /// 1 (unsigned 8-bit) or 2 (signed 16-bit).
    Int bytesPerSample = 0;
    /// Frames per second.
    Int rate = 0;
};

/// Reads a RIFF WAVE file held in [data]. Only PCM with 1 or 2 channels of 8
/// or 16 bits and a positive rate is accepted: anything OpenAL could not take
/// is refused here rather than loaded into an empty buffer. Returns false
/// and may leave [out] partly filled when the file is refused.
bool LoadWav(const unsigned char* data, std::size_t size, SoundData* out);
