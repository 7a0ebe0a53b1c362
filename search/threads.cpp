#include "search/threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "position/move.h"
#include "search/context.h"
#include "search/counters.h"
#include "search/report.h"
#include "search/root.h"
#include "search/search.h"

namespace {

// One parked thread and its context. The main search thread runs the command loop's jobs; a
// helper runs helper searches posted by the main search thread.
struct worker_t {
  search_context_t *context = nullptr;
  std::mutex mutex;
  std::condition_variable wake;  // a task or the end has been posted
  std::condition_variable idle;  // the task is over
  search_job_t task;
  bool busy = false;
  bool ending = false;
  std::thread thread;
};

void worker_loop(worker_t *worker) {
  std::unique_lock<std::mutex> lock(worker->mutex);
  for (;;) {
    worker->wake.wait(lock, [worker] { return worker->busy || worker->ending; });
    if (worker->ending) return;
    search_job_t task = std::move(worker->task);
    lock.unlock();
    task();
    lock.lock();
    worker->busy = false;
    worker->idle.notify_all();
  }
}

worker_t *worker_create() {
  worker_t *worker = new worker_t;
  worker->context = search_context_new();
  worker->thread = std::thread(worker_loop, worker);
  return worker;
}

void worker_delete(worker_t *worker) {
  {
    std::lock_guard<std::mutex> lock(worker->mutex);
    worker->ending = true;
  }
  worker->wake.notify_all();
  worker->thread.join();
  search_context_delete(worker->context);
  delete worker;
}

void worker_wait(worker_t *worker) {
  std::unique_lock<std::mutex> lock(worker->mutex);
  worker->idle.wait(lock, [worker] { return !worker->busy; });
}

bool worker_wait_for(worker_t *worker, double seconds) {
  std::unique_lock<std::mutex> lock(worker->mutex);
  return worker->idle.wait_for(lock, std::chrono::duration<double>(seconds),
                               [worker] { return !worker->busy; });
}

void worker_start(worker_t *worker, search_job_t task) {
  {
    std::unique_lock<std::mutex> lock(worker->mutex);
    // The previous task may still be finishing after it has reported its result.
    worker->idle.wait(lock, [worker] { return !worker->busy; });
    worker->task = std::move(task);
    worker->busy = true;
  }
  worker->wake.notify_all();
}

}  // namespace

struct search_threads_t {
  std::vector<worker_t *> workers;           // [0] is the main search thread
  std::vector<search_context_t *> contexts;  // the workers' contexts, in the same order
};

search_threads_t *threads_create(int count) {
  search_threads_t *threads = new search_threads_t;
  threads_resize(threads, count);
  return threads;
}

bool threads_parallel() { return true; }

int threads_count(const search_threads_t *threads) { return int(threads->workers.size()); }

void threads_resize(search_threads_t *threads, int count) {
  while (int(threads->workers.size()) > count) {
    worker_delete(threads->workers.back());
    threads->workers.pop_back();
  }
  while (int(threads->workers.size()) < count) threads->workers.push_back(worker_create());
  threads->contexts.clear();
  for (worker_t *worker : threads->workers) threads->contexts.push_back(worker->context);
}

void threads_forget(search_threads_t *threads) {
  for (search_context_t *ctx : threads->contexts) search_context_forget(ctx);
}

void threads_start(search_threads_t *threads, search_job_t job) {
  worker_start(threads->workers[0], std::move(job));
}

void threads_wait(search_threads_t *threads) { worker_wait(threads->workers[0]); }

bool threads_wait_for(search_threads_t *threads, double seconds) {
  return worker_wait_for(threads->workers[0], seconds);
}

// A helper's line replaces the main thread's when the helper completed a deeper iteration and
// scores it at least as well: it has looked further at no cost in value. Read from the lines the
// helpers published, as they may still be stopping; true with *chosen set when one is better.
static bool best_helper_line(search_threads_t *threads, search_best_t *chosen) {
  const search_context_t *main = threads->contexts[0];
  int best_depth = main->best[0].depth;
  int best_value = main->best[0].value;
  bool found = false;
  for (size_t i = 1; i < threads->contexts.size(); i++) {
    search_context_t *helper = threads->contexts[i];
    std::lock_guard<std::mutex> lock(helper->completed_mutex);
    const search_best_t &line = helper->completed_published;
    if (line.depth == 0 || line.move == NoMove) continue;
    if (line.depth > best_depth && line.value >= best_value) {
      *chosen = line;
      best_depth = line.depth;
      best_value = line.value;
      found = true;
    }
  }
  return found;
}

// The chosen helper line as the last report, so the final info line shows the best move's line.
static void report_line(search_listener_t *listener, const search_context_t *main,
                        const search_best_t &line, int64_t nodes, int64_t tb_hits) {
  const search_report_t row = search_report_row(main, line, nodes, tb_hits);
  listener->on_lines(&row, 1, BoundExact);
}

void threads_search(search_threads_t *threads, const board_t *position,
                    const search_limits_t &limits, const search_settings_t &settings,
                    search_shared_t *shared, search_listener_t *listener, search_result_t *result) {
  search_context_t *main = threads->contexts[0];
  const int count = threads_count(threads);
  const bool searched = search_start(shared, position, limits, settings);
  if (count == 1 || !searched) {
    search_run_prepared(main, position, limits, settings, shared, listener, result, searched);
    return;
  }

  shared->contexts = threads->contexts.data();
  shared->thread_count = count;
  shared->helpers_stop = false;
  for (search_context_t *ctx : threads->contexts) {
    std::lock_guard<std::mutex> lock(ctx->completed_mutex);
    ctx->completed_published = search_best_t{};
  }
  // A node limit holds over all threads: they share one count of it.
  shared->node_budget = limits.has_node_limit ? std::max<int64_t>(limits.node_limit, 1) : 0;
  shared->node_spent = 0;
  for (search_context_t *ctx : threads->contexts) search_counters_unpublish(ctx);
  // Helpers search the root moves search_start prepared, without the main thread's limits.
  for (int i = 1; i < count; i++) {
    search_context_t *helper = threads->contexts[i];
    worker_start(threads->workers[i], [=] {
      search_thread(helper, i, position, search_limits_t{}, settings, shared, nullptr);
    });
  }
  search_thread(main, 0, position, limits, settings, shared, listener);
  shared->helpers_stop = true;

  // A node-limited search waits for its helpers, for an exact count; a timed one answers at
  // once with the counters the helpers published (short by their last poll's nodes), and
  // threads_finish waits for them after the answer is out: a helper without a core of its
  // own can take a scheduler slice to hear the stop.
  search_counters_t total;
  if (limits.has_node_limit) {
    for (int i = 1; i < count; i++) worker_wait(threads->workers[i]);
    total = search_counters_sum(threads->contexts.data(), count);
  } else {
    total = search_counters_total(main);
  }
  shared->table->fresh_count = total.trans_fresh;

  search_result_of(main, result);
  result->nodes = total.nodes;
  result->tb_hits = total.tb_hits;
  result->nodes_per_second = main->elapsed > 0.0 ? double(total.nodes) / main->elapsed : 0.0;
  search_best_t chosen;
  if (settings.multipv <= 1 && best_helper_line(threads, &chosen)) {
    result->best = chosen;
    if (listener != nullptr && !shared->quit) {
      report_line(listener, main, result->best, total.nodes, total.tb_hits);
    }
  }
  // How late the main thread stopped after its (shortened) hard limit, for the next searches.
  const search_limits_t &own = main->limits;
  const double elapsed = my_timer_elapsed_real(&main->timer);
  if (own.has_time_budget && !shared->until_stop && elapsed >= own.hard_time_budget) {
    double *lateness = shared->stop_lateness;
    for (int i = 3; i > 0; i--) lateness[i] = lateness[i - 1];
    lateness[0] = elapsed - own.hard_time_budget;
  }
}

void threads_finish(search_threads_t *threads, search_shared_t *shared) {
  if (shared->thread_count <= 1) return;
  const int count = threads_count(threads);
  for (int i = 1; i < count; i++) worker_wait(threads->workers[i]);
  shared->table->fresh_count = search_counters_sum(threads->contexts.data(), count).trans_fresh;
  shared->contexts = nullptr;
  shared->thread_count = 1;
  shared->node_budget = 0;
}
