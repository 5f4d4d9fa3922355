#pragma once
// Names the calling thread where the system keeps thread names (Linux), so that profilers,
// debuggers and the benchmarks tell the workers apart. At most 15 characters are kept.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#endif

namespace tessera {

inline void NameThisThread(const char* name) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    pthread_setname_np(pthread_self(), name);
#else
    (void)name;
#endif
}

}  // namespace tessera
