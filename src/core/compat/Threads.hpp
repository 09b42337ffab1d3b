#pragma once
// Whether this build can start threads. The browser build is single-threaded (threads there
// need a cross-origin-isolated page); the work the game would hand to a thread is then done
// where it is asked for, with the same result.
namespace carspa {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

}  // namespace carspa
