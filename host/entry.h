// The program entry: opens the window and the OpenAL device, starts the
// runtime inside the outermost guard, creates the application and runs the
// host's main loop, then shuts everything down in reverse order.
#pragma once

#include <AL/alc.h>

/// Runs the whole program; [create_app] creates the application object
/// (whose construction creates the host). Returns 0 after an orderly end and
/// -1 when the window library or the window cannot be opened.
int zolvan_main(int argc, char** argv, void (*create_app)());

/// The program's arguments, stored for the runtime.
extern int hostArgc;
extern char** hostArgv;
/// The OpenAL device and context; null when opening them failed.
extern ALCdevice* openalDevice;
extern ALCcontext* openalContext;

/// The OpenAL calls of the entry; tests replace them to make a step fail.
struct AlcCalls {
    ALCdevice* (*openDevice)(const ALCchar* name);
    ALCcontext* (*createContext)(ALCdevice* device, const ALCint* attributes);
    ALCboolean (*makeContextCurrent)(ALCcontext* context);
    void (*destroyContext)(ALCcontext* context);
    ALCboolean (*closeDevice)(ALCdevice* device);
};
/// The calls in use; the real OpenAL ones unless a test changed them.
extern AlcCalls alcCalls;
