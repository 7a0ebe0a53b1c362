// The WebAssembly build's input: JavaScript hands over command lines with salvex_post_line
// (one call per line, from the thread that runs the JavaScript event loop) and the command loop,
// on its own thread, takes them from a queue in the order they were posted. salvex_end_input
// is the end of the input, as the end of standard input is to the native engine.
#include <emscripten/emscripten.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "interface/input.h"

namespace {

struct input_queue_t {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<std::string> lines;
  bool ended = false;
};

input_queue_t &input_queue() {
  static input_queue_t *queue = new input_queue_t;  // never destroyed: the loop may be waiting
  return *queue;
}

}  // namespace

extern "C" {

// Queues one command line; a newline in text ends it, and every further line in text is queued
// after it, so a JavaScript string of several lines is several commands.
EMSCRIPTEN_KEEPALIVE void salvex_post_line(const char *text) {
  input_queue_t &queue = input_queue();
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.ended) return;
    for (;;) {
      const char *end = std::strchr(text, '\n');
      if (end == nullptr) {
        queue.lines.emplace_back(text);
        break;
      }
      queue.lines.emplace_back(text, size_t(end - text));
      text = end + 1;
      if (*text == '\0') break;
    }
  }
  queue.posted.notify_one();
}

// No line follows: once the queue is empty, the command loop ends as at the end of standard input.
EMSCRIPTEN_KEEPALIVE void salvex_end_input() {
  input_queue_t &queue = input_queue();
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.ended = true;
  }
  queue.posted.notify_one();
}

}  // extern "C"

int64_t input_read_line(char text[], int size) {
  input_queue_t &queue = input_queue();
  std::unique_lock<std::mutex> lock(queue.mutex);
  queue.posted.wait(lock, [&queue] { return !queue.lines.empty() || queue.ended; });
  if (queue.lines.empty()) return -1;
  const std::string line = std::move(queue.lines.front());
  queue.lines.pop_front();
  lock.unlock();
  const size_t kept = line.size() < size_t(size - 1) ? line.size() : size_t(size - 1);
  std::memcpy(text, line.data(), kept);
  text[kept] = '\0';
  return int64_t(line.size());
}
