// LeakSanitizer names a leak's library only while that library is still mapped, and Mesa unloads
// its GL driver when the last display is terminated: the driver's own allocations (see
// tests/lsan.supp) would then show as "<unknown module>", which no suppression can name. Holding
// the driver open for the whole run keeps them named.
#include <dlfcn.h>

namespace {

[[maybe_unused]] void* const kDriver =
    ARCADE_GL_DRIVER[0] ? dlopen(ARCADE_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE) : nullptr;

}  // namespace
