// The search threads: created once and parked between searches. Thread 0, the main search
// thread, runs the jobs the command loop hands it and returns at once, so the command loop goes
// on reading input; threads_wait returns once the job, including whatever it does after its
// search, is over. Within a job, threads_search searches with every thread: the helpers run the
// same iterative deepening on their own contexts and share only the table and the flags.
#pragma once

#include <functional>

#include "position/board.h"
#include "search/search.h"

struct search_context_t;
struct search_threads_t;

using search_job_t = std::function<void()>;

// Starts count threads (at least 1), each with its context, parked.
search_threads_t *threads_create(int count);
// False in a build without threads (web/engine/threads_inline.cpp, the single-threaded
// WebAssembly engine): there threads_start runs the job on the caller's thread before it
// returns, threads_resize keeps one thread, and a search hears the command loop's input through
// search_shared_t::hear_input.
bool threads_parallel();
// Number of search threads.
int threads_count(const search_threads_t *threads);
// Starts or ends helper threads so that count threads search (no job may run).
void threads_resize(search_threads_t *threads, int count);

// Empties every thread's evaluation caches and move-ordering statistics (no job may run).
void threads_forget(search_threads_t *threads);

// Runs job on the main search thread; returns at once (after the previous job, if one is still
// finishing).
void threads_start(search_threads_t *threads, search_job_t job);
// Waits until no job runs.
void threads_wait(search_threads_t *threads);
// As threads_wait, for at most the given time; false when a job still runs.
bool threads_wait_for(search_threads_t *threads, double seconds);

// The search of one go with every thread, called from a job (on the main search thread). The
// main thread reports to listener and owns the clock; the result is the main thread's line, or
// a helper's when it completed a deeper iteration with a score at least as good, with the
// nodes of all threads.
// Without a node limit it returns as soon as the main thread is done, the helpers possibly still
// stopping: threads_finish must follow (after the answer is out) before anything else uses the
// table or the threads.
void threads_search(search_threads_t *threads, const board_t *position,
                    const search_limits_t &limits, const search_settings_t &settings,
                    search_shared_t *shared, search_listener_t *listener, search_result_t *result);
// Waits for the helpers of the last threads_search to stop (on the main search thread).
void threads_finish(search_threads_t *threads, search_shared_t *shared);
