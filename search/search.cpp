// Search records, the poll, the info output and the iterative-deepening driver.
#include "search/search.h"

#include <algorithm>

#include "interface/book.h"
#include "interface/option.h"
#include "interface/uci.h"
#include "movegen/move_legal.h"
#include "position/castle.h"
#include "position/move.h"
#include "position/pv.h"
#include "position/value.h"
#include "search/search_full.h"
#include "search/sort.h"
#include "search/trans.h"

search_input_t SearchInput;
search_info_t SearchInfo;
search_root_t SearchRoot;
search_current_t SearchCurrent;
search_best_t SearchBest[MultiPVMax];
search_stack_t SearchStack[SearchHeightMax];
search_report_t SearchReport[MultiPVMax];

static constexpr int FailLowMargin = 50;      // a drop this large against the last iteration
static constexpr int EasyMoveMargin = 150;    // first-iteration lead of an easy move
static constexpr int ForcedMoveDepth = 4;     // a single legal move is still searched this deep
static constexpr double EasyMoveShare = 0.2;  // of the soft budget, enough for an easy move

void search_clear() {
  SearchInput.until_stop = false;
  SearchInput.has_depth_cap = false;
  SearchInput.depth_cap = 0;
  SearchInput.has_time_budget = false;
  SearchInput.soft_time_budget = 0.0;
  SearchInput.hard_time_budget = 0.0;

  SearchInfo.abort_allowed = false;
  SearchInfo.stop_requested = false;
  SearchInfo.poll_countdown = SearchPollInterval;
  SearchInfo.poll_interval = SearchPollInterval;
  SearchInfo.last_report_time = 0.0;

  SearchBest[0].move = NoMove;
  SearchBest[0].value = 0;
  SearchBest[0].bound = 0;
  SearchBest[0].depth = 0;
  SearchBest[0].pv[0] = NoMove;

  SearchRoot.iteration_depth = 0;
  SearchRoot.current_move = 0;
  SearchRoot.current_index = 0;
  SearchRoot.move_total = 0;
  SearchRoot.previous_value = 0;
  SearchRoot.fail_low_now = false;
  SearchRoot.fail_low_before = false;
  SearchRoot.best_changed = false;
  SearchRoot.easy_move = false;
  SearchRoot.stop_pending = false;

  SearchCurrent.max_height = 0;
  SearchCurrent.nodes = 0;
  SearchCurrent.elapsed = 0.0;
  SearchCurrent.nodes_per_second = 0.0;
  SearchCurrent.cpu_load = 0.0;
}

bool depth_is_ok(int depth) { return depth >= -127 && depth <= SearchDepthMax; }

bool height_is_ok(int height) { return height >= 0 && height < SearchHeightMax; }

void search_update_current() {
  search_current_t &c = SearchCurrent;
  c.elapsed = my_timer_elapsed_real(&c.timer);
  c.nodes_per_second = c.elapsed >= 1.0 ? double(c.nodes) / c.elapsed : 0.0;
  c.cpu_load = my_timer_cpu_usage(&c.timer);
}

static void send_periodic_info() {
  const search_current_t &c = SearchCurrent;
  send("info time %.0f nodes %lld nps %.0f cpuload %.0f", c.elapsed * 1000.0, (long long)c.nodes,
       c.nodes_per_second, c.cpu_load * 1000.0);
  trans_stats(&Trans);
}

static bool time_limit_reached() {
  const search_input_t &in = SearchInput;
  const search_root_t &root = SearchRoot;
  const double elapsed = SearchCurrent.elapsed;
  if (elapsed >= in.hard_time_budget) return true;
  // The soft limit only ends an iteration that is still on its first move and stable.
  return elapsed >= in.soft_time_budget && !root.fail_low_now && !root.fail_low_before &&
         root.current_index == 0;
}

void search_check() {
  search_update_current();
  if (SearchCurrent.elapsed >= SearchInfo.last_report_time + 1.0) {
    SearchInfo.last_report_time = SearchCurrent.elapsed;
    send_periodic_info();
  }

  event();

  if (SearchInput.has_depth_cap && SearchRoot.iteration_depth > SearchInput.depth_cap) {
    SearchRoot.stop_pending = true;
  }
  if (SearchInput.has_time_budget && time_limit_reached()) SearchRoot.stop_pending = true;

  if (SearchInfo.abort_allowed &&
      (SearchInfo.stop_requested || (SearchRoot.stop_pending && !SearchInput.until_stop))) {
    throw search_abort_t{};
  }
}

void search_update_root() {
  search_update_current();
  if (SearchCurrent.elapsed < 1.0) return;
  char text[8];
  if (!move_to_uci(SearchRoot.current_move, &SearchInput.game_board, SearchInput.chess960, text,
                   sizeof(text)))
    return;
  send("info currmove %s currmovenumber %d", text, SearchRoot.current_index + 1);
}

// Inserts the row of line `line`; rows stay sorted by descending value, equal values keep the
// earlier line first.
static void report_place_row(int line, const search_report_t &row) {
  int slot = line;
  if (line > 0) {
    for (int j = 0; j < line; j++) {
      if (SearchReport[j].value < row.value) {
        slot = j;
        break;
      }
    }
    for (int k = line; k > slot; k--) SearchReport[k] = SearchReport[k - 1];
  }
  SearchReport[slot] = row;
}

static const char *bound_text(int bound) {
  if (bound == BoundLower) return " lowerbound";
  if (bound == BoundUpper) return " upperbound";
  return "";
}

static void report_print_rows(int bound) {
  if (bound == 0) return;
  for (int i = 0; i <= SearchInput.multipv_last; i++) {
    const search_report_t &r = SearchReport[i];
    const bool mate = r.mate_moves != 0;
    send("info multipv %d depth %d seldepth %d score %s %d%s time %.0f nodes %lld pv %s", i + 1,
         r.depth, r.max_height, mate ? "mate" : "cp", mate ? r.mate_moves : r.value,
         bound_text(bound), r.time_ms, (long long)r.nodes, r.pv_text);
  }
}

void search_update_best() {
  search_update_current();
  const int line = SearchCurrent.multipv_index;
  const search_best_t &e = SearchBest[line];

  search_report_t row;
  row.mate_moves = value_to_mate(e.value);
  row.depth = e.depth;
  row.max_height = SearchCurrent.max_height;
  row.value = e.value;
  row.time_ms = SearchCurrent.elapsed * 1000.0;
  row.nodes = SearchCurrent.nodes;
  if (!pv_to_uci(e.pv, &SearchInput.game_board, SearchInput.chess960, row.pv_text,
                 sizeof(row.pv_text)))
    row.pv_text[0] = '\0';
  report_place_row(line, row);

  // In the first iteration the lines are printed once, when all of them exist.
  if (e.depth >= 2 || (e.depth == 1 && line == SearchInput.multipv_last)) {
    report_print_rows(e.bound);
  }

  if (e.depth >= 2) {
    if (e.value > SearchRoot.previous_value - FailLowMargin) {
      SearchRoot.fail_low_now = false;
    } else {
      // A drop: take more time to resolve it.
      SearchRoot.fail_low_now = true;
      SearchRoot.easy_move = false;
      SearchRoot.stop_pending = false;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The iterative-deepening driver

static int multipv_option() { return std::clamp(option_get_int("MultiPV"), 1, MultiPVMax); }

static void prepare_search() {
  search_current_t &c = SearchCurrent;
  const board_t &game = SearchInput.game_board;
  list_copy(&SearchRoot.root_list, &SearchInput.root_moves);
  board_copy(&c.work_board, &game);
  trans_inc_date(&Trans);
  sort_init();
  search_full_init(&SearchRoot.root_list, &c.work_board);
  trans_endgame = game.piece_count[WhiteSide] <= 2 && game.piece_count[BlackSide] <= 2;
}

// The stop rules after a completed root search; true when the search should end now.
static bool iteration_ends_search(int depth) {
  search_root_t &root = SearchRoot;
  const search_input_t &in = SearchInput;
  const list_t &list = root.root_list;
  const bool last_line = SearchCurrent.multipv_index >= in.multipv_last;

  if (depth == 1 && list.count >= 2 && list.scores[0] >= list.scores[1] + EasyMoveMargin) {
    root.easy_move = true;
  }
  if (depth >= 2) {
    root.fail_low_before = root.fail_low_now;
    root.fail_low_now = false;
  }
  root.previous_value = SearchBest[SearchCurrent.multipv_index].value;

  if (in.has_depth_cap && last_line && depth >= in.depth_cap) root.stop_pending = true;
  if (in.has_time_budget) {
    const double elapsed = SearchCurrent.elapsed;
    // Another iteration would not fit, or the move is obvious.
    if (elapsed * 2.0 >= in.soft_time_budget && !root.fail_low_before) root.stop_pending = true;
    if (elapsed >= EasyMoveShare * in.soft_time_budget && root.easy_move) {
      root.stop_pending = true;
    }
  }
  return SearchInfo.stop_requested || (root.stop_pending && !in.until_stop);
}

static void search_root_line(int depth) {
  search_current_t &c = SearchCurrent;
  if (c.multipv_index == 0) send("info depth %d", depth);
  c.extension_height_limit = 10 * depth;
  SearchRoot.fail_low_now = false;
  SearchRoot.best_changed = false;
  board_copy(&c.work_board, &SearchInput.game_board);
  search_full_root(&SearchRoot.root_list, &c.work_board, depth, depth == 1 ? 1 : 0);
  search_update_current();
  if (c.multipv_index == SearchInput.multipv_last) {
    send("info depth %d seldepth %d time %.0f nodes %lld nps %.0f", depth, c.max_height,
         c.elapsed * 1000.0, (long long)c.nodes, c.nodes_per_second);
  }
  SearchInfo.abort_allowed = true;
}

static void iterate() {
  for (int depth = 1; depth <= SearchDepthMax; depth++) {
    for (int line = 0; line <= SearchInput.multipv_last; line++) {
      SearchCurrent.multipv_index = line;
      search_root_line(depth);
      if (iteration_ends_search(depth)) return;
    }
  }
}

// Opening book: a book move becomes the whole result (value 1, exact, depth 1, a one-move
// line) and no search runs.
static bool search_book_move() {
  const int move = book_move(&SearchInput.game_board);
  if (move == NoMove) return false;
  search_best_t &best = SearchBest[0];
  best.move = move;
  best.value = 1;
  best.bound = BoundExact;
  best.depth = 1;
  best.pv[0] = uint16_t(move);
  best.pv[1] = NoMove;
  return true;
}

void search() {
  search_current_t &c = SearchCurrent;
  // A fresh clock for every search, book moves included, so the report never shows the
  // previous search's time.
  my_timer_reset(&c.timer);
  my_timer_start(&c.timer);

  SearchReport[0] = search_report_t{};
  SearchInput.multipv_last = multipv_option() - 1;
  SearchInput.chess960 = option_get_bool("UCI_Chess960");
  c.multipv_index = 0;

  // The book knows no position whose castling only Chess960 allows.
  if (option_get_bool("OwnBook") && !SearchInput.until_stop &&
      !board_is_chess960(&SearchInput.game_board) && search_book_move())
    return;

  list_t &moves = SearchInput.root_moves;
  gen_legal_moves(&moves, &SearchInput.game_board);
  // Without a legal move there is no line to search; SearchBest[0] keeps NoMove.
  if (moves.count == 0) return;
  SearchInput.multipv_last = std::min(SearchInput.multipv_last, moves.count - 1);
  if (moves.count == 1) {
    SearchInput.has_depth_cap = true;
    SearchInput.depth_cap = ForcedMoveDepth;
  }

  try {
    prepare_search();
    iterate();
  } catch (const search_abort_t &) {
    // The last line written into SearchBest is complete and is the result.
  }
  search_update_current();
}
