// Arbitrary go lines into search limits: the parameters are read without a fault, and the
// limits that come out are sound (times finite and not negative, a soft limit never past the
// hard one for a clock, a depth cap of at least -1, which "mate 0" gives and which, like 0, ends
// the search after its first iteration, a node limit of at least 0, root moves that are
// distinct legal moves) for either side to move.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/engine_driver.h"
#include "interface/go.h"
#include "interface/option.h"
#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/list.h"
#include "search/search.h"
#include "util/util.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_tables_init();
  return 0;
}

static bool time_is_sound(double seconds) { return std::isfinite(seconds) && seconds >= 0.0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the side to move and the options, the rest is the line after "go ".
  const uint8_t pick = data[0];
  const std::string line = "go " + std::string(reinterpret_cast<const char *>(data) + 1, size - 1);
  board_t board;
  board_from_fen(&board, (pick & 1) != 0 ? "4k3/8/8/8/8/8/8/4K3 b - - 0 1" : StartFen);
  option_values_t options;
  option_set(&options, "Ponder", (pick & 2) != 0 ? "true" : "false");
  option_set(&options, "Search Depth", (pick & 4) != 0 ? "7" : "0");
  option_set(&options, "Search Time", (pick & 8) != 0 ? "2" : "0");
  go_params_t params;
  try {
    go_read_params(line.c_str(), &params);
  } catch (const my_fatal_error_t &) {
    return 0;  // a parameter without its value
  }
  const search_limits_t in = go_limits(options, params, &board);
  if (in.has_depth_cap && in.depth_cap < -1) std::abort();
  if (in.has_node_limit && in.node_limit < 0) std::abort();
  // The root moves are distinct legal moves.
  list_t legal;
  gen_legal_moves(&legal, &board);
  for (int i = 0; i < in.root_move_count; i++) {
    if (i >= legal.count || !list_contain(&legal, in.root_moves[i])) std::abort();
    for (int j = 0; j < i; j++) {
      if (in.root_moves[j] == in.root_moves[i]) std::abort();
    }
  }
  if (in.has_time_budget) {
    if (!time_is_sound(in.soft_time_budget) || !time_is_sound(in.hard_time_budget)) std::abort();
    const bool fixed_time = params.movetime >= 0.0 || (pick & 8) != 0;
    if (!fixed_time && in.soft_time_budget > in.hard_time_budget) std::abort();
  }
  return 0;
}
