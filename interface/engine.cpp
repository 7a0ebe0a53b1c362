#include "interface/engine.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "eval/eval_params.h"
#include "interface/book.h"
#include "interface/engine_settings.h"
#include "interface/go.h"
#include "interface/info.h"
#include "interface/option.h"
#include "interface/output.h"
#include "interface/startup.h"
#include "interface/strength.h"
#include "movegen/perft.h"
#include "nnue/network.h"
#include "position/castle.h"
#include "position/fen.h"
#include "position/move.h"
#include "search/threads.h"
#include "tablebase/tablebase.h"
#include "util/util.h"

namespace {

constexpr double QuitWait = 0.05;  // seconds quit gives a running search to end

// Everything of the engine that lives from one command to the next. Never destroyed: the process
// may end while the search thread is parked.
struct engine_t {
  board_t game_board;
  board_t perft_board;      // the copy of the game board a perft counts on
  option_values_t options;  // every option at its default until "setoption" changes it
  trans_t table;
  eval_params_t eval_params;  // built from the options by engine_ensure_initialised
  search_shared_t shared;
  search_threads_t *threads = nullptr;
  info_listener_t info;
  bool chess960 = false;  // UCI_Chess960 as it stood at the last go: how its moves are written
  strength_listener_t strength_info;  // the listener of a limited search
  uint64_t random_state = 0;          // the draws of limited strength
  bool init_done = false;
  // The opening book, and the options it was opened for (OwnBook, BookFile): a change opens
  // or closes it at the next isready or go.
  book_t book;
  bool book_synced = false;
  bool book_on = false;
  std::string book_file;
  // The network, and the EvalFile it was loaded for: a change loads it at the next isready or go.
  bool network_synced = false;
  std::string network_file;
  bool threads_short_told = false;  // that the build searches with fewer threads than asked

  // The protocol state, shared by the command loop and the search thread.
  std::mutex mutex;
  bool search_running = false;
  bool hold_bestmove = false;     // the running search's best move waits for stop or ponderhit
  bool bestmove_pending = false;  // a finished search's best move waits for stop or ponderhit
  // The search has answered and its helper threads are stopping: the next command waits.
  bool finishing = false;
  std::condition_variable finished;
  search_result_t result;  // of the last search
};

engine_t *Engine = nullptr;

// Runs on the search thread when the search is over: the best move is printed now, or held
// back until stop or ponderhit, or (when quitting) never. The search counts as running until
// its best move is out: the report reads the game board and the table, which a command read
// after the go may change only once the engine is idle, and the flip to idle happens under the
// same lock as the busy test of the command loop. Then the helper threads, which may still be
// stopping, are waited for; a command meanwhile waits for them in engine_busy. It is the job's
// last step.
void search_finished(const search_result_t &result) {
  {
    std::lock_guard<std::mutex> lock(Engine->mutex);
    Engine->result = result;
    Engine->bestmove_pending = Engine->hold_bestmove;
    if (!Engine->bestmove_pending && !Engine->shared.quit.load())
      info_report_best_move(result, &Engine->table, &Engine->game_board, Engine->chess960);
    Engine->search_running = false;
    Engine->finishing = true;
  }
  threads_finish(Engine->threads, &Engine->shared);
  {
    std::lock_guard<std::mutex> lock(Engine->mutex);
    Engine->finishing = false;
  }
  Engine->finished.notify_all();
}

// A best move held back: printed now, once.
void report_pending_bestmove_locked() {
  Engine->bestmove_pending = false;
  info_report_best_move(Engine->result, &Engine->table, &Engine->game_board, Engine->chess960);
}

// A limited search that ended before its share of the clock waits for it, as a player would
// think, unless told to stop (which, without search threads, it hears from here).
void think_until(double seconds, const my_timer_t *timer) {
  while (!Engine->shared.stop.load() && my_timer_elapsed_real(timer) < seconds) {
    if (Engine->shared.hear_input != nullptr) Engine->shared.hear_input();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Opening book: a book move becomes the whole result (value 1, exact, depth 1, a one-move line)
// and no search runs.
bool book_result(search_result_t *result) {
  my_timer_t timer;
  my_timer_reset(&timer);
  my_timer_start(&timer);
  const int move = book_move(&Engine->book, &Engine->game_board);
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

// The search threads follow "Threads" at the start of every search; bench asks for its own
// number. Either is held to the option's range. A build without threads searches with one and
// says so, once.
void engine_apply_threads(int count) {
  count =
      std::clamp(count, OptionTable[OptionThreads].held_min, OptionTable[OptionThreads].held_max);
  if (count != threads_count(Engine->threads)) threads_resize(Engine->threads, count);
  const int running = threads_count(Engine->threads);
  if (running < count && !Engine->threads_short_told) {
    Engine->threads_short_told = true;
    send("info string Threads %d: this build has no threads, it searches with %d", count, running);
  }
}

// Megabytes of the table t.
uint64_t table_megabytes(const trans_t *t) {
  return (t->entry_count - (TransClusterSize - 1)) * sizeof(trans_slot_t) >> 20;
}

// The first table: the size of "Hash", else the largest of 16, 8 and 4 MB that can be had.
void allocate_first_table() {
  const int wanted = option_spin(Engine->options, OptionHash);
  if (trans_alloc(&Engine->table, wanted)) return;
  for (int megabytes = 16; megabytes >= 4; megabytes /= 2) {
    if (!trans_alloc(&Engine->table, megabytes)) continue;
    send("info string Hash %llu MB cannot be allocated; the table has %d MB",
         (unsigned long long)(trans_size_bytes(wanted) >> 20), megabytes);
    return;
  }
  my_fatal("engine_ensure_initialised(): no memory for a 4 MB hash table\n");
}

}  // namespace

void engine_init() {
  Engine = new engine_t;
  board_from_fen(&Engine->game_board, StartFen);
  trans_init(&Engine->table);
  Engine->shared.table = &Engine->table;
  Engine->threads = threads_create(1);
  std::random_device entropy;
  Engine->random_state = uint64_t(entropy()) << 32 ^ entropy();
}

board_t *engine_board() { return &Engine->game_board; }

option_values_t *engine_options() { return &Engine->options; }

trans_t *engine_table() { return &Engine->table; }

const eval_params_t *engine_eval_params() { return &Engine->eval_params; }

void engine_board_attach() { board_set_pst(&Engine->game_board, &Engine->eval_params.pst); }

void engine_ensure_initialised() {
  if (Engine->init_done) return;
  Engine->init_done = true;
  // In this order: the opening book (when "OwnBook" is set), the transposition table (sized by
  // "Hash"), then the evaluation's tables and weights.
  engine_sync_book();
  allocate_first_table();
  startup_eval_params(Engine->options, &Engine->eval_params);
  Engine->shared.eval_params = &Engine->eval_params;
  board_set_pst(&Engine->game_board, &Engine->eval_params.pst);
  engine_sync_network();
}

bool engine_initialised() { return Engine->init_done; }

void engine_sync_book() {
  const bool on = option_bool(Engine->options, OptionOwnBook);
  const std::string file = on ? option_text(Engine->options, OptionBookFile) : "";
  if (Engine->book_synced && on == Engine->book_on && file == Engine->book_file) return;
  // Remembered also when the file cannot be opened: the message comes once per change.
  Engine->book_synced = true;
  Engine->book_on = on;
  Engine->book_file = file;
  if (!on) {
    book_close(&Engine->book);
    return;
  }
  const char *reason = book_open(&Engine->book, file.c_str());
  if (reason != nullptr) {
    send("info string book file \"%s\" cannot be opened (%s); playing without a book", file.c_str(),
         reason);
  }
}

// "<built-in>" (or an empty text) names the network embedded at build time.
static bool network_is_built_in(const std::string &file) {
  return file.empty() || my_string_equal(file.c_str(), "<built-in>") ||
         my_string_equal(file.c_str(), "<empty>");
}

void engine_sync_network() {
  const std::string file = option_text(Engine->options, OptionEvalFile);
  if (Engine->network_synced && file == Engine->network_file) return;
  // Remembered also when the file cannot be used: the message comes once per change.
  const bool first = !Engine->network_synced;
  Engine->network_synced = true;
  Engine->network_file = file;
  // The helpers of the last search may still be stopping: they read the network.
  threads_wait(Engine->threads);
  std::string error;
  if (network_is_built_in(file)) {
    if (!nnue_default_available()) {
      if (!first && nnue_shared_network().hidden > 0)
        send("info string no network is built in; the current network stays");
      return;
    }
    if (!nnue_load_default(&error)) {
      send("info string the built-in network cannot be used (%s)", error.c_str());
      return;
    }
  } else if (!nnue_load_file(file.c_str(), &error)) {
    send("info string EvalFile \"%s\" cannot be used (%s); the current network stays", file.c_str(),
         error.c_str());
    return;
  } else {
    send("info string EvalFile \"%s\" loaded: %d hidden, %d output bucket%s", file.c_str(),
         nnue_shared_network().hidden, nnue_shared_network().buckets,
         nnue_shared_network().buckets == 1 ? "" : "s");
  }
  // The table's static evaluations came from the network it replaces.
  if (!first) trans_clear(&Engine->table);
}

bool engine_busy() {
  std::unique_lock<std::mutex> lock(Engine->mutex);
  Engine->finished.wait(lock, [] { return !Engine->finishing; });
  return Engine->search_running || Engine->bestmove_pending;
}

void engine_go(const char *line, double received) {
  // The previous search may still be finishing its report after its best move went out.
  threads_wait(Engine->threads);
  engine_sync_book();
  engine_sync_network();
  go_params_t params;
  go_read_params(line, &params);
  search_limits_t limits = go_limits(Engine->options, params, &Engine->game_board);
  limits.clock_start = received;
  const bool until_stop = go_until_stop(params);
  search_settings_t settings = settings_search(Engine->options);
  const strength_t strength = strength_from_options(Engine->options);
  strength_apply(strength, &limits, &settings);
  Engine->chess960 = option_bool(Engine->options, OptionUciChess960);
  Engine->info.set_root(&Engine->game_board, Engine->chess960);
  Engine->strength_info.set_root(&Engine->game_board, Engine->chess960);
  Engine->info.set_show_wdl(option_bool(Engine->options, OptionUciShowWdl));
  Engine->strength_info.set_show_wdl(option_bool(Engine->options, OptionUciShowWdl));

  // Analysis and a restricted root are searched, never answered from the book, and the book
  // knows no position whose castling only Chess960 allows.
  const bool book_allowed = option_bool(Engine->options, OptionOwnBook) &&
                            !option_bool(Engine->options, OptionUciAnalyseMode) &&
                            limits.root_move_count == 0 && !until_stop &&
                            !board_is_chess960(&Engine->game_board);
  search_result_t book;
  if (book_allowed && book_result(&book)) {
    info_report_best_move(book, &Engine->table, &Engine->game_board, Engine->chess960);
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
  // A limited search keeps its node budget while pondering or analysing too (its move still
  // waits for stop or ponderhit), and searches with one thread, whose node count is exact.
  shared.until_stop = until_stop && !strength.limited;
  engine_apply_threads(strength.limited ? 1 : option_spin(Engine->options, OptionThreads));
  // The game board stays as it is while the search runs: "position" waits for the search.
  threads_start(Engine->threads, [limits, settings, strength] {
    my_timer_t timer;
    my_timer_reset(&timer);
    my_timer_start(&timer);
    // A limited search keeps its report, the lines its move is drawn from.
    Engine->strength_info.clear();
    info_listener_t *listener = strength.limited ? &Engine->strength_info : &Engine->info;
    search_result_t result;
    threads_search(Engine->threads, &Engine->game_board, limits, settings, &Engine->shared,
                   listener, &result);
    if (strength.limited) {
      if (!Engine->shared.quit.load())
        strength_choose(strength, &Engine->strength_info, &result, &Engine->random_state);
      think_until(strength_think_time(limits), &timer);
    }
    search_finished(result);
  });
}

void engine_perft(int depth) {
  threads_wait(Engine->threads);
  {
    std::lock_guard<std::mutex> lock(Engine->mutex);
    Engine->search_running = true;
    Engine->hold_bestmove = false;
    Engine->bestmove_pending = false;
  }
  search_shared_t &shared = Engine->shared;
  shared.stop = false;
  shared.quit = false;
  shared.until_stop = false;
  board_copy(&Engine->perft_board, &Engine->game_board);
  const bool chess960 = option_bool(Engine->options, OptionUciChess960);
  threads_start(Engine->threads, [depth, chess960] {
    board_t *board = &Engine->perft_board;
    list_t moves;
    uint64_t counts[ListCapacity];
    int done = 0;
    const uint64_t total =
        perft_divide_until(board, depth, &moves, counts, &done, &Engine->shared.stop);
    // Printed while still busy, as a search prints its best move.
    std::lock_guard<std::mutex> lock(Engine->mutex);
    if (!Engine->shared.quit.load()) {
      for (int i = 0; i < done; i++) {
        char text[6];
        move_to_uci(moves.moves[i], board, chess960, text, sizeof text);
        send("%s: %" PRIu64, text, counts[i]);
      }
      send("%s", "");
      send("Nodes searched: %" PRIu64, total);
    }
    Engine->search_running = false;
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
  // A search ends at its next poll, which in a crowded position can be a while: the process
  // does not wait long for it.
  if (!threads_wait_for(Engine->threads, QuitWait)) std::_Exit(0);
  std::exit(0);
}

void engine_input_ended() {
  std::lock_guard<std::mutex> lock(Engine->mutex);
  if (Engine->search_running) {
    if (Engine->shared.until_stop) Engine->shared.stop = true;
    Engine->hold_bestmove = false;
  } else if (Engine->bestmove_pending) {
    report_pending_bestmove_locked();
  }
}

void engine_end_of_input() {
  engine_input_ended();
  threads_wait(Engine->threads);  // the search, then its helpers still stopping
  std::exit(0);
}

void engine_hear_input_with(void (*hear)()) {
  if (!threads_parallel()) Engine->shared.hear_input = hear;
}

bool engine_search_hears_input() {
  std::lock_guard<std::mutex> lock(Engine->mutex);
  return Engine->search_running && !Engine->shared.stop.load();
}

void engine_new_game() {
  if (!Engine->init_done) return;
  threads_wait(Engine->threads);
  trans_clear(&Engine->table);
  threads_forget(Engine->threads);
}

void engine_resize_table() {
  const int wanted = option_spin(Engine->options, OptionHash);
  if (trans_alloc(&Engine->table, wanted)) return;
  send("info string Hash %llu MB cannot be allocated; the table keeps its %llu MB",
       (unsigned long long)(trans_size_bytes(wanted) >> 20),
       (unsigned long long)table_megabytes(&Engine->table));
}

void engine_load_tablebases() {
  const char *path = option_text(Engine->options, OptionSyzygyPath);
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
    threads_finish(Engine->threads, &Engine->shared);
  });
  threads_wait(Engine->threads);
}
