#include "search/threads.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "search/context.h"
#include "search/search.h"

struct search_threads_t {
  search_context_t *context = nullptr;
  std::mutex mutex;
  std::condition_variable wake;  // a job or the end has been posted
  std::condition_variable idle;  // the job is over
  search_job_t job;
  bool busy = false;
  bool ending = false;
  std::thread thread;
};

static void thread_loop(search_threads_t *threads) {
  std::unique_lock<std::mutex> lock(threads->mutex);
  for (;;) {
    threads->wake.wait(lock, [threads] { return threads->busy || threads->ending; });
    if (threads->ending) return;
    search_job_t job = std::move(threads->job);
    lock.unlock();
    job(threads->context);
    lock.lock();
    threads->busy = false;
    threads->idle.notify_all();
  }
}

search_threads_t *threads_create() {
  search_threads_t *threads = new search_threads_t;
  threads->context = search_context_new();
  threads->thread = std::thread(thread_loop, threads);
  return threads;
}

void threads_delete(search_threads_t *threads) {
  {
    std::lock_guard<std::mutex> lock(threads->mutex);
    threads->ending = true;
  }
  threads->wake.notify_all();
  threads->thread.join();
  search_context_delete(threads->context);
  delete threads;
}

void threads_start(search_threads_t *threads, search_job_t job) {
  {
    std::unique_lock<std::mutex> lock(threads->mutex);
    // The previous job may still be finishing after it has reported its result.
    threads->idle.wait(lock, [threads] { return !threads->busy; });
    threads->job = std::move(job);
    threads->busy = true;
  }
  threads->wake.notify_all();
}

void threads_wait(search_threads_t *threads) {
  std::unique_lock<std::mutex> lock(threads->mutex);
  threads->idle.wait(lock, [threads] { return !threads->busy; });
}

search_context_t *threads_main_context(search_threads_t *threads) { return threads->context; }
