// Search records, the poll, the info output and the iterative-deepening driver.
#include "search/search.h"

#include "interface/uci.h"
#include "position/move.h"
#include "position/pv.h"
#include "position/value.h"
#include "search/trans.h"

search_input_t SearchInput;
search_info_t SearchInfo;
search_root_t SearchRoot;
search_current_t SearchCurrent;
search_best_t SearchBest[MultiPVMax];
search_stack_t SearchStack[SearchHeightMax];
search_report_t SearchReport[MultiPVMax];

static constexpr int FailLowMargin = 50;      // a drop this large against the last iteration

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
  search_current_t & c = SearchCurrent;
  c.elapsed = my_timer_elapsed_real(&c.timer);
  c.nodes_per_second = c.elapsed >= 1.0 ? double(c.nodes) / c.elapsed : 0.0;
  c.cpu_load = my_timer_cpu_usage(&c.timer);
}

void search_update_root() {
  search_update_current();
  if (SearchCurrent.elapsed < 1.0) return;
  char text[8];
  if (!move_to_string(SearchRoot.current_move, text, sizeof(text))) return;
  send("info currmove %s currmovenumber %d", text, SearchRoot.current_index + 1);
}

// Inserts the row of line `line`; rows stay sorted by descending value, equal values keep the
// earlier line first.
static void report_place_row(int line, const search_report_t & row) {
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

static const char * bound_text(int bound) {
  if (bound == BoundLower) return " lowerbound";
  if (bound == BoundUpper) return " upperbound";
  return "";
}

static void report_print_rows(int bound) {
  if (bound == 0) return;
  for (int i = 0; i <= SearchInput.multipv_last; i++) {
    const search_report_t & r = SearchReport[i];
    const bool mate = r.mate_moves != 0;
    send("info multipv %d depth %d seldepth %d score %s %d%s time %.0f nodes %lld pv %s", i + 1,
         r.depth, r.max_height, mate ? "mate" : "cp", mate ? r.mate_moves : r.value,
         bound_text(bound), r.time_ms, (long long)r.nodes, r.pv_text);
  }
}

void search_update_best() {
  search_update_current();
  const int line = SearchCurrent.multipv_index;
  const search_best_t & e = SearchBest[line];

  search_report_t row;
  row.mate_moves = value_to_mate(e.value);
  row.depth = e.depth;
  row.max_height = SearchCurrent.max_height;
  row.value = e.value;
  row.time_ms = SearchCurrent.elapsed * 1000.0;
  row.nodes = SearchCurrent.nodes;
  if (!pv_to_string(e.pv, row.pv_text, sizeof(row.pv_text))) row.pv_text[0] = '\0';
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

