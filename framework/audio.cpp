// Module audio: forwards to the host's sound device, putting relative paths
// into the data folder on the way.
#include "framework/audio.h"

#include "framework/datapath.h"

// Stays null until the AppDevice constructor sets it. Each function below reads it once into a
// local and, when it is null, skips the host call and returns its fallback value.
Global<vivaAudio*> audioDevice;

vivaSample* LoadSound(const String& path) {
    vivaAudio* audio = audioDevice;
    // Only LoadSound and PlayMusic take paths, and both pass them through FixDataPath before the
    // host sees them. A relative "sounds/x.wav" thus lands in the data folder.
    return audio ? audio->LoadSample(FixDataPath(path)) : nullptr;
}

Int PlaySound(vivaSample* sound, Int channel, Int flags) {
    if (vivaAudio* audio = audioDevice) audio->PlaySample(sound, channel, flags);
    return 0;
}

Int StopChannel(Int channel) {
    if (vivaAudio* audio = audioDevice) audio->StopChannel(channel);
    return 0;
}

Int PauseChannel(Int channel) {
    if (vivaAudio* audio = audioDevice) audio->PauseChannel(channel);
    return 0;
}

Int ResumeChannel(Int channel) {
    if (vivaAudio* audio = audioDevice) audio->ResumeChannel(channel);
    return 0;
}

Int ChannelState(Int channel) {
    vivaAudio* audio = audioDevice;
    // Without a device a channel reads as 0, the same value as a stopped channel.
    return audio ? audio->ChannelState(channel) : 0;
}

Int SetChannelVolume(Int channel, Float volume) {
    if (vivaAudio* audio = audioDevice) audio->SetVolume(channel, volume);
    return 0;
}

Int SetChannelPan(Int channel, Float pan) {
    if (vivaAudio* audio = audioDevice) audio->SetPan(channel, pan);
    return 0;
}

Int SetChannelRate(Int channel, Float rate) {
    if (vivaAudio* audio = audioDevice) audio->SetRate(channel, rate);
    return 0;
}

Int PlayMusic(const String& path, Int flags) {
    vivaAudio* audio = audioDevice;
    // -1 is returned both without a device and for a file that cannot be read, so a caller cannot
    // tell the two apart.
    return audio ? audio->PlayMusic(FixDataPath(path), flags) : -1;
}

Int StopMusic() {
    if (vivaAudio* audio = audioDevice) audio->StopMusic();
    return 0;
}

Int PauseMusic() {
    if (vivaAudio* audio = audioDevice) audio->PauseMusic();
    return 0;
}

Int ResumeMusic() {
    if (vivaAudio* audio = audioDevice) audio->ResumeMusic();
    return 0;
}

Int MusicState() {
    vivaAudio* audio = audioDevice;
    // As with ChannelState, no device gives 0, the stopped value.
    return audio ? audio->MusicState() : 0;
}

Int SetMusicVolume(Float volume) {
    if (vivaAudio* audio = audioDevice) audio->SetMusicVolume(volume);
    return 0;
}
