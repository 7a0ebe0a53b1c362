// The protocol's info lines: the listener that prints a running search's progress, and the
// final report of a search with its best move.
#pragma once

#include "search/listener.h"
#include "search/search.h"

// Prints every event of the search it listens to as the protocol's info lines. Moves are written
// for the root position given (in Chess960 mode castling is the king taking its rook).
class info_listener_t : public search_listener_t {
 public:
  void set_root(const board_t *root, bool chess960) {
    root_ = root;
    chess960_ = chess960;
  }
  // UCI_ShowWDL: " wdl W D L" after the score of every line.
  void set_show_wdl(bool show) { show_wdl_ = show; }
  void on_iteration_start(int depth) override;
  void on_lines(const search_report_t rows[], int count, int bound) override;
  void on_iteration_end(int depth, int max_height, const search_progress_t &progress) override;
  void on_current_move(int move, int number) override;
  void on_progress(const search_progress_t &progress) override;

 private:
  const board_t *root_ = nullptr;
  bool chess960_ = false;
  bool show_wdl_ = false;
};

// The final info lines (time, nodes, speed, load, then the table's fill) and the bestmove line
// of a search result, its moves written for the root position. It reads only the result, the
// table and the root, so it can run long after the search (on stop or ponderhit).
void info_report_best_move(const search_result_t &result, const trans_t *table, const board_t *root,
                           bool chess960);
