#pragma once
// The coroutine library under its standard names. Older standard libraries
// (the one the browser build's compiler ships, say) have it only as the
// Coroutines TS in <experimental/coroutine>; the language feature is the
// same, so the TS names are brought into std and code says std:: throughout.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
