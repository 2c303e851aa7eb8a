#include "AlCallProbe.h"

#include <AL/al.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<BenchClock::rep> lastCallTicks{0};

void noteCall()
{
    lastCallTicks.store(BenchClock::now().time_since_epoch().count(), std::memory_order_release);
}

// The game loads the library itself when it opens a device; this takes another
// reference to the same library, once for both probes.
void* openAlLibrary()
{
    static void* const library = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// The library's own definition.
template <typename Function>
Function libraryFunction(const char* name)
{
    void* found = openAlLibrary() ? dlsym(openAlLibrary(), name) : nullptr;
    if (!found) {
        std::fprintf(stderr, "vindrel-bench: OpenAL Soft has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

BenchClock::time_point alCallProbe::lastQueueOrPlay()
{
    return BenchClock::time_point(BenchClock::duration(lastCallTicks.load(std::memory_order_acquire)));
}

extern "C" {

AL_API void AL_APIENTRY alSourceQueueBuffers(ALuint source, ALsizei count, const ALuint* buffers)
{
    using Function = void (*)(ALuint, ALsizei, const ALuint*);
    static const Function library = libraryFunction<Function>("alSourceQueueBuffers");
    library(source, count, buffers);
    noteCall();
}

AL_API void AL_APIENTRY alSourcePlay(ALuint source)
{
    using Function = void (*)(ALuint);
    static const Function library = libraryFunction<Function>("alSourcePlay");
    library(source);
    noteCall();
}

}  // extern "C"
