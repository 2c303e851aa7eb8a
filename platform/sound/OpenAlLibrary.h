#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

// OpenAL Soft's functions, found when the first device opens instead of linked into the program:
// the library and the audio libraries it pulls in would cost every start a few milliseconds
// before the first picture, and a machine without it can still play the game, silently.
// Call them as openal::alSourcePlay(...) once load() has succeeded.
namespace openal {

#define VINDREL_OPENAL_FUNCTIONS(FUNCTION)                                                                             \
    FUNCTION(alcOpenDevice, LPALCOPENDEVICE)                                                                           \
    FUNCTION(alcCloseDevice, LPALCCLOSEDEVICE)                                                                         \
    FUNCTION(alcCreateContext, LPALCCREATECONTEXT)                                                                     \
    FUNCTION(alcDestroyContext, LPALCDESTROYCONTEXT)                                                                   \
    FUNCTION(alcMakeContextCurrent, LPALCMAKECONTEXTCURRENT)                                                           \
    FUNCTION(alcIsExtensionPresent, LPALCISEXTENSIONPRESENT)                                                           \
    FUNCTION(alcGetProcAddress, LPALCGETPROCADDRESS)                                                                   \
    FUNCTION(alcGetString, LPALCGETSTRING)                                                                             \
    FUNCTION(alcGetIntegerv, LPALCGETINTEGERV)                                                                         \
    FUNCTION(alGetError, LPALGETERROR)                                                                                 \
    FUNCTION(alIsExtensionPresent, LPALISEXTENSIONPRESENT)                                                             \
    FUNCTION(alGetProcAddress, LPALGETPROCADDRESS)                                                                     \
    FUNCTION(alGenSources, LPALGENSOURCES)                                                                             \
    FUNCTION(alDeleteSources, LPALDELETESOURCES)                                                                       \
    FUNCTION(alSourcei, LPALSOURCEI)                                                                                   \
    FUNCTION(alGetSourcei, LPALGETSOURCEI)                                                                             \
    FUNCTION(alSourcePlay, LPALSOURCEPLAY)                                                                             \
    FUNCTION(alSourceStop, LPALSOURCESTOP)                                                                             \
    FUNCTION(alSourceQueueBuffers, LPALSOURCEQUEUEBUFFERS)                                                             \
    FUNCTION(alSourceUnqueueBuffers, LPALSOURCEUNQUEUEBUFFERS)                                                         \
    FUNCTION(alGenBuffers, LPALGENBUFFERS)                                                                             \
    FUNCTION(alDeleteBuffers, LPALDELETEBUFFERS)                                                                       \
    FUNCTION(alBufferData, LPALBUFFERDATA)

#define VINDREL_DECLARE_OPENAL_FUNCTION(name, type) extern type name;
VINDREL_OPENAL_FUNCTIONS(VINDREL_DECLARE_OPENAL_FUNCTION)
#undef VINDREL_DECLARE_OPENAL_FUNCTION

// Finds every function, once for the process: where the process has them already (a program that
// links OpenAL Soft, or defines some of its functions to watch the calls, as the dynamic linker
// would use them), else in libopenal.so.1. False, with the reason in `*why`, when one is missing.
bool load(std::string* why);

}  // namespace openal
