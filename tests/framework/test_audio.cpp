// The audio module: relative sound paths land in the data folder, and every
// service is harmless before the App has handed over a device. The device
// here has no OpenAL context, so only its own bookkeeping is seen; what the
// channels sound like is the host tests' business.
#include <gtest/gtest.h>

#include "framework/audio.h"

namespace {

const char* const kTone = GRAVENHULL_SOURCE_DIR "/tests/host/sounds/mono16.wav";

class AudioModuleTest : public ::testing::Test {
protected:
    void TearDown() override { audioDevice = nullptr; }
};

TEST_F(AudioModuleTest, WithoutADeviceNothingHappens) {
    ASSERT_EQ(audioDevice.get(), nullptr);
    EXPECT_EQ(LoadSound(String(kTone)), nullptr);
    EXPECT_EQ(PlaySound(nullptr, 1, 1), 0);
    EXPECT_EQ(ChannelState(1), 0);
    EXPECT_EQ(PauseChannel(1), 0);
    EXPECT_EQ(ResumeChannel(1), 0);
    EXPECT_EQ(StopChannel(1), 0);
    EXPECT_EQ(SetChannelVolume(1, 0.5f), 0);
    EXPECT_EQ(SetChannelPan(1, 0.5f), 0);
    EXPECT_EQ(SetChannelRate(1, 0.5f), 0);
    EXPECT_EQ(PlayMusic(String(kTone)), -1);
    EXPECT_EQ(MusicState(), 0);
    EXPECT_EQ(PauseMusic(), 0);
    EXPECT_EQ(ResumeMusic(), 0);
    EXPECT_EQ(StopMusic(), 0);
    EXPECT_EQ(SetMusicVolume(0.5f), 0);
}

TEST_F(AudioModuleTest, RelativePathsAreReadFromTheDataFolder) {
    audioDevice = new vivaAudio();
    // Tests run where the game does, with ./data linked to the repository's
    // data folder: only with the data prefix does this path reach the file.
    const String relative("../tests/host/sounds/mono16.wav");
    EXPECT_NE(LoadSound(relative), nullptr);
    EXPECT_EQ(PlayMusic(relative), 0);
    EXPECT_EQ(MusicState(), 1);
    // Absolute paths are used as they are.
    EXPECT_NE(LoadSound(String(kTone)), nullptr);
    EXPECT_EQ(LoadSound(String("tests/host/sounds/mono16.wav")), nullptr);
}

TEST_F(AudioModuleTest, ChannelServicesReachTheDevice) {
    audioDevice = new vivaAudio();
    Global<vivaSample*> tone = LoadSound(String(kTone));
    PlaySound(tone, 4, 1);
    EXPECT_EQ(audioDevice->channels[4].sample.get(), tone.get());
    EXPECT_EQ(audioDevice->channels[4].flags, 1);
    EXPECT_EQ(ChannelState(4), 1);
    PauseChannel(4);
    EXPECT_EQ(ChannelState(4), 2);
    ResumeChannel(4);
    EXPECT_EQ(ChannelState(4), 1);
    StopChannel(4);
    EXPECT_EQ(ChannelState(4), 0);
    PlaySound(tone);
    EXPECT_EQ(audioDevice->channels[0].flags, 0);
    EXPECT_EQ(ChannelState(0), 1);
    PauseMusic();
    EXPECT_EQ(MusicState(), 0);
}

}  // namespace
