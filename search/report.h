// The main thread's report: the rows the listener is shown after every new line (MultiPV lines
// sorted by value, the last complete iteration's lines behind them), and the updates the root
// search sends it.
#pragma once

#include <cstdint>

#include "search/listener.h"
#include "search/types.h"

// The rows the main thread keeps between two of its reports.
struct search_report_book_t {
  search_report_t rows[MultiPVMax];           // as last shown
  int row_line[MultiPVMax];                   // the line each row shows
  search_report_t line_row[MultiPVMax];       // the latest row of each line
  search_report_t complete_rows[MultiPVMax];  // the report at the end of the last iteration
  int complete_line[MultiPVMax];
  int complete_count;       // rows in complete_rows; 0 before the first iteration ends
  double last_report_time;  // seconds, time of the last periodic report
};

// Empties the book for a new search.
void search_report_clear(search_report_book_t *book);
// The clock readings of ctx: elapsed time, speed and CPU load.
void search_update_current(search_context_t *ctx);
// The counters of the whole search as the listener is shown them.
search_progress_t search_progress_of(const search_context_t *ctx);
// A root move starts: reported once a second has passed.
void search_update_root(search_context_t *ctx);
// The line ctx->multipv_index has a new result in ctx->best: the report's rows and the
// stability state follow it.
void search_update_best(search_context_t *ctx);
// The iteration is complete: its report is the base of the next iteration's reports.
void search_report_keep_complete(search_context_t *ctx);
// The report row of a line as the main thread ctx would print it now, with the given node count.
search_report_t search_report_row(const search_context_t *ctx, const search_best_t &line,
                                  int64_t nodes, int64_t tb_hits);
// The result of the thread's search: the line the last report shows first, its counters.
void search_result_of(const search_context_t *ctx, search_result_t *result);
