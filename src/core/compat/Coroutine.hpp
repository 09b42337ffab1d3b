#pragma once
// C++20 coroutines under their standard names. Older libc++ (the one the browser build
// compiles against) only has the Coroutines TS's <experimental/coroutine>, whose types the
// compiler also looks up in std::experimental; those are brought into std here.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
