#pragma once

// The coroutine support of the standard library: <coroutine>, or the earlier
// <experimental/coroutine> of older libc++ releases (emscripten's), brought into std.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

// WebAssembly without its tail-call feature (emscripten's default) cannot hand control from
// one coroutine to the next in a tail call: routines resume their children directly there.
#ifndef PEXILO_NO_TAIL_CALLS
#if defined(__EMSCRIPTEN__)
#define PEXILO_NO_TAIL_CALLS 1
#else
#define PEXILO_NO_TAIL_CALLS 0
#endif
#endif
