// Module audio: the framework's handle on the host's sound device and the
// sound services over it. Paths go through FixDataPath like every framework
// file, so "sounds/x.wav" reads ./data/sounds/x.wav. Until the App exists
// there is no device: loads then give null and the rest does nothing.
#pragma once

#include "host/audio.h"
#include "runtime/runtime.h"

/// The host's sound device, set by the AppDevice constructor.
extern Global<vivaAudio*> audioDevice;

/// The sound at [path]; null when it cannot be read.
vivaSample* LoadSound(const String& path);
/// Plays [sound] on [channel] (0-31); looping when [flags] is non-zero.
Int PlaySound(vivaSample* sound, Int channel = 0, Int flags = 0);
/// Stops [channel]; only PlaySound starts it again.
Int StopChannel(Int channel);
/// Pauses [channel] where it is.
Int PauseChannel(Int channel);
/// Resumes a channel paused with PauseChannel.
Int ResumeChannel(Int channel);
/// 0 stopped, 1 playing, 2 paused.
Int ChannelState(Int channel);
/// Gain of [channel]: 1 as recorded, 0 silent.
Int SetChannelVolume(Int channel, Float volume);
/// -1 left, 0 centre, 1 right.
Int SetChannelPan(Int channel, Float pan);
/// Pitch factor; 1 plays at the sound's own rate.
Int SetChannelRate(Int channel, Float rate);
/// Plays the sound file at [path] on the music channel; -1 when it cannot be read.
Int PlayMusic(const String& path, Int flags = 1);
/// Stops the music.
Int StopMusic();
/// Pauses the music where it is.
Int PauseMusic();
/// Resumes music paused with PauseMusic.
Int ResumeMusic();
/// 0 stopped, 1 playing, 2 paused.
Int MusicState();
/// Gain of the music: 1 as recorded, 0 silent.
Int SetMusicVolume(Float volume);
