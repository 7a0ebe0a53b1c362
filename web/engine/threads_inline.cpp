// The search threads of a build without threads (the single-threaded WebAssembly engine, in place
// of search/threads.cpp): one context, and a job runs on the caller's thread inside
// threads_start. The command loop goes on hearing its input during the search through the
// search's poll (search_shared_t::hear_input), as a single-threaded engine polls its input.
#include "search/context.h"
#include "search/root.h"
#include "search/search.h"
#include "search/threads.h"

struct search_threads_t {
  search_context_t *context = nullptr;
  bool running = false;  // a job is under way, on the stack below whoever asks
};

search_threads_t *threads_create(int) {
  search_threads_t *threads = new search_threads_t;
  threads->context = search_context_new();
  return threads;
}

bool threads_parallel() { return false; }

int threads_count(const search_threads_t *) { return 1; }

// One thread, whatever is asked: the engine reports a request for more.
void threads_resize(search_threads_t *, int) {}

void threads_forget(search_threads_t *threads) { search_context_forget(threads->context); }

void threads_start(search_threads_t *threads, search_job_t job) {
  threads->running = true;
  job();
  threads->running = false;
}

// A command heard during a job runs inside the job's poll: the job cannot be waited for there,
// and it ends once the command has returned (a stop has set the flag the poll tests next).
void threads_wait(search_threads_t *) {}

bool threads_wait_for(search_threads_t *threads, double) { return !threads->running; }

void threads_search(search_threads_t *threads, const board_t *position,
                    const search_limits_t &limits, const search_settings_t &settings,
                    search_shared_t *shared, search_listener_t *listener, search_result_t *result) {
  const bool searched = search_start(shared, position, limits, settings);
  search_run_prepared(threads->context, position, limits, settings, shared, listener, result,
                      searched);
}

void threads_finish(search_threads_t *, search_shared_t *) {}
