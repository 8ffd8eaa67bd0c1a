// Module audio: the framework's handle on the host's sound device.
#include "framework/audio.h"

Global<vivaAudio*> audioDevice;
