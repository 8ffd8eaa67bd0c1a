// vivaAudio and vivaSample: the sound device over OpenAL. (Placeholder that
// does nothing until the device lands; the host relies on Suspend/Resume.)
#pragma once

#include "host/object.h"

class vivaAudio : public vivaObject {
public:
    /// Pauses every playing channel (the window was iconified).
    virtual Int Suspend() { return 0; }
    /// Resumes the channels Suspend paused; channels the game paused stay paused.
    virtual Int Resume() { return 0; }
};
