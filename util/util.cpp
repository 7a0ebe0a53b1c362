/*
 * Wraps C library and system calls for time, memory, text, line input and random numbers. Clock,
 * read and plain allocation failures end in my_fatal, while the my_try_ functions return null and
 * leave the decision to the caller. The stopwatch keeps sums of finished runs plus the marks of an
 * open one, so it can be read while running. Blocks from every allocator here go back through
 * free.
 */
#include "util/util.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

// Counts user time of all threads together, without time spent in the kernel, so it can advance
// faster than now_real.
double now_cpu() {
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) == -1)
    my_fatal("now_cpu(): getrusage(): %s\n", std::strerror(errno));
  return static_cast<double>(usage.ru_utime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec) * 1.0e-6;
}

// A steady clock: a setting of the system's time during a search never makes it run long.
double now_real() {
  struct timespec ts;
  if (clock_gettime(CLOCK_MONOTONIC, &ts) == -1)
    my_fatal("now_real(): clock_gettime(): %s\n", std::strerror(errno));
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1.0e-9;
}

// Needed before the first start, which leaves the sums as they are.
void my_timer_reset(my_timer_t *timer) {
  timer->real_mark = 0.0;
  timer->cpu_mark = 0.0;
  timer->real_sum = 0.0;
  timer->cpu_sum = 0.0;
  timer->is_running = false;
}

// The sums stay, so successive runs add up. Starting a timer that already runs drops the time
// since its last mark.
void my_timer_start(my_timer_t *timer) {
  timer->is_running = true;
  timer->real_mark = now_real();
  timer->cpu_mark = now_cpu();
}

void my_timer_start_from(my_timer_t *timer, double real_mark) {
  my_timer_start(timer);
  // A mark in the future is cut to now: at clock 50, a mark of 40 shows 10 seconds at once, one of
  // 150 shows 0. The CPU mark stays at now.
  timer->real_mark = std::min(real_mark, timer->real_mark);
}

// The timer must be running: with the marks at 0, the whole clock reading would be added to the
// sums.
void my_timer_stop(my_timer_t *timer) {
  timer->real_sum += now_real() - timer->real_mark;
  timer->cpu_sum += now_cpu() - timer->cpu_mark;
  timer->real_mark = 0.0;
  timer->cpu_mark = 0.0;
  timer->is_running = false;
}

static double timer_real(const my_timer_t *timer) {
  double real = timer->real_sum;
  // Adds the open run without touching the timer, so reading does not disturb it.
  if (timer->is_running) real += now_real() - timer->real_mark;
  return real < 0.0 ? 0.0 : real;
}

static double timer_cpu(const my_timer_t *timer) {
  double cpu = timer->cpu_sum;
  if (timer->is_running) cpu += now_cpu() - timer->cpu_mark;
  return cpu < 0.0 ? 0.0 : cpu;
}

double my_timer_elapsed_real(const my_timer_t *timer) { return timer_real(timer); }

double my_timer_elapsed_cpu(const my_timer_t *timer) { return timer_cpu(timer); }

double my_timer_cpu_usage(const my_timer_t *timer) {
  const double real = timer_real(timer);
  if (real <= 0.0) return 0.0;
  const double cpu = timer_cpu(timer);
  if (cpu <= 0.0) return 0.0;
  const double usage = cpu / real;
  // Several busy threads can use more CPU than real time: 2 s over 1 s gives 2.0, reported as 1.
  return usage > 1.0 ? 1.0 : usage;
}

// Unbuffered output reaches a reader at once, and unbuffered input leaves unread bytes visible to
// a poll of the descriptor. setvbuf must come before any other operation on the stream.
void util_init() {
  setvbuf(stdin, nullptr, _IONBF, 0);
  setvbuf(stdout, nullptr, _IONBF, 0);
}

void my_fatal(const char format[], ...) {
#ifdef SALVEX_FUZZ
  (void)format;
  throw my_fatal_error_t{};
#else
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::exit(EXIT_FAILURE);
#endif
}

void *my_malloc(int size) {
  // malloc has not run yet, so errno says nothing and EINVAL is named directly.
  if (size < 0) my_fatal("my_malloc(): malloc(): %s\n", std::strerror(EINVAL));
  // malloc(0) may legally return null; one byte keeps the result a real block.
  void *memory = std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
  if (memory == nullptr) my_fatal("my_malloc(): malloc(): %s\n", std::strerror(errno));
  return memory;
}

void *my_try_malloc(uint64_t size) {
  // With a 32-bit size_t the cast below would shorten the size: 2^32 + 64 would become 64.
  if (size > uint64_t(SIZE_MAX)) return nullptr;
  return std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
}

void *my_try_malloc_table(uint64_t size) {
#if defined(MADV_HUGEPAGE) && !defined(__EMSCRIPTEN__)
  constexpr uint64_t HugePage = uint64_t(2) << 20;
  if (size >= HugePage) {
    // aligned_alloc wants a multiple of the alignment: 5 MiB + 48 bytes becomes 6 MiB.
    const uint64_t rounded = (size + HugePage - 1) / HugePage * HugePage;
    if (rounded > uint64_t(SIZE_MAX)) return nullptr;
    void *memory = std::aligned_alloc(HugePage, static_cast<size_t>(rounded));
    // Only a hint, so its result is ignored; the block is usable either way.
    if (memory != nullptr) madvise(memory, static_cast<size_t>(rounded), MADV_HUGEPAGE);
    return memory;
  }
#endif
  return my_try_malloc(size);
}

void my_free(void *memory) { std::free(memory); }

uint64_t my_memory_size() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return UINT64_MAX;  // unknown: let the allocation decide
  // Widened before multiplying: 2^20 pages of 4096 bytes would overflow a 32-bit long.
  return uint64_t(pages) * uint64_t(page_size);
}

char *my_strdup(const char text[]) {
  const size_t length = std::strlen(text);
  char *copy = static_cast<char *>(std::malloc(length + 1));
  if (copy == nullptr) my_fatal("my_malloc(): malloc(): %s\n", std::strerror(errno));
  std::memcpy(copy, text, length + 1);
  return copy;
}

void my_string_set(const char **slot, const char text[]) {
  char *copy = my_strdup(text);  // copy first: text may be the slot's own string
  my_string_clear(slot);
  *slot = copy;
}

// The slot must hold null or a malloc block. Nulling it makes a second clear harmless.
void my_string_clear(const char **slot) {
  if (*slot != nullptr) {
    std::free(const_cast<char *>(*slot));
    *slot = nullptr;
  }
}

bool my_string_empty(const char text[]) { return text == nullptr || text[0] == '\0'; }

bool my_string_equal(const char a[], const char b[]) {
  for (;; a++, b++) {
    // The cast is needed because tolower is undefined for negative chars. A shorter string differs
    // at its NUL, so neither is read past its end.
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
    if (*a == '\0') return true;
  }
}

int64_t my_file_read_line(FILE *file, char text[], int size) {
  int64_t length = 0;
  for (;;) {
    const int c = std::getc(file);
    if (c == EOF) {
      if (std::ferror(file)) my_fatal("my_file_read_line(): getc(): %s\n", std::strerror(errno));
      // End of file after some bytes still returns them as a last line; -1 comes only when none
      // were read.
      if (length == 0) return -1;
      break;
    }
    if (c == '\n') break;
    // Bytes past the buffer are counted but not stored: with size 5, "abcdefgh" keeps "abcd" and
    // returns 8, so a result of size or more means truncation.
    if (length < size - 1) text[length] = char(c);
    length++;
  }
  text[length < size - 1 ? length : size - 1] = '\0';
  return length;
}

// Halves go up, not away from zero: -2.5 gives -2, where std::round gives -3.
int my_round(double x) { return static_cast<int>(std::floor(x + 0.5)); }

int64_t my_atoll(const char text[]) {
  // strtoll saturates out-of-range values and stops at the first non-digit.
  return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

// Seeded from the system's entropy source: engines started in the same second draw apart.
void my_random_init() {
  std::random_device entropy;
  std::srand(entropy());
}

int my_random(int n) {
  // The factor is 2^-31, so a rand() value of 2^30 with n = 7 gives 3.5, floored to 3; values up
  // to 2^31 - 1 stay below n.
  const double draw = static_cast<double>(std::rand()) * 4.656612873077393e-10 * n;
  return static_cast<int>(std::floor(draw));
}
