#include "interface/output.h"

#include <cstdarg>
#include <cstdio>

#include "util/util.h"

// Every line the engine writes fits here; a longer one is formatted on the heap.
constexpr int SendSize = 4096;

void send(const char *format, ...) {
  char buffer[SendSize];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  char *text = buffer;
  if (length >= SendSize) {
    text = static_cast<char *>(my_malloc(length + 1));
    std::vsnprintf(text, size_t(length) + 1, format, again);
  }
  va_end(again);
  text[length] = '\n';  // replaces the terminating NUL: one write for the whole line
  std::fwrite(text, 1, size_t(length) + 1, stdout);
  if (text != buffer) my_free(text);
}
