// The records of a search and its constants: the limits of one go, what the threads of a search
// share, a principal-variation line, the counters and the result. Below every search file.
#pragma once

#include <atomic>
#include <cstdint>

#include "position/list.h"

struct trans_t;
struct eval_params_t;     // eval/eval_params.h: what the evaluation derives from its settings
struct search_context_t;  // search/context.h: all a search thread owns

// Kinds of a value: the true score is at most (upper), at least (lower) or exactly the value.
constexpr int BoundUpper = 1;
constexpr int BoundLower = 2;
constexpr int BoundExact = 3;

constexpr int MultiPVMax = 10;            // principal-variation lines a search can hold
constexpr int SearchHeightMax = 256;      // heights 0 to 255
constexpr int SearchDepthMax = 63;        // deepest iteration
constexpr int SearchPollInterval = 4096;  // nodes between two polls of the main thread
constexpr int HelperPollInterval = 1024;  // nodes between two polls of a helper thread

// The limits of one go, apart from the ponder/infinite flag, which is shared (ponderhit clears it
// while the search runs). Times are seconds since the search start. The node limit is a hard
// limit like the hard time budget: the poll falls on it exactly (with one thread; with more, the
// threads share the count and stop within a few nodes each of it), and the search stops there
// once a line with a score has been reported.
struct search_limits_t {
  bool has_depth_cap;
  int depth_cap;  // the last iteration depth to complete
  bool has_time_budget;
  double soft_time_budget;  // stop at or after this when the result is stable
  double hard_time_budget;  // stop when this much time has passed
  bool has_node_limit;
  int64_t node_limit;  // stop once this many nodes are searched, >= 0
  // The node limit waits for the end of the first iteration: every root move is searched once
  // and every line of it found, however small the limit.
  bool node_limit_spares_first;
  // now_real() when the go command arrived, so that the clock counts what came before the search
  // started (a book or network loaded, the table allocated, threads woken); 0: the search start.
  double clock_start;
  int root_move_count;  // the root moves searched are root_moves[0 .. count - 1]; 0: all
  uint16_t root_moves[ListCapacity];
};

// The root as the endgame tables rank it, for one search: set before any thread starts, read by
// all of them. When ranked, the root moves searched are the moves that keep the tables' best
// result, and the search itself probes no further.
struct search_tb_root_t {
  bool ranked = false;
  int wdl = 0;    // the best result (tablebase_wdl_t), with the fifty-move rule as set
  int count = 0;  // moves kept
  uint16_t moves[ListCapacity];  // the shortest win first, or the longest loss first
  int16_t dtz[ListCapacity];     // each move's signed distance to zero (> 0: a win)
  int64_t hits = 0;              // table probes made to rank the root
};

// The root of one search as search_start prepares it, once, before any thread starts: the legal
// moves the search may play (searchmoves and the tables applied), in generation order. Every
// thread copies them and orders its own copy.
struct search_root_moves_t {
  list_t moves;
  bool forced = false;  // the position has a single legal move
};

// A thread's counters.
struct search_counters_t {
  int64_t nodes = 0;
  int64_t trans_fresh = 0;  // table entries this search stamped first
  int64_t tb_hits = 0;      // endgame-table probes that found the position
};

// A thread's counters as of its last poll, for the main thread's totals.
struct search_published_t {
  std::atomic<int64_t> nodes{0};
  std::atomic<int64_t> trans_fresh{0};
  std::atomic<int64_t> tb_hits{0};
};

// What every thread of one search shares with the others and with the command loop. The flags
// are set while the search runs and read at every poll.
struct search_shared_t {
  trans_t *table = nullptr;
  // The evaluation's parameters, built and owned by the engine (or a test or tool); every
  // thread evaluates with them and searches boards that carry their piece-square table.
  const eval_params_t *eval_params = nullptr;
  std::atomic<bool> stop{false};          // end as soon as the first iteration is complete
  std::atomic<bool> quit{false};          // end at the next poll, whatever the iteration
  std::atomic<bool> until_stop{false};    // go ponder / infinite: no limit ends the search
  std::atomic<bool> helpers_stop{false};  // the main thread is done: helpers end now
  // A node limit over several threads (0: none, or one thread): every thread adds its nodes to
  // node_spent at its polls, which come closer as the sum nears the limit.
  int64_t node_budget = 0;
  std::atomic<int64_t> node_spent{0};
  // How late the main thread of the last searches with helpers stopped after its hard time
  // limit (seconds, the largest of the last few): the next such search stops that much sooner.
  // Read and written by the main search thread only, between searches.
  double stop_lateness[4] = {};
  // The contexts of all threads of this search, the main thread's first (for the node totals).
  search_context_t *const *contexts = nullptr;
  int thread_count = 1;
  search_root_moves_t root;  // set by search_start
  search_tb_root_t tb_root;  // set by search_start
  // Null unless the search runs on the command loop's own thread (a build without threads,
  // threads_parallel() false): then the main thread's poll calls it, so that the command lines
  // that come during the search (stop, ponderhit, isready, quit) are heard.
  void (*hear_input)() = nullptr;
};

// One principal-variation line.
struct search_best_t {
  int move;
  int value;
  int bound;  // BoundUpper, BoundLower, BoundExact, 0 when cleared
  int depth;
  uint16_t pv[SearchHeightMax];  // starts with move, NoMove-terminated
};

struct search_result_t {
  // The line of the report's first row at the end (with MultiPV 1, line 0); NoMove when the
  // position has no legal move.
  search_best_t best;
  int64_t nodes;
  int64_t tb_hits;          // positions found in the endgame tables
  double elapsed;           // seconds
  double nodes_per_second;  // 0 when no time has passed
  double cpu_load;          // process CPU time / wall time, 0 to 1
};
