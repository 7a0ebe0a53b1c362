// Platform utilities: clocks, stopwatch, the fatal exit, checked allocation, owned strings,
// line reading, rounding, number parsing and the random draw. Every failing system call ends
// the process through my_fatal, naming the function and the call.
#pragma once

#include <cstdint>
#include <cstdio>

// Stopwatch measuring wall-clock and CPU seconds together.
struct my_timer_t {
  double real_mark;  // now_real at the last start; 0 when stopped
  double cpu_mark;   // now_cpu at the last start; 0 when stopped
  double real_sum;   // seconds of all finished runs
  double cpu_sum;
  bool is_running;
};

double now_cpu();   // user CPU seconds of the process
double now_real();  // wall-clock seconds on a steady clock, from an arbitrary origin

void my_timer_reset(my_timer_t *timer);
void my_timer_start(my_timer_t *timer);
// Starts the timer as if it had been started when now_real() read real_mark.
void my_timer_start_from(my_timer_t *timer, double real_mark);
void my_timer_stop(my_timer_t *timer);
double my_timer_elapsed_real(const my_timer_t *timer);
double my_timer_elapsed_cpu(const my_timer_t *timer);
double my_timer_cpu_usage(const my_timer_t *timer);  // 0 to 1

void util_init();

// Prints the formatted message to standard error (no newline added) and exits with status 1.
[[noreturn]] void my_fatal(const char format[], ...) __attribute__((format(printf, 1, 2)));

#ifdef SALVEX_FUZZ
// The fuzzing build throws this instead of ending the process, so that a fuzz target can go on
// with its next input after one that the engine refuses by exiting.
struct my_fatal_error_t {};
#endif

void *my_malloc(int size);
// A block of size bytes, or null when the system refuses it (never fatal), for allocations
// whose size the user chooses.
void *my_try_malloc(uint64_t size);
// The same for a large table read at random: where the system offers huge pages, the block is
// aligned to one and asks for them, which spares the processor most address translations.
void *my_try_malloc_table(uint64_t size);
void my_free(void *memory);
// Bytes of physical memory of the machine.
uint64_t my_memory_size();

char *my_strdup(const char text[]);
// The slot owns its text: set frees the old text and stores a fresh copy, clear frees it.
void my_string_set(const char **slot, const char text[]);
void my_string_clear(const char **slot);
bool my_string_empty(const char text[]);
bool my_string_equal(const char a[], const char b[]);  // case-insensitive

// Reads one whole line, up to and without its newline: returns the number of bytes it holds (NUL
// bytes counted) and keeps the first size - 1 of them in text, NUL-terminated; -1 at the end of
// the file.
int64_t my_file_read_line(FILE *file, char text[], int size);

int my_round(double x);
// The signed decimal number at the start of text (leading blanks skipped), saturated to the
// 64-bit range; 0 when text does not start with a number.
int64_t my_atoll(const char text[]);

void my_random_init();
int my_random(int n);  // 0 .. n - 1
