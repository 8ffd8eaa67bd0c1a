// vivaAudio and vivaSample: the sound device over OpenAL. Sounds are loaded
// whole into OpenAL buffers (host/wav.h, host/ogg.h) and played on 33
// channels, 0-31 for samples and 32 for music. Every call is safe without a
// current OpenAL context: the AL calls then do nothing and the device keeps
// its own channel bookkeeping.
#pragma once

#include <cstdint>
#include <vector>

#include "host/object.h"

/// One loaded sound: an OpenAL buffer name (0 = none).
class vivaSample : public vivaObject {
public:
    /// The OpenAL buffer holding the sound; 0 when there is none.
    std::uint32_t buffer = 0;

    /// Hands the buffer to the discarded list; the sample stays usable as empty.
    virtual Int Discard();
    /// Discards the buffer; the collector runs this once the sample is unreachable.
    ~vivaSample() override;
};

class vivaAudio : public vivaObject {
public:
    /// Channels 0-31 play samples; 32 is the music channel.
    static constexpr Int kChannelCount = 33;
    static constexpr Int kMusicChannel = 32;

    /// What the device knows of one channel.
    struct Channel {
        /// OpenAL source name; 0 until the channel is first used.
        std::uint32_t source = 0;
        /// The sample last played here; kept alive only while it may sound.
        Ref<vivaSample> sample;
        /// Flags it was played with; non-zero loops.
        Int flags = 0;
        /// 0 stopped, 1 playing, 2 paused by the game.
        Int state = 0;
    };

    /// Every channel's record, indexed by channel number.
    Channel channels[kChannelCount];

    /// Turns distance attenuation off: a channel's position only pans it.
    vivaAudio();
    /// Keeps each channel's sample alive while the channel may still sound.
    void Mark() override;

    /// Loads [path] into a new buffer of [sample]; null when it cannot be read.
    virtual vivaSample* LoadSampleInto(vivaSample* sample, const String& path);
    /// Loads [path] into a new sample; null when it cannot be read.
    virtual vivaSample* LoadSample(const String& path);
    /// Plays [sample] on [channel] from the start, looping when [flags] is non-zero.
    virtual Int PlaySample(vivaSample* sample, Int channel, Int flags);
    /// Stops the channel; it can only start again with PlaySample.
    virtual Int StopChannel(Int channel);
    /// Pauses a playing channel; one that has finished becomes stopped.
    virtual Int PauseChannel(Int channel);
    /// Resumes a channel the game paused.
    virtual Int ResumeChannel(Int channel);
    /// 0 stopped, 1 playing, 2 paused; a finished sound reads as stopped.
    virtual Int ChannelState(Int channel);
    /// Gain of the channel: 1 as recorded, 0 silent.
    virtual Int SetVolume(Int channel, Float volume);
    /// Places the channel at (pan, 0, 0): -1 left, 1 right.
    virtual Int SetPan(Int channel, Float pan);
    /// Pitch factor: 1 plays at the sample's own rate.
    virtual Int SetRate(Int channel, Float rate);
    /// Loads [path] and plays it on the music channel; -1 when it cannot be read.
    virtual Int PlayMusic(const String& path, Int flags);
    /// Stops the music channel.
    virtual Int StopMusic();
    /// Pauses the music channel.
    virtual Int PauseMusic();
    /// Resumes the music channel after PauseMusic.
    virtual Int ResumeMusic();
    /// ChannelState of the music channel.
    virtual Int MusicState();
    /// SetVolume of the music channel.
    virtual Int SetMusicVolume(Float volume);

    /// Pauses every playing channel (the window was iconified).
    virtual Int Suspend();
    /// Resumes the channels Suspend paused; channels the game paused stay paused.
    virtual Int Resume();

    /// Deletes the discarded buffers no source holds any more; the rest wait
    /// for a later flush.
    void FlushDiscarded();

private:
    /// The channel's record, or null when [channel] is out of range.
    Channel* At(Int channel);
    /// The channel's source, created on first use.
    std::uint32_t SourceOf(Channel& ch);
};

/// Buffer names waiting to be deleted, oldest first (shared by every device).
const std::vector<std::uint32_t>& DiscardedBuffers();
