// OpenAL on Windows, which ships none: the functions the host calls are
// looked up in OpenAL32.dll when first called. The library is searched for
// only where Windows keeps trusted libraries and beside the program, never
// in the current folder. Without it no device opens, and the entry takes its
// no-audio path; the remaining calls do nothing.
#include <windows.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <type_traits>

namespace {

FARPROC Resolve(const char* name) {
    static HMODULE library = LoadLibraryExW(L"OpenAL32.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    return library ? GetProcAddress(library, name) : nullptr;
}

}  // namespace

// Each forwarder answers the type's zero (null, 0, AL_FALSE) without the library.
#define OPENAL_FORWARD(ret, name, params, args)                                  \
    extern "C" ret AL_APIENTRY name params {                                     \
        using Fn = ret(AL_APIENTRY*) params;                                     \
        static Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Resolve(#name))); \
        if (!fn) return std::type_identity_t<ret>();                             \
        return fn args;                                                          \
    }

OPENAL_FORWARD(ALCdevice*, alcOpenDevice, (const ALCchar* name), (name))
OPENAL_FORWARD(ALCcontext*, alcCreateContext, (ALCdevice* device, const ALCint* attributes), (device, attributes))
OPENAL_FORWARD(ALCboolean, alcMakeContextCurrent, (ALCcontext* context), (context))
OPENAL_FORWARD(void, alcDestroyContext, (ALCcontext* context), (context))
OPENAL_FORWARD(ALCboolean, alcCloseDevice, (ALCdevice* device), (device))

OPENAL_FORWARD(void, alBufferData, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
               (buffer, format, data, size, freq))
OPENAL_FORWARD(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers))
OPENAL_FORWARD(void, alDistanceModel, (ALenum model), (model))
OPENAL_FORWARD(void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers))
OPENAL_FORWARD(void, alGenSources, (ALsizei n, ALuint* sources), (n, sources))
OPENAL_FORWARD(ALenum, alGetError, (void), ())
OPENAL_FORWARD(void, alGetSourcei, (ALuint source, ALenum param, ALint* value), (source, param, value))
OPENAL_FORWARD(void, alSource3f, (ALuint source, ALenum param, ALfloat a, ALfloat b, ALfloat c), (source, param, a, b, c))
OPENAL_FORWARD(void, alSourcePause, (ALuint source), (source))
OPENAL_FORWARD(void, alSourcePlay, (ALuint source), (source))
OPENAL_FORWARD(void, alSourceStop, (ALuint source), (source))
OPENAL_FORWARD(void, alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value))
OPENAL_FORWARD(void, alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value))
