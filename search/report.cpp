#include "search/report.h"

#include "position/pv.h"
#include "position/value.h"
#include "search/context.h"
#include "search/counters.h"
#include "search/trans.h"

static constexpr int FailLowMargin = 50;  // a drop this large against the last iteration

void search_report_clear(search_report_book_t *book) {
  book->rows[0] = search_report_t{};
  book->row_line[0] = 0;
  book->complete_count = 0;
  book->last_report_time = 0.0;
}

void search_update_current(search_context_t *ctx) {
  ctx->elapsed = my_timer_elapsed_real(&ctx->timer);
  ctx->nodes_per_second =
      ctx->elapsed > 0.0 ? double(search_counters_total(ctx).nodes) / ctx->elapsed : 0.0;
  ctx->cpu_load = my_timer_cpu_usage(&ctx->timer);
}

search_progress_t search_progress_of(const search_context_t *ctx) {
  const search_counters_t total = search_counters_total(ctx);
  search_progress_t p;
  p.elapsed = ctx->elapsed;
  p.nodes = total.nodes;
  p.nodes_per_second = ctx->nodes_per_second;
  p.cpu_load = ctx->cpu_load;
  p.hashfull = trans_hashfull(ctx->shared->table, total.trans_fresh);
  p.tb_hits = total.tb_hits;
  return p;
}

void search_update_root(search_context_t *ctx) {
  search_update_current(ctx);
  if (ctx->elapsed < 1.0) return;
  ctx->listener->on_current_move(ctx->root.current_move, ctx->root.current_index + 1);
}

// The report after line `line` has a new row: the lines 0 to `line` of the iteration under way
// sorted by descending value (equal values keep the earlier line first), then the lines of the
// last complete iteration whose first move none of them has, in their order. So every row is a
// distinct line, and the first row is always the best of the deepest lines searched.
static void report_place_row(search_report_book_t *book, int line, int multipv_last,
                             const search_report_t &row) {
  book->line_row[line] = row;
  int count = 0;
  for (int j = 0; j <= line; j++) {
    const search_report_t &r = book->line_row[j];
    int slot = count;
    while (slot > 0 && book->rows[slot - 1].value < r.value) {
      book->rows[slot] = book->rows[slot - 1];
      book->row_line[slot] = book->row_line[slot - 1];
      slot--;
    }
    book->rows[slot] = r;
    book->row_line[slot] = j;
    count++;
  }
  for (int i = 0; i < book->complete_count && count <= multipv_last; i++) {
    const search_report_t &r = book->complete_rows[i];
    bool searched_again = false;
    for (int j = 0; j <= line; j++) searched_again |= book->line_row[j].pv[0] == r.pv[0];
    if (searched_again) continue;
    book->rows[count] = r;
    book->row_line[count] = book->complete_line[i];
    count++;
  }
}

void search_report_keep_complete(search_context_t *ctx) {
  search_report_book_t &book = ctx->report;
  const int count = ctx->multipv_last + 1;
  for (int i = 0; i < count; i++) {
    book.complete_rows[i] = book.rows[i];
    book.complete_line[i] = book.row_line[i];
  }
  book.complete_count = count;
}

search_report_t search_report_row(const search_context_t *ctx, const search_best_t &line,
                                  int64_t nodes, int64_t tb_hits) {
  search_report_t row;
  // A root the tables call drawn shows their score, whatever the search makes of its lines.
  row.value = ctx->tb_root_drawn ? ctx->tb_root_value : line.value;
  row.mate_moves = value_to_mate(row.value);
  row.depth = line.depth;
  row.max_height = ctx->max_height;
  row.time_ms = ctx->elapsed * 1000.0;
  row.nodes = nodes;
  row.tb_hits = tb_hits;
  pv_copy(row.pv, line.pv);
  return row;
}

void search_update_best(search_context_t *ctx) {
  search_update_current(ctx);
  const int line = ctx->multipv_index;
  const search_best_t &e = ctx->best[line];
  const search_counters_t total = search_counters_total(ctx);
  report_place_row(&ctx->report, line, ctx->multipv_last,
                   search_report_row(ctx, e, total.nodes, total.tb_hits));

  // In the first iteration the lines are reported once, when all of them exist.
  if (e.bound != 0 && (e.depth >= 2 || (e.depth == 1 && line == ctx->multipv_last))) {
    ctx->listener->on_lines(ctx->report.rows, ctx->multipv_last + 1, e.bound);
    // A node limit passed while no line existed ends the search at the next node.
    if (!ctx->line_reported && ctx->limits.has_node_limit) ctx->poll_countdown = 1;
    ctx->line_reported = true;
  }

  if (e.depth >= 2) {
    search_root_t &root = ctx->root;
    if (e.value > root.previous_value - FailLowMargin) {
      root.fail_low_now = false;
    } else {
      // A drop: take more time to resolve it.
      root.fail_low_now = true;
      root.easy_move = false;
      root.stop_pending = false;
    }
  }
}

void search_result_of(const search_context_t *ctx, search_result_t *result) {
  // The move and line the last report shows first (with one line, line 0).
  result->best = ctx->best[ctx->report.row_line[0]];
  result->nodes = ctx->count.nodes;
  result->tb_hits = ctx->count.tb_hits;
  result->elapsed = ctx->elapsed;
  result->nodes_per_second = ctx->nodes_per_second;
  result->cpu_load = ctx->cpu_load;
}
