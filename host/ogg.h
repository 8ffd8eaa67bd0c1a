// The Ogg Vorbis reader: decodes a whole stream held in memory to 16-bit
// interleaved samples with stb_vorbis.
#pragma once

#include <cstddef>

#include "host/wav.h"

/// Decodes the Ogg Vorbis stream in [data] into [out] (2 bytes per sample).
/// Streams of more than two channels are refused, as OpenAL has no format
/// for them. Returns false when the stream cannot be opened or decoded.
bool LoadOgg(const unsigned char* data, std::size_t size, SoundData* out);
