// Arbitrary command lines through the real dispatcher, searches included, one session per input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/engine_driver.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_engine_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_engine_reset();
  fuzz_engine_run(fuzz_engine_bound(std::string(reinterpret_cast<const char *>(data), size), 2));
  return 0;
}
