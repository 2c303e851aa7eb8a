/*
 * Fills a set of function pointers by name on the first load; later calls return the same result,
 * failure included. The pointers start out null, so load must succeed before they are called.
 */
#include "platform/sound/OpenAlLibrary.h"

#include <dlfcn.h>

namespace openal {

#define VINDREL_DEFINE_OPENAL_FUNCTION(name, type) type name = nullptr;
VINDREL_OPENAL_FUNCTIONS(VINDREL_DEFINE_OPENAL_FUNCTION)
#undef VINDREL_DEFINE_OPENAL_FUNCTION

namespace {

constexpr char kLibrary[] = "libopenal.so.1";

struct Loaded {
    bool ok = false;
    std::string why;
};

template <typename Function>
bool find(void* library, Function& function, const char* name, std::string* missing)
{
    void* found = dlsym(RTLD_DEFAULT, name);
    // The process's own definition wins; library is null when the process already had
    // alcOpenDevice, and then there is nowhere else to look.
    if (!found && library)
        found = dlsym(library, name);
    function = reinterpret_cast<Function>(found);
    if (!found)
        *missing += (missing->empty() ? "" : ", ") + std::string(name);
    return found != nullptr;
}

Loaded loadOnce()
{
    Loaded loaded;
    void* library = nullptr;
    if (!dlsym(RTLD_DEFAULT, "alcOpenDevice")) {
        // Never unloaded: the device's threads run its code until the process ends.
        library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* error = dlerror();
            loaded.why = error ? error : std::string(kLibrary) + " cannot be loaded";
            return loaded;
        }
    }
    std::string missing;
    bool all = true;
// find stands left of && so that it runs for every name even after a miss: two misses give
// "libopenal.so.1 lacks alGenBuffers, alBufferData".
#define VINDREL_FIND_OPENAL_FUNCTION(name, type) all = find(library, name, #name, &missing) && all;
    VINDREL_OPENAL_FUNCTIONS(VINDREL_FIND_OPENAL_FUNCTION)
#undef VINDREL_FIND_OPENAL_FUNCTION
    loaded.ok = all;
    if (!all)
        loaded.why = std::string(kLibrary) + " lacks " + missing;
    return loaded;
}

}  // namespace

bool load(std::string* why)
{
    // Initialised once even when several threads call at the same time; the others wait for the
    // result.
    static const Loaded loaded = loadOnce();
    if (!loaded.ok && why)
        *why = loaded.why;
    return loaded.ok;
}

}  // namespace openal
