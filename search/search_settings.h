// The search's settings: what the engine options say about lines, draws, pruning and
// reductions, bounded to the values the search can take. Built by the interface at every go.
#pragma once

// How a pruning step with three settings applies.
enum class prune_mode_t {
  always,     // wherever the step is allowed
  selective,  // null move: deep nodes only when the evaluation reaches beta; verification: in
              // endgames only
  never,
};

struct search_settings_t {
  int multipv;   // lines to search, 1 to MultiPVMax
  int contempt;  // the score of a draw, -1000 to 1000
  prune_mode_t null_move;
  int null_move_reduction;  // 0 to SearchDepthMax + 1
  prune_mode_t verification;
  int verification_reduction;  // 0 to SearchDepthMax + 1
  bool history_pruning;
  int history_threshold;  // percent of successes below which a quiet move is reduced, +-1000
  bool history_research_on_beta;
  bool rebel_reductions;
  bool futility_pruning;
  bool quick_futility_eval;
  int futility_margin;           // +-30000
  int extended_futility_margin;  // +-30000
  bool delta_pruning;
  int delta_margin;    // +-30000
  int qs_check_plies;  // quiescence plies with quiet checks, 0 to 5
  // Endgame tables (used only while tables are loaded).
  int tb_probe_depth;    // probes at nodes of at least this depth, 1 to 100
  int tb_probe_limit;    // probes of positions of at most this many men, 0 to 7
  bool tb_50_move_rule;  // a win or loss that the fifty-move rule turns into a draw is a draw
  // Engine Mode "Modern": the search of search/modern.cpp in place of the classic one.
  bool modern;
  // With modern: the static evaluation is the learned one when a network is loaded (else, and
  // in the classic search, the hand-written one).
  bool nnue;
};
