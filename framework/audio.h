// Module audio: the framework's handle on the host's sound device.
#pragma once

#include "host/audio.h"
#include "runtime/runtime.h"

/// The host's sound device, set by the AppDevice constructor.
extern Global<vivaAudio*> audioDevice;
