// The bench command: a fixed set of positions, each searched to a fixed depth from an empty
// transposition table. The node total is a signature of the search: any change of search
// results changes it.
#pragma once

#include <cstdint>

constexpr int BenchDepthDefault = 10;
constexpr int BenchThreadsMax = 256;

struct bench_result_t {
  int64_t nodes;
  double seconds;
};

// Searches every bench position to depth with the given number of threads, printing one line per
// position and then the line "<nodes> nodes <nps> nps". The engine must be initialised.
// modern: Engine Mode "Modern" (else the classic search), with every other option as set.
// hce: in Modern, the hand-written evaluation whatever "Use NNUE" says.
bench_result_t bench_run(int depth, int threads = 1, bool modern = false, bool hce = false);
// The bench command line: "bench", "bench N" (depth N), "bench N T" (depth N, T threads) or
// "bench N T M" (M the engine mode, "classic" or "modern"; without it, Engine Mode as set).
void bench_command(const char line[]);
// The engine mode word of a bench line: true for "modern", false for "classic" (any case), the
// Engine Mode option's for anything else or none.
bool bench_mode_modern(const char *word);
// "modern-hce": Engine Mode "Modern" with the hand-written evaluation.
bool bench_mode_hce(const char *word);
