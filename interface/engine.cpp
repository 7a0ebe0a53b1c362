#include "interface/engine.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "interface/book.h"
#include "interface/go.h"
#include "interface/info.h"
#include "interface/option.h"
#include "interface/output.h"
#include "interface/settings.h"
#include "interface/startup.h"
#include "movegen/move_legal.h"
#include "position/fen.h"
#include "position/move.h"
#include "search/threads.h"
#include "tablebase/tablebase.h"
#include "util/util.h"

namespace {

constexpr int ThreadsMax = 256;

// Everything of the engine that lives from one command to the next. Never destroyed: the process
// may end while the search thread is parked.
struct engine_t {
  board_t game_board;
  trans table;
  search_shared_t shared;
  search_threads_t *threads = nullptr;
  info_listener_t info;
  bool init_done = false;

  // The protocol state, shared by the command loop and the search thread.
  std::mutex mutex;
  bool search_running = false;
  bool hold_bestmove = false;     // the running search's best move waits for stop or ponderhit
  bool bestmove_pending = false;  // a finished search's best move waits for stop or ponderhit
  search_result_t result;         // of the last search
};

engine_t *Engine = nullptr;

// Runs on the search thread when the search is over: the best move is printed now, or held
// back until stop or ponderhit, or (when quitting) never.
void search_finished(const search_result_t &result) {
  bool report;
  {
    std::lock_guard<std::mutex> lock(Engine->mutex);
    Engine->result = result;
    Engine->search_running = false;
    Engine->bestmove_pending = Engine->hold_bestmove;
    report = !Engine->bestmove_pending && !Engine->shared.quit.load();
  }
  if (report) info_report_best_move(result, &Engine->table);
}

// A best move held back: printed now, once.
void report_pending_bestmove_locked() {
  Engine->bestmove_pending = false;
  info_report_best_move(Engine->result, &Engine->table);
}

// Opening book: a book move becomes the whole result (value 1, exact, depth 1, a one-move line)
// and no search runs.
bool book_result(search_result_t *result) {
  my_timer_t timer;
  my_timer_reset(&timer);
  my_timer_start(&timer);
  const int move = book_move(&Engine->game_board);
  if (move == NoMove) return false;
  search_best_t &best = result->best;
  best.move = move;
  best.value = 1;
  best.bound = BoundExact;
  best.depth = 1;
  best.pv[0] = uint16_t(move);
  best.pv[1] = NoMove;
  result->nodes = 0;
  result->tb_hits = 0;
  result->elapsed = my_timer_elapsed_real(&timer);
  result->nodes_per_second = 0.0;
  result->cpu_load = my_timer_cpu_usage(&timer);
  return true;
}

// The search threads follow "Threads" (held to 1..256) at the start of every search; bench
// asks for its own number.
void engine_apply_threads(int count) {
  count = std::clamp(count, 1, ThreadsMax);
  if (count != threads_count(Engine->threads)) threads_resize(Engine->threads, count);
}

}  // namespace

void engine_init() {
  Engine = new engine_t;
  board_from_fen(&Engine->game_board, StartFen);
  trans_init(&Engine->table);
  Engine->shared.table = &Engine->table;
  Engine->threads = threads_create(1);
}

board_t *engine_board() { return &Engine->game_board; }

trans *engine_table() { return &Engine->table; }

void engine_ensure_initialised() {
  if (Engine->init_done) return;
  Engine->init_done = true;
  // In this order: the opening book (when "OwnBook" is set), the transposition table (sized by
  // "Hash"), then the evaluation's tables and weights.
  if (option_bool(OptionOwnBook)) book_open(option_text(OptionBookFile));
  trans_alloc(&Engine->table, option_int(OptionHash));
  startup_eval_init();
}

bool engine_initialised() { return Engine->init_done; }

bool engine_busy() {
  std::lock_guard<std::mutex> lock(Engine->mutex);
  return Engine->search_running || Engine->bestmove_pending;
}

void engine_go(const char *line) {
  go_params_t params;
  go_read_params(line, &params);
  const search_limits_t limits = go_limits(params, Engine->game_board.side_to_move);
  const bool until_stop = go_until_stop(params);
  const search_settings_t settings = settings_search();

  search_result_t book;
  if (option_bool(OptionOwnBook) && !until_stop && book_result(&book)) {
    info_report_best_move(book, &Engine->table);
    return;
  }

  {
    std::lock_guard<std::mutex> lock(Engine->mutex);
    Engine->search_running = true;
    Engine->hold_bestmove = until_stop;
    Engine->bestmove_pending = false;
  }
  search_shared_t &shared = Engine->shared;
  shared.stop = false;
  shared.quit = false;
  shared.until_stop = until_stop;
  engine_apply_threads(option_int(OptionThreads));
  // The game board stays as it is while the search runs: "position" waits for the search.
  threads_start(Engine->threads, [limits, settings] {
    search_result_t result;
    threads_search(Engine->threads, &Engine->game_board, limits, settings, &Engine->shared,
                   &Engine->info, &result);
    search_finished(result);
  });
}

void engine_stop() {
  std::unique_lock<std::mutex> lock(Engine->mutex);
  if (Engine->search_running) {
    Engine->shared.stop = true;
    Engine->hold_bestmove = false;
    lock.unlock();
    // Commands after a stop wait for the search's best move.
    threads_wait(Engine->threads);
  } else if (Engine->bestmove_pending) {
    report_pending_bestmove_locked();
  }
}

void engine_ponderhit() {
  std::lock_guard<std::mutex> lock(Engine->mutex);
  if (Engine->search_running) {
    Engine->shared.until_stop = false;
    Engine->hold_bestmove = false;
  } else if (Engine->bestmove_pending) {
    report_pending_bestmove_locked();
  }
}

void engine_wait_search() { threads_wait(Engine->threads); }

void engine_quit() {
  Engine->shared.quit = true;
  Engine->shared.stop = true;
  threads_wait(Engine->threads);
  std::exit(0);
}

void engine_end_of_input() {
  std::unique_lock<std::mutex> lock(Engine->mutex);
  if (Engine->search_running) {
    if (Engine->shared.until_stop) Engine->shared.stop = true;
    Engine->hold_bestmove = false;
    lock.unlock();
    threads_wait(Engine->threads);
  } else if (Engine->bestmove_pending) {
    report_pending_bestmove_locked();
    lock.unlock();
  }
  std::exit(0);
}

void engine_new_game() {
  if (!Engine->init_done) return;
  trans_clear(&Engine->table);
}

void engine_resize_table() {
  trans_free(&Engine->table);
  trans_alloc(&Engine->table, option_int(OptionHash));
}

void engine_load_tablebases() {
  const char *path = option_text(OptionSyzygyPath);
  if (my_string_equal(path, "<empty>")) path = "";
  const tablebase_load_t load = tablebase_init(path);
  if (!load.error.empty()) {
    send("info string %s; playing without endgame tables", load.error.c_str());
  } else if (load.largest > 0) {
    send("info string Syzygy tables loaded from %s, up to %d men", path, load.largest);
  }
}

void engine_search(const board_t *position, const search_limits_t &limits,
                   const search_settings_t &settings, int threads, search_listener_t *listener,
                   search_result_t *result) {
  search_shared_t &shared = Engine->shared;
  shared.stop = false;
  shared.quit = false;
  shared.until_stop = false;
  engine_apply_threads(threads);
  threads_start(Engine->threads, [=] {
    threads_search(Engine->threads, position, limits, settings, &Engine->shared, listener, result);
  });
  threads_wait(Engine->threads);
}
