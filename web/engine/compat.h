// Included before every source of the WebAssembly build: what the C++20 library of Debian's
// emscripten (LLVM 14's libc++) lacks and the engine uses, on the compiler's atomic built-ins.
#pragma once

#include <atomic>

#if !defined(__cpp_lib_atomic_ref)
namespace std {

// The loads and stores of std::atomic_ref that the transposition table uses.
template <typename T>
class atomic_ref {
 public:
  explicit atomic_ref(T &object) : object_(&object) {}
  T load(memory_order order = memory_order_seq_cst) const {
    return __atomic_load_n(object_, int(order));
  }
  void store(T value, memory_order order = memory_order_seq_cst) const {
    __atomic_store_n(object_, value, int(order));
  }

 private:
  T *object_;
};

}  // namespace std
#endif
