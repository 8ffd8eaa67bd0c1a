// The OpenAL sound device: channel bookkeeping, the discarded-buffer list
// and loading files into buffers. OpenAL results are read only where the
// device needs them (source states, the error after a buffer deletion);
// without a current context those reads leave their defaults and the device
// carries on with its own view of each channel.
#include "host/audio.h"

#include <AL/al.h>

#include <cstdio>

#include "host/files.h"
#include "host/ogg.h"
#include "host/wav.h"

namespace {

/// Buffer names of destroyed or discarded samples, waiting to be deleted.
std::vector<std::uint32_t>& discarded() {
    static std::vector<std::uint32_t> names;
    return names;
}

/// The source's AL_SOURCE_STATE, or 0 when OpenAL does not answer (no
/// context, or no source yet).
ALint SourceState(std::uint32_t source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

/// The path's extension in lower case: the text after the last ".", unless
/// a "/" or "\" follows it.
String Extension(const String& path) {
    for (Int i = path.Length() - 1; i >= 0; --i) {
        Int c = path[i];
        if (c == '.') return path.Slice(i + 1).ToLower();
        if (c == '/' || c == '\\') break;
    }
    return String();
}

/// Reads the whole file into [bytes]; false when it cannot be opened or read.
bool ReadWholeFile(const String& path, std::vector<unsigned char>* bytes) {
    std::FILE* file = OpenFile(path, String("rb"));
    if (!file) return false;
    bool ok = true;
    unsigned char chunk[65536];
    for (;;) {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes->insert(bytes->end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    return ok;
}

/// Decodes the sound file at [path] by its extension.
bool LoadSoundData(const String& path, SoundData* out) {
    String ext = Extension(path);
    bool wav = ext == String("wav");
    if (!wav && ext != String("ogg")) return false;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, &bytes)) return false;
    return wav ? LoadWav(bytes.data(), bytes.size(), out) : LoadOgg(bytes.data(), bytes.size(), out);
}

ALenum FormatOf(const SoundData& data) {
    if (data.bytesPerSample == 1) {
        if (data.channels == 1) return AL_FORMAT_MONO8;
        if (data.channels == 2) return AL_FORMAT_STEREO8;
    } else if (data.bytesPerSample == 2) {
        if (data.channels == 1) return AL_FORMAT_MONO16;
        if (data.channels == 2) return AL_FORMAT_STEREO16;
    }
    return 0;
}

}  // namespace

const std::vector<std::uint32_t>& DiscardedBuffers() { return discarded(); }

// ---- vivaSample ------------------------------------------------------------

Int vivaSample::Discard() {
    if (buffer != 0) {
        discarded().push_back(buffer);
        buffer = 0;
    }
    return 0;
}

vivaSample::~vivaSample() { Discard(); }

// ---- vivaAudio -------------------------------------------------------------

vivaAudio::vivaAudio() { alDistanceModel(AL_NONE); }

void vivaAudio::Mark() {
    vivaObject::Mark();
    for (Channel& ch : channels) {
        if (ch.state != 0 && SourceState(ch.source) != AL_STOPPED) {
            gc_mark(ch.sample);
        } else {
            // The sound is over, so the sample may go; the reference is
            // dropped so that no marked device points at a collected sample.
            ch.sample = nullptr;
        }
    }
}

vivaAudio::Channel* vivaAudio::At(Int channel) {
    // Out-of-range channels are ignored rather than written past the table.
    if (channel < 0 || channel >= kChannelCount) return nullptr;
    return &channels[channel];
}

std::uint32_t vivaAudio::SourceOf(Channel& ch) {
    if (ch.source == 0) {
        ALuint source = 0;
        alGenSources(1, &source);
        ch.source = source;
    }
    return ch.source;
}

vivaSample* vivaAudio::LoadSampleInto(vivaSample* sample, const String& path) {
    if (!sample) return nullptr;
    SoundData data;
    if (!LoadSoundData(path, &data)) return nullptr;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, FormatOf(data), data.bytes.data(),
                 static_cast<ALsizei>(data.bytes.size()), data.rate);
    // A buffer the sample already held goes the way of a discarded one
    // instead of leaking.
    sample->Discard();
    sample->buffer = buffer;
    return sample;
}

vivaSample* vivaAudio::LoadSample(const String& path) {
    FlushDiscarded();
    return LoadSampleInto(new vivaSample(), path);
}

Int vivaAudio::PlaySample(vivaSample* sample, Int channel, Int flags) {
    Channel* ch = At(channel);
    if (!ch) return 0;
    FlushDiscarded();
    ALuint source = SourceOf(*ch);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sample ? sample->buffer : 0));
    alSourcei(source, AL_LOOPING, flags != 0 ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    ch->sample = sample;
    ch->flags = flags;
    ch->state = 1;
    return 0;
}

Int vivaAudio::StopChannel(Int channel) {
    Channel* ch = At(channel);
    if (ch && ch->state != 0) {
        alSourceStop(ch->source);
        ch->state = 0;
    }
    return 0;
}

Int vivaAudio::PauseChannel(Int channel) {
    Channel* ch = At(channel);
    if (ch && ch->state == 1) {
        if (SourceState(ch->source) == AL_STOPPED) {
            ch->state = 0;
        } else {
            alSourcePause(ch->source);
            ch->state = 2;
        }
    }
    return 0;
}

Int vivaAudio::ResumeChannel(Int channel) {
    Channel* ch = At(channel);
    if (ch && ch->state == 2) {
        alSourcePlay(ch->source);
        ch->state = 1;
    }
    return 0;
}

Int vivaAudio::ChannelState(Int channel) {
    Channel* ch = At(channel);
    if (!ch) return 0;
    if (ch->state == 1 && SourceState(ch->source) == AL_STOPPED) ch->state = 0;
    return ch->state;
}

Int vivaAudio::SetVolume(Int channel, Float volume) {
    if (Channel* ch = At(channel)) alSourcef(SourceOf(*ch), AL_GAIN, volume);
    return 0;
}

Int vivaAudio::SetPan(Int channel, Float pan) {
    if (Channel* ch = At(channel)) alSource3f(SourceOf(*ch), AL_POSITION, pan, 0.0f, 0.0f);
    return 0;
}

Int vivaAudio::SetRate(Int channel, Float rate) {
    if (Channel* ch = At(channel)) alSourcef(SourceOf(*ch), AL_PITCH, rate);
    return 0;
}

Int vivaAudio::PlayMusic(const String& path, Int flags) {
    StopMusic();
    vivaSample* music = LoadSample(path);
    if (!music) return -1;
    PlaySample(music, kMusicChannel, flags);
    return 0;
}

Int vivaAudio::StopMusic() { return StopChannel(kMusicChannel); }
Int vivaAudio::PauseMusic() { return PauseChannel(kMusicChannel); }
Int vivaAudio::ResumeMusic() { return ResumeChannel(kMusicChannel); }
Int vivaAudio::MusicState() { return ChannelState(kMusicChannel); }

Int vivaAudio::SetMusicVolume(Float volume) {
    SetVolume(kMusicChannel, volume);
    return 0;
}

Int vivaAudio::Suspend() {
    for (Channel& ch : channels) {
        if (ch.state == 1 && SourceState(ch.source) == AL_PLAYING) alSourcePause(ch.source);
    }
    return 0;
}

Int vivaAudio::Resume() {
    for (Channel& ch : channels) {
        if (ch.state == 1 && SourceState(ch.source) == AL_PAUSED) alSourcePlay(ch.source);
    }
    return 0;
}

void vivaAudio::FlushDiscarded() {
    std::vector<std::uint32_t>& names = discarded();
    if (names.empty()) return;
    // Every stopped source lets go of its buffer, including channels the game
    // stopped itself: their buffer could otherwise never be deleted until the
    // channel played again.
    for (Channel& ch : channels) {
        if (ch.source != 0 && SourceState(ch.source) == AL_STOPPED) alSourcei(ch.source, AL_BUFFER, 0);
    }
    std::vector<std::uint32_t> kept;
    for (std::uint32_t name : names) {
        alGetError();  // an earlier error must not count against this deletion
        ALuint buffer = name;
        alDeleteBuffers(1, &buffer);
        // A source still holding the buffer makes the deletion fail; retry
        // later. A name OpenAL does not know will never delete, and keeping
        // it would grow the list for good.
        ALenum error = alGetError();
        if (error != AL_NO_ERROR && error != AL_INVALID_NAME) kept.push_back(name);
    }
    names.swap(kept);
}
