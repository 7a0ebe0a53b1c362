// The bench command: a fixed set of positions, each searched to a fixed depth from an empty
// transposition table. The node total is a signature of the search: any change of search
// results changes it.
#pragma once

#include <cstdint>

constexpr int BenchDepthDefault = 10;

struct bench_result_t {
  int64_t nodes;
  double seconds;
};

// Searches every bench position to depth, printing one line per position and then the line
// "<nodes> nodes <nps> nps". The engine must be initialised.
bench_result_t bench_run(int depth);
// The bench command line: "bench" or "bench N" (depth N).
void bench_command(const char line[]);
