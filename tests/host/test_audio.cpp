// The sound device against OpenAL Soft's loopback device: the test renders
// the mix itself, frame by frame, so what each channel really produced can
// be checked without a sound card and without waiting for a clock.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/audio.h"

namespace {

// The committed sound files; the trailing slash lets a bare file name be appended.
const std::string kSounds = GRAVENHULL_SOURCE_DIR "/tests/host/sounds/";
// Frame counts below are timed against this rate: kMixRate / 2 is half a second, and a 2000-frame
// sound at 8000 Hz lasts 0.25 s, about 5512 mixed frames.
constexpr int kMixRate = 22050;

// Turns a committed file name into the String the device's loaders take.
String SoundPath(const char* name) { return String((kSounds + name).c_str()); }

/// Peak levels of one rendered block, per side.
struct Level {
    int left = 0;
    int right = 0;
};

// Peaks are 16-bit magnitudes. The gap between 64 and 2000 means a half-faded level passes neither
// check, so a ramp caught mid-way fails either way.
bool Silent(int peak) { return peak < 64; }
bool Sounding(int peak) { return peak > 2000; }

// Linear search, used on DiscardedBuffers(), whose order the flush test also checks.
bool Contains(const std::vector<std::uint32_t>& names, std::uint32_t name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// A loopback device with a current context and a fresh vivaAudio on it.
class AudioTest : public ::testing::Test {
protected:
    // The null driver is chosen before any device is opened. The context is made current before
    // vivaAudio is built, so its loads create real buffers; the no-context test shows they stay 0
    // otherwise.
    void SetUp() override {
        // Nothing here may reach a real sound card.
        setenv("ALSOFT_DRIVERS", "null", 1);
        device_ = alcLoopbackOpenDeviceSOFT(nullptr);
        ASSERT_NE(device_, nullptr);
        // Interleaved stereo 16-bit at kMixRate must match Render's vector of shorts read in
        // left/right pairs; the trailing 0 ends the attribute list.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                ALC_SHORT_SOFT, ALC_FREQUENCY, kMixRate, 0};
        context_ = alcCreateContext(device_, attrs);
        ASSERT_NE(context_, nullptr);
        ASSERT_TRUE(alcMakeContextCurrent(context_));
        audio = new vivaAudio();
    }

    // Teardown order matters: stopping every channel drops their hold on samples, the collection
    // then hands the buffers of unreferenced samples to the discarded list, and the flush deletes
    // them while this context is still current.
    void TearDown() override {
        // Buffer names belong to this device: settle the discarded list
        // before it closes so no later device deletes a stranger's buffer.
        if (vivaAudio* a = audio) {
            for (Int ch = 0; ch < vivaAudio::kChannelCount; ++ch) a->StopChannel(ch);
            gc_collect_all();
            a->FlushDiscarded();
        }
        // An entry left here means a buffer that was still attached to a source when the flush
        // ran.
        EXPECT_TRUE(DiscardedBuffers().empty());
        // Releasing the handle before the context goes keeps any later collection from touching a
        // device whose context is gone.
        audio = nullptr;
        alcMakeContextCurrent(nullptr);
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
    }

    /// Mixes [frames] frames and returns the peak of each side.
    Level Render(int frames) {
        // Two shorts per frame: even index left, odd index right.
        std::vector<short> mix(static_cast<std::size_t>(frames) * 2);
        alcRenderSamplesSOFT(device_, mix.data(), frames);
        Level level;
        for (std::size_t i = 0; i < mix.size(); i += 2) {
            // Widening to int before abs keeps -32768 from overflowing a short.
            level.left = std::max(level.left, std::abs(static_cast<int>(mix[i])));
            level.right = std::max(level.right, std::abs(static_cast<int>(mix[i + 1])));
        }
        return level;
    }

    /// Lets a change (play, pause, gain) ride out OpenAL's gain ramps, then
    /// measures a block.
    Level Settle() {
        // 4096 frames (about 0.19 s) are thrown away so the ramp has finished. The returned peak
        // comes from the next 2048 frames (about 0.09 s).
        Render(4096);
        return Render(2048);
    }

    // Reads the buffer name attached to the channel's OpenAL source, 0 when none, so tests can
    // check it against the sample the channel holds.
    ALuint SourceBuffer(Int channel) {
        ALint buffer = 0;
        alGetSourcei(audio->channels[channel].source, AL_BUFFER, &buffer);
        return static_cast<ALuint>(buffer);
    }

    // Held through Global, so the collection calls the tests make leave the device in place.
    Global<vivaAudio*> audio;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

// ---- loading ---------------------------------------------------------------

struct FileCase {
    // One committed file and the buffer format it must load into. Bytes is frames × channels ×
    // bits / 8: mono16 gives 2000 × 1 × 2 = 4000, and stereo16 gives 1000 × 2 × 2 = 4000.
    const char* file;
    int channels;
    int bits;
    int bytes;
    int rate;
};

// The buffer keeps each file's own layout: 8-bit data is not widened, stereo is not folded to
// mono, and the Ogg stream decodes to 16-bit mono.
TEST_F(AudioTest, LoadsEachFileIntoABufferOfItsOwnFormat) {
    const FileCase cases[] = {
        {"mono16.wav", 1, 16, 4000, 8000},     {"mono8.wav", 1, 8, 2000, 8000},
        {"stereo16.wav", 2, 16, 4000, 8000},   {"stereo8.wav", 2, 8, 2000, 8000},
        {"list_chunk.wav", 1, 16, 4000, 8000}, {"tone.ogg", 1, 16, 4000, 8000},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        vivaSample* sample = audio->LoadSample(SoundPath(c.file));
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(sample->buffer, 0u);
        ALint channels = 0, bits = 0, size = 0, rate = 0;
        alGetBufferi(sample->buffer, AL_CHANNELS, &channels);
        alGetBufferi(sample->buffer, AL_BITS, &bits);
        alGetBufferi(sample->buffer, AL_SIZE, &size);
        alGetBufferi(sample->buffer, AL_FREQUENCY, &rate);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(size, c.bytes);
        EXPECT_EQ(rate, c.rate);
    }
}

TEST_F(AudioTest, RefusesWhatItCannotRead) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps concurrent runs from sharing files.
    fs::path dir = fs::temp_directory_path() / ("gravenhull_audio_" + std::to_string(getpid()));
    // A directory named noise.wav, with a real WAV inside it, so the only "." in the inner path
    // belongs to the folder.
    fs::create_directories(dir / "noise.wav");
    std::ofstream(dir / "empty.wav").close();
    // Valid WAV bytes under .raw: refusal here can only come from the extension, not the content.
    fs::copy_file(kSounds + "mono16.wav", dir / "tone.raw", fs::copy_options::overwrite_existing);
    fs::copy_file(kSounds + "mono16.wav", dir / "noise.wav" / "tone", fs::copy_options::overwrite_existing);
    const std::string refused[] = {
        kSounds + "float.wav",               // compression 3
        kSounds + "missing.wav",             // no such file
        (dir / "empty.wav").string(),        // nothing in it
        (dir / "tone.raw").string(),         // a WAV under an unknown extension
        (dir / "noise.wav" / "tone").string(),  // the "." belongs to a folder
        "zolvan://cache/mono16.wav",         // unknown area of the path scheme
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        // Each refused path must fail both entry points, and PlayMusic must leave the music
        // stopped.
        EXPECT_EQ(audio->LoadSample(String(path.c_str())), nullptr);
        EXPECT_EQ(audio->PlayMusic(String(path.c_str()), 0), -1);
        EXPECT_EQ(audio->MusicState(), 0);
    }
    // EXPECT failures do not abort the test, so the temporary folder is always removed.
    fs::remove_all(dir);
}

TEST_F(AudioTest, ExtensionIsMatchedInAnyCase) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("gravenhull_audio_case_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(kSounds + "mono16.wav", dir / "SOUND.WAV", fs::copy_options::overwrite_existing);
    fs::copy_file(kSounds + "tone.ogg", dir / "Music.Ogg", fs::copy_options::overwrite_existing);
    // Upper and mixed case extensions go through the same readers as lower case ones.
    EXPECT_NE(audio->LoadSample(String((dir / "SOUND.WAV").c_str())), nullptr);
    EXPECT_NE(audio->LoadSample(String((dir / "Music.Ogg").c_str())), nullptr);
    fs::remove_all(dir);
}

TEST_F(AudioTest, LoadingIntoASampleThatHasABufferDiscardsTheOldOne) {
    Global<vivaSample*> sample = audio->LoadSample(SoundPath("mono8.wav"));
    std::uint32_t first = sample->buffer;
    // On success LoadSampleInto returns the very sample it was given.
    ASSERT_EQ(audio->LoadSampleInto(sample, SoundPath("mono16.wav")), sample.get());
    EXPECT_NE(sample->buffer, first);
    // The replaced buffer is not deleted at once; it waits on the discarded list until a flush.
    EXPECT_TRUE(Contains(DiscardedBuffers(), first));
    audio->FlushDiscarded();
    EXPECT_FALSE(alIsBuffer(first));
    // A failed load leaves the sample's buffer alone.
    std::uint32_t second = sample->buffer;
    // float.wav is refused, so its failure must leave the buffer from the earlier load in place.
    EXPECT_EQ(audio->LoadSampleInto(sample, SoundPath("float.wav")), nullptr);
    EXPECT_EQ(sample->buffer, second);
}

// ---- playing ---------------------------------------------------------------

TEST_F(AudioTest, PlayedSoundsComeOutWithTheirChannelLayout) {
    // The stereo files carry the tone on the left only; a mono sound sits in
    // the middle.
    struct Case {
        const char* file;
        // Whether the right side should sound too.
        bool right;
    };
    const Case cases[] = {{"mono16.wav", true}, {"mono8.wav", true}, {"tone.ogg", true},
                          {"stereo16.wav", false}, {"stereo8.wav", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        vivaSample* sample = audio->LoadSample(SoundPath(c.file));
        ASSERT_NE(sample, nullptr);
        // The third argument is the loop flag (1 repeats, 0 plays once, as the looping and
        // finishing tests show). Reusing channel 5 on each pass replaces the previous case's
        // sound.
        audio->PlaySample(sample, 5, 1);
        Level level = Settle();
        EXPECT_TRUE(Sounding(level.left)) << level.left;
        EXPECT_EQ(Sounding(level.right), c.right) << level.right;
        // ChannelState reads 0 stopped, 1 playing, 2 paused.
        EXPECT_EQ(audio->ChannelState(5), 1);
    }
}

TEST_F(AudioTest, PlayingOnABusyChannelReplacesTheSound) {
    Global<vivaSample*> mono = audio->LoadSample(SoundPath("mono16.wav"));
    Global<vivaSample*> stereo = audio->LoadSample(SoundPath("stereo16.wav"));
    audio->PlaySample(mono, 0, 1);
    // Only a mono sound reaches the right side, so this confirms the first sound is really
    // playing.
    ASSERT_TRUE(Sounding(Settle().right));
    audio->PlaySample(stereo, 0, 1);
    Level level = Settle();
    EXPECT_TRUE(Sounding(level.left));
    EXPECT_TRUE(Silent(level.right)) << "the mono sound still plays";
    // Both the OpenAL source and the channel's own sample reference must move to the new sample.
    EXPECT_EQ(SourceBuffer(0), stereo->buffer);
    EXPECT_EQ(audio->channels[0].sample.get(), stereo.get());
}

TEST_F(AudioTest, FinishedSoundReadsAsStoppedAndItsSampleCanGo) {
    std::uint32_t buffer = 0;
    {
        vivaSample* sample = audio->LoadSample(SoundPath("mono16.wav"));
        buffer = sample->buffer;
        // After this block only channel 2 refers to the sample.
        audio->PlaySample(sample, 2, 0);
    }
    // While it plays, the channel alone keeps the sample alive.
    gc_collect_all();
    EXPECT_FALSE(Contains(DiscardedBuffers(), buffer));
    EXPECT_TRUE(Sounding(Render(2048).left));
    EXPECT_EQ(audio->ChannelState(2), 1);

    // 11025 mixed frames are half a second, twice the sound's length.
    Render(kMixRate / 2);  // the 0.25 s sound is over
    EXPECT_TRUE(Silent(Render(1024).left));
    // The channel reads as stopped without StopChannel once its source has run out, and the next
    // collection then frees the sample.
    EXPECT_EQ(audio->ChannelState(2), 0);
    gc_collect_all();
    EXPECT_TRUE(Contains(DiscardedBuffers(), buffer));
    audio->FlushDiscarded();
    EXPECT_FALSE(Contains(DiscardedBuffers(), buffer));
    EXPECT_FALSE(alIsBuffer(buffer));
}

TEST_F(AudioTest, LoopingSoundKeepsPlaying) {
    audio->PlaySample(audio->LoadSample(SoundPath("mono16.wav")), 1, 1);
    // 22050 frames, one second of mix.
    Render(kMixRate);  // four times the sound's length
    EXPECT_TRUE(Sounding(Render(1024).left));
    EXPECT_EQ(audio->ChannelState(1), 1);
}

TEST_F(AudioTest, PauseResumeAndStopFollowTheChannelState) {
    audio->PlaySample(audio->LoadSample(SoundPath("mono16.wav")), 7, 1);
    audio->PauseChannel(7);
    EXPECT_EQ(audio->ChannelState(7), 2);
    EXPECT_TRUE(Silent(Settle().left));
    audio->ResumeChannel(7);
    EXPECT_EQ(audio->ChannelState(7), 1);
    EXPECT_TRUE(Sounding(Settle().left));
    audio->StopChannel(7);
    EXPECT_EQ(audio->ChannelState(7), 0);
    EXPECT_TRUE(Silent(Settle().left));
    // Resuming a stopped channel does not bring it back.
    audio->ResumeChannel(7);
    EXPECT_EQ(audio->ChannelState(7), 0);
    EXPECT_TRUE(Silent(Settle().left));
}

TEST_F(AudioTest, PausingAFinishedSoundStopsTheChannel) {
    audio->PlaySample(audio->LoadSample(SoundPath("mono8.wav")), 9, 0);
    Render(kMixRate / 2);
    // Pausing after the sound has ended reports stopped, not paused.
    audio->PauseChannel(9);
    EXPECT_EQ(audio->ChannelState(9), 0);
    audio->ResumeChannel(9);
    EXPECT_EQ(audio->ChannelState(9), 0);
}

// Channel 3 is panned hard left and channel 4 hard right, so each side of the mix shows one
// channel.
TEST_F(AudioTest, SuspendPausesEverythingAndResumeLeavesTheGamesPausesAlone) {
    Global<vivaSample*> tone = audio->LoadSample(SoundPath("mono16.wav"));
    audio->SetPan(3, -1.0f);
    audio->SetPan(4, 1.0f);
    audio->PlaySample(tone, 3, 1);
    audio->PlaySample(tone, 4, 1);
    Level both = Settle();
    ASSERT_TRUE(Sounding(both.left) && Sounding(both.right));
    audio->PauseChannel(4);
    Level before = Settle();
    EXPECT_TRUE(Sounding(before.left));
    EXPECT_TRUE(Silent(before.right));

    audio->Suspend();
    Level suspended = Settle();
    EXPECT_TRUE(Silent(suspended.left));
    EXPECT_TRUE(Silent(suspended.right));
    // The game's view is unchanged by the suspension.
    EXPECT_EQ(audio->ChannelState(3), 1);
    EXPECT_EQ(audio->ChannelState(4), 2);

    audio->Resume();
    Level resumed = Settle();
    EXPECT_TRUE(Sounding(resumed.left));
    EXPECT_TRUE(Silent(resumed.right)) << "channel 4 was paused by the game";
    EXPECT_EQ(audio->ChannelState(4), 2);

    audio->ResumeChannel(4);
    EXPECT_TRUE(Sounding(Settle().right));
}

// A one-shot sound that ran out before Suspend must stay stopped after Resume.
TEST_F(AudioTest, SuspendDoesNotRestartFinishedSounds) {
    audio->PlaySample(audio->LoadSample(SoundPath("mono16.wav")), 0, 0);
    Render(kMixRate / 2);
    audio->Suspend();
    audio->Resume();
    EXPECT_TRUE(Silent(Settle().left));
    EXPECT_EQ(audio->ChannelState(0), 0);
}

TEST_F(AudioTest, VolumePanAndRateShapeTheSound) {
    Global<vivaSample*> tone = audio->LoadSample(SoundPath("mono16.wav"));
    audio->PlaySample(tone, 0, 1);
    int full = Settle().left;
    audio->SetVolume(0, 0.25f);
    int quarter = Settle().left;
    // A quarter volume should give about a quarter of the peak, within 5% of full: a full peak of
    // 16000 expects 4000 ± 800.
    EXPECT_NEAR(quarter, full / 4, full / 20);
    audio->SetVolume(0, 0.0f);
    EXPECT_TRUE(Silent(Settle().left));

    // Settings made before anything played create the source and stick.
    audio->SetPan(6, 1.0f);
    audio->PlaySample(tone, 6, 1);
    Level panned = Settle();
    EXPECT_TRUE(Silent(panned.left));
    EXPECT_TRUE(Sounding(panned.right));

    // At twice the rate the 0.25 s sound ends within 0.15 s; at the normal
    // rate it still plays then.
    audio->SetRate(10, 2.0f);
    audio->PlaySample(tone, 10, 0);
    audio->PlaySample(tone, 11, 0);
    // 22050 × 15 / 100 = 3307 frames, about 0.15 s. At rate 2.0 the 0.25 s sound lasts 0.125 s, so
    // channel 10 is done and channel 11 is not.
    Render(kMixRate * 15 / 100);
    EXPECT_EQ(audio->ChannelState(10), 0);
    EXPECT_EQ(audio->ChannelState(11), 1);
}

// PlayMusic returns 0 on success, and the music channel's ChannelState mirrors MusicState.
TEST_F(AudioTest, MusicPlaysOnItsOwnChannel) {
    EXPECT_EQ(audio->PlayMusic(SoundPath("tone.ogg"), 1), 0);
    EXPECT_EQ(audio->MusicState(), 1);
    EXPECT_EQ(audio->ChannelState(vivaAudio::kMusicChannel), 1);
    EXPECT_TRUE(Sounding(Settle().left));
    audio->PauseMusic();
    EXPECT_EQ(audio->MusicState(), 2);
    EXPECT_TRUE(Silent(Settle().left));
    audio->ResumeMusic();
    EXPECT_EQ(audio->MusicState(), 1);
    audio->SetMusicVolume(0.0f);
    EXPECT_TRUE(Silent(Settle().left));
    audio->SetMusicVolume(1.0f);
    EXPECT_TRUE(Sounding(Settle().left));

    // A new piece replaces the old; a failed one leaves the channel stopped.
    EXPECT_EQ(audio->PlayMusic(SoundPath("stereo16.wav"), 1), 0);
    // stereo16 sounds only on the left, so a silent right shows the mono piece was replaced.
    EXPECT_TRUE(Silent(Settle().right));
    // A failed piece returns -1 and also stops the piece that was playing, as the silent left
    // below shows.
    EXPECT_EQ(audio->PlayMusic(SoundPath("missing.ogg"), 1), -1);
    EXPECT_EQ(audio->MusicState(), 0);
    EXPECT_TRUE(Silent(Settle().left));
    audio->StopMusic();
    EXPECT_EQ(audio->MusicState(), 0);
}

// ---- discarded buffers -----------------------------------------------------

TEST_F(AudioTest, DiscardedBufferWaitsUntilItsSoundHasStopped) {
    // Discard moves the buffer name to the list and zeros sample->buffer, so a second call has
    // nothing left to add.
    Global<vivaSample*> sample = audio->LoadSample(SoundPath("mono16.wav"));
    audio->PlaySample(sample, 4, 1);
    std::uint32_t buffer = sample->buffer;
    sample->Discard();
    EXPECT_EQ(sample->buffer, 0u);
    sample->Discard();  // a second discard has nothing to give
    EXPECT_EQ(std::count(DiscardedBuffers().begin(), DiscardedBuffers().end(), buffer), 1);

    // Still playing: the deletion fails, the name stays, the sound goes on.
    audio->FlushDiscarded();
    EXPECT_TRUE(Contains(DiscardedBuffers(), buffer));
    EXPECT_TRUE(alIsBuffer(buffer));
    EXPECT_TRUE(Sounding(Settle().left));

    // Once the game stops the channel, the next flush deletes it.
    audio->StopChannel(4);
    audio->FlushDiscarded();
    EXPECT_FALSE(Contains(DiscardedBuffers(), buffer));
    EXPECT_FALSE(alIsBuffer(buffer));
}

// Samples a and c keep playing while b is idle; they are discarded in the order a, b, c.
TEST_F(AudioTest, FlushKeepsTheOrderOfBuffersItCannotDeleteYet) {
    Global<vivaSample*> a = audio->LoadSample(SoundPath("mono8.wav"));
    Global<vivaSample*> b = audio->LoadSample(SoundPath("mono16.wav"));
    Global<vivaSample*> c = audio->LoadSample(SoundPath("stereo8.wav"));
    audio->PlaySample(a, 0, 1);
    audio->PlaySample(c, 1, 1);
    std::vector<std::uint32_t> names = {a->buffer, b->buffer, c->buffer};
    a->Discard();
    b->Discard();
    c->Discard();
    // Playing a sample flushes first: only the idle buffer goes.
    audio->PlaySample(nullptr, 2, 0);
    EXPECT_EQ(DiscardedBuffers(), (std::vector<std::uint32_t>{names[0], names[2]}));
}

TEST_F(AudioTest, CollectedSampleHandsItsBufferOn) {
    // The sample is reachable only through this raw pointer, so the collection frees it and its
    // buffer goes to the list.
    std::uint32_t buffer = audio->LoadSample(SoundPath("mono8.wav"))->buffer;
    gc_collect_all();
    EXPECT_TRUE(Contains(DiscardedBuffers(), buffer));
    // Loading flushes the list before it creates the next buffer.
    Global<vivaSample*> next = audio->LoadSample(SoundPath("mono8.wav"));
    EXPECT_FALSE(Contains(DiscardedBuffers(), buffer));
    // OpenAL may hand out the freed name again, so a live name is accepted only if it is the new
    // sample's own buffer.
    EXPECT_FALSE(alIsBuffer(buffer) && buffer != next->buffer);
}

TEST_F(AudioTest, SurvivesSafePointsWhilePlaying) {
    // Samples held only by channels: the collector must neither free a
    // sounding one nor leave the device pointing at a collected one.
    for (Int ch = 0; ch < vivaAudio::kChannelCount; ++ch) {
        // Odd channels get mono8 and even ones mono16; every third channel loops. A collector step
        // after each load runs while samples are reachable only through their channels.
        audio->PlaySample(audio->LoadSample(SoundPath(ch % 2 ? "mono8.wav" : "mono16.wav")), ch,
                          ch % 3 == 0 ? 1 : 0);
        gc_step();
    }
    audio->PauseChannel(3);
    for (int frame = 0; frame < 20; ++frame) {
        // Twenty blocks of 1102 frames, about one second in all, long enough for each 0.25 s
        // one-shot sound to end.
        Render(kMixRate / 20);
        gc_step();
    }
    gc_collect_all();
    EXPECT_TRUE(Sounding(Settle().left));
    for (Int ch = 0; ch < vivaAudio::kChannelCount; ++ch) {
        SCOPED_TRACE(ch);
        // Channel 3 loops but was paused, so it reads 2. Other multiples of 3 loop and read 1, and
        // the rest have finished: channel 6 reads 1, channel 4 reads 0.
        Int expected = ch == 3 ? 2 : ch % 3 == 0 ? 1 : 0;
        EXPECT_EQ(audio->ChannelState(ch), expected);
        if (expected != 0) {
            ASSERT_NE(audio->channels[ch].sample.get(), nullptr);
            EXPECT_EQ(SourceBuffer(ch), audio->channels[ch].sample->buffer);
        }
    }
}

// ---- misuse ----------------------------------------------------------------

TEST_F(AudioTest, ChannelsOutsideTheTableAreIgnored) {
    Global<vivaSample*> tone = audio->LoadSample(SoundPath("mono16.wav"));
    // Below the table, one past its last entry, and far beyond it.
    for (Int ch : {-1, vivaAudio::kChannelCount, 1000}) {
        // Every per-channel call returns 0 for a channel outside the table.
        EXPECT_EQ(audio->PlaySample(tone, ch, 1), 0);
        EXPECT_EQ(audio->PauseChannel(ch), 0);
        EXPECT_EQ(audio->ResumeChannel(ch), 0);
        EXPECT_EQ(audio->SetVolume(ch, 1.0f), 0);
        EXPECT_EQ(audio->SetPan(ch, 1.0f), 0);
        EXPECT_EQ(audio->SetRate(ch, 1.0f), 0);
        EXPECT_EQ(audio->ChannelState(ch), 0);
        EXPECT_EQ(audio->StopChannel(ch), 0);
    }
    EXPECT_TRUE(Silent(Settle().left));
    // A null target sample fails the load even for a readable file.
    EXPECT_EQ(audio->LoadSampleInto(nullptr, SoundPath("mono16.wav")), nullptr);
}

// With no current context the device still parses files, so float.wav is refused, but buffers stay
// 0. Channel and music states are kept by vivaAudio itself.
TEST_F(AudioTest, EveryCallIsSafeWithoutAContext) {
    alcMakeContextCurrent(nullptr);
    Global<vivaAudio*> quiet = new vivaAudio();
    Global<vivaSample*> sample = quiet->LoadSample(SoundPath("mono16.wav"));
    ASSERT_NE(sample.get(), nullptr);
    EXPECT_EQ(sample->buffer, 0u);
    EXPECT_EQ(quiet->LoadSample(SoundPath("float.wav")), nullptr);

    // The device keeps its own view of each channel.
    quiet->SetVolume(0, 0.5f);
    quiet->SetPan(0, 0.5f);
    quiet->SetRate(0, 0.5f);
    quiet->PlaySample(sample, 0, 1);
    quiet->PlaySample(sample, 1, 0);
    EXPECT_EQ(quiet->ChannelState(0), 1);
    quiet->PauseChannel(1);
    EXPECT_EQ(quiet->ChannelState(1), 2);
    quiet->Suspend();
    quiet->Resume();
    EXPECT_EQ(quiet->ChannelState(0), 1);
    EXPECT_EQ(quiet->ChannelState(1), 2);
    quiet->ResumeChannel(1);
    EXPECT_EQ(quiet->ChannelState(1), 1);
    quiet->StopChannel(0);
    EXPECT_EQ(quiet->ChannelState(0), 0);
    EXPECT_EQ(quiet->PlayMusic(SoundPath("tone.ogg"), 1), 0);
    EXPECT_EQ(quiet->MusicState(), 1);
    EXPECT_EQ(quiet->PlayMusic(SoundPath("missing.ogg"), 1), -1);
    quiet->SetMusicVolume(0.0f);
    // The buffer is 0, so Discard adds nothing, and the list is still empty afterwards.
    sample->Discard();
    gc_step();
    gc_collect_all();
    quiet->FlushDiscarded();
    EXPECT_TRUE(DiscardedBuffers().empty());
    quiet = nullptr;
    // Restores the fixture's context so TearDown stops and flushes the fixture's device.
    ASSERT_TRUE(alcMakeContextCurrent(context_));
}

}  // namespace
