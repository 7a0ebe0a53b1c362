// The search threads: created once and parked between searches. The command loop hands a job
// to the main search thread and goes on reading input; threads_wait returns once the job,
// including whatever it does after its search, is over.
#pragma once

#include <functional>

struct search_context_t;
struct search_threads_t;

using search_job_t = std::function<void(search_context_t *ctx)>;

// Starts the main search thread with its context, parked.
search_threads_t *threads_create();
// Ends the threads (none may be busy) and frees them.
void threads_delete(search_threads_t *threads);
// Runs job with the main thread's context on the main search thread; returns at once (after the
// previous job, if one is still finishing).
void threads_start(search_threads_t *threads, search_job_t job);
// Waits until no job runs.
void threads_wait(search_threads_t *threads);
// The main thread's context, for use while no job runs.
search_context_t *threads_main_context(search_threads_t *threads);
