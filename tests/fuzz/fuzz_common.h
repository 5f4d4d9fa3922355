#pragma once
// Shared by the fuzz entry points: quiet logging and a crash that the fuzzer reports when a
// property of the parsed data does not hold.
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"

namespace tessera::fuzz {

inline void QuietOnce() {
    static bool done = [] {
        Log::SetConsole(false);
        return true;
    }();
    (void)done;
}

#define TESSERA_FUZZ_CHECK(cond)                                                   \
    do {                                                                           \
        if (!(cond)) {                                                             \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                          \
        }                                                                          \
    } while (0)

}  // namespace tessera::fuzz
