// Read first into every unit of the GCC build (CMakeLists.txt passes it with -include). GCC 12's
// optimiser reports faults that are not there inside two standard library headers once their code
// is inlined into ours, at -O2 and above: -Warray-bounds in bits/stl_tree.h (the map that holds a
// json object) and -Wrestrict in bits/char_traits.h (std::string's copy). GCC gives the warning at
// the header's own line, so switching the two off around the first include of those headers
// silences them there and only there; our code keeps both warnings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wrestrict"
#include <map>
#include <set>
#include <string>
#pragma GCC diagnostic pop
#endif
