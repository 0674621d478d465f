// LeakSanitizer names a leak's library only while that library is still mapped, and Mesa unloads
// its GL driver when the last display is terminated: the driver's own allocations (see
// tests/lsan.supp) would then show as "<unknown module>", which no suppression can name. Holding
// the driver open for the whole run keeps them named.
#include <dlfcn.h>

#include <cstdlib>

namespace {

[[maybe_unused]] void* const kDriver =
    ARCADE_GL_DRIVER[0] ? dlopen(ARCADE_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE) : nullptr;

}  // namespace

// The driver's shader cache writes its entries from a thread of its own; one still busy as a test
// exits can crash the leak checker's thread, and a cold cache (a fresh machine) makes that likely.
// Set before any display opens; the programs the tests start inherit it.

namespace {

[[maybe_unused]] const int kNoShaderCache = setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);

}  // namespace
