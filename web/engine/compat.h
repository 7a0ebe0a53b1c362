// Included before every source of the WebAssembly build: what the C++20 library of Debian's
// emscripten (LLVM 14's libc++) lacks and the engine uses, on the compiler's atomic built-ins.
#pragma once

#include <atomic>

#if !defined(__cpp_lib_atomic_ref)
namespace std {

// The loads and stores of std::atomic_ref that the transposition table uses. WebAssembly's
// atomic instructions are all sequentially consistent, which makes a relaxed store a fenced one
// (several times slower, in every table store and in every clear of the table); an aligned plain
// access of a word is a single access on every machine a browser runs on, so relaxed ones are
// plain accesses through volatile, which the compiler neither merges nor drops.
template <typename T>
class atomic_ref {
 public:
  explicit atomic_ref(T &object) : object_(&object) {}
  T load(memory_order order = memory_order_seq_cst) const {
    if (order == memory_order_relaxed) return *static_cast<volatile T *>(object_);
    return __atomic_load_n(object_, int(order));
  }
  void store(T value, memory_order order = memory_order_seq_cst) const {
    if (order == memory_order_relaxed) {
      *static_cast<volatile T *>(object_) = value;
      return;
    }
    __atomic_store_n(object_, value, int(order));
  }

 private:
  T *object_;
};

}  // namespace std
#endif
