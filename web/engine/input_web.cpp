// The WebAssembly build's input: JavaScript hands over command lines with salvex_post_line
// (one call per line, from the thread that runs the JavaScript event loop) and the command loop
// takes them from a queue in the order they were posted. salvex_end_input is the end of the
// input, as the end of standard input is to the native engine.
//
// With threads (__EMSCRIPTEN_PTHREADS__) the command loop runs on its own thread and waits on a
// condition variable. Without them it runs on the JavaScript thread itself, under Asyncify: an
// empty queue suspends it until a line is posted, and during a search (which runs inside its go)
// the search's poll asks input_line_waiting, which hands the event loop a turn every few
// milliseconds so that lines posted meanwhile (stop, ponderhit, isready, quit) come in.
#include <emscripten/emscripten.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "interface/input.h"

#if defined(__EMSCRIPTEN_PTHREADS__)
#include <condition_variable>
#endif

namespace {

struct input_queue_t {
  std::mutex mutex;
#if defined(__EMSCRIPTEN_PTHREADS__)
  std::condition_variable posted;
#endif
  std::deque<std::string> lines;
  bool ended = false;
};

input_queue_t &input_queue() {
  static input_queue_t *queue = new input_queue_t;  // never destroyed: the loop may be waiting
  return *queue;
}

}  // namespace

#if !defined(__EMSCRIPTEN_PTHREADS__)

// The search hands the event loop a turn at most this often: a stop is heard within about this
// time (and a poll's worth of nodes, 4096). A turn (an unwind and a rewind of the search's stack
// and a pass of the event loop) costs some 0.15 ms in Node, 1.5% of the search's time.
constexpr double YieldIntervalMs = 10.0;

// clang-format off
// Suspends the engine (Asyncify unwinds its stack to the event loop) and resumes it later: for
// the next line (turn 0: when salvex_post_line or salvex_end_input wakes it), or after one turn
// of the event loop (turn 1), in which the tasks queued meanwhile run (the page's messages to the
// worker, standard input in Node): setImmediate in Node, elsewhere a message on a MessageChannel,
// which browsers do not clamp to 4 ms as they clamp nested timeouts. An exit of the engine
// unwinds the resumed stack with the runtime's exit status, caught here, so that it never
// reaches the program around the engine.
EM_JS(void, web_suspend, (int turn), {
  Asyncify.handleSleep((wakeUp) => {
    const resume = () => {
      try {
        wakeUp();
      } catch (error) {
        if (!(error instanceof ExitStatus)) throw error;
      }
    };
    if (turn == 0) {
      Module['salvexWake'] = resume;
    } else if (typeof setImmediate == 'function') {
      setImmediate(resume);
    } else {
      let channel = Module['salvexChannel'];
      if (!channel) {
        channel = Module['salvexChannel'] = new MessageChannel();
        channel.port1.onmessage = () => Module['salvexTurn']();
      }
      Module['salvexTurn'] = resume;
      channel.port2.postMessage(0);
    }
  });
});

// Resumes the engine if it waits for a line. Called from salvex_post_line, so from compiled
// code: the resume comes in a microtask, once that has returned.
EM_JS(void, web_wake_input, (), {
  const resume = Module['salvexWake'];
  if (resume) {
    Module['salvexWake'] = null;
    Promise.resolve().then(resume);
  }
});
// clang-format on

#endif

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
#if defined(__EMSCRIPTEN_PTHREADS__)
  queue.posted.notify_one();
#else
  web_wake_input();
#endif
}

// No line follows: once the queue is empty, the command loop ends as at the end of standard input.
EMSCRIPTEN_KEEPALIVE void salvex_end_input() {
  input_queue_t &queue = input_queue();
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.ended = true;
  }
#if defined(__EMSCRIPTEN_PTHREADS__)
  queue.posted.notify_one();
#else
  web_wake_input();
#endif
}

}  // extern "C"

int64_t input_read_line(char text[], int size) {
  input_queue_t &queue = input_queue();
  std::unique_lock<std::mutex> lock(queue.mutex);
#if defined(__EMSCRIPTEN_PTHREADS__)
  queue.posted.wait(lock, [&queue] { return !queue.lines.empty() || queue.ended; });
#else
  while (queue.lines.empty() && !queue.ended) {
    lock.unlock();
    web_suspend(0);
    lock.lock();
  }
#endif
  if (queue.lines.empty()) return -1;
  const std::string line = std::move(queue.lines.front());
  queue.lines.pop_front();
  lock.unlock();
  const size_t kept = line.size() < size_t(size - 1) ? line.size() : size_t(size - 1);
  std::memcpy(text, line.data(), kept);
  text[kept] = '\0';
  return int64_t(line.size());
}

#if defined(__EMSCRIPTEN_PTHREADS__)

// The command loop has its own thread and never asks.
bool input_line_waiting() { return false; }

#else

bool input_line_waiting() {
  static double last_yield = 0.0;
  const double now = emscripten_get_now();
  if (now - last_yield >= YieldIntervalMs) {
    web_suspend(1);
    last_yield = emscripten_get_now();
  }
  input_queue_t &queue = input_queue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  return !queue.lines.empty() || queue.ended;
}

#endif
