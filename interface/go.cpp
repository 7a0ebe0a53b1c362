// The go command: reading its parameters, turning them into search limits, running the search
// and printing the best move.
#include "interface/go.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "interface/option.h"
#include "interface/uci.h"
#include "position/board.h"
#include "position/move.h"
#include "position/piece.h"
#include "search/search.h"
#include "search/trans.h"
#include "util/util.h"

// Time allocation. The reserve keeps a second and five per cent of the clock away from the
// budget, so neither the poll interval nor the pipe to the GUI can make the engine lose on time.
constexpr int GoDefaultMovesToGo = 20;  // when movestogo is absent or outside 1..30
constexpr int GoMaxMovesToGo = 30;
constexpr double GoReserveFactor = 0.95;      // share of the remaining time that may be spent
constexpr double GoReserve = 1.0;             // seconds never spent
constexpr double GoPonderFactor = 1.25;       // pondering recovers time on the opponent's clock
constexpr double GoHardShare = 0.5;           // share of the whole budget one move may take
constexpr double GoMovetimeSoftFactor = 5.0;  // a fixed move time leaves only the hard limit
constexpr int64_t GoMaxMateDepth = 64;        // no iteration goes deeper than 63 plies anyway

// A token of the go line: a run of characters other than blanks, not NUL-terminated.
struct go_token_t {
  const char *text;
  size_t size;
};

// Reads the next token after *cursor; false at the end of the line.
static bool next_token(const char **cursor, go_token_t *token) {
  const char *p = *cursor;
  while (*p == ' ') p++;
  if (*p == '\0') return false;
  token->text = p;
  while (*p != '\0' && *p != ' ') p++;
  token->size = size_t(p - token->text);
  *cursor = p;
  return true;
}

static bool token_is(const go_token_t &token, const char *name) {
  return token.size == strlen(name) && memcmp(token.text, name, token.size) == 0;
}

// The decimal number in the next token (0 when it has no leading digits); the token must exist.
static int64_t read_number(const char **cursor) {
  go_token_t value;
  if (!next_token(cursor, &value)) my_fatal("parse_go(): missing argument\n");
  return my_atoll(value.text);  // stops at the blank that ends the token
}

static int read_count(const char **cursor) {
  return int(std::clamp<int64_t>(read_number(cursor), INT_MIN, INT_MAX));
}

// Milliseconds to seconds. A negative clock (a GUI that let the engine overstep) means no
// time left, so it is read as 0 rather than as a missing clock.
static double read_seconds(const char **cursor) {
  return std::max(0.0, double(read_number(cursor)) / 1000.0);
}

static void read_param(const go_token_t &name, const char **cursor, go_params_t *params) {
  if (token_is(name, "binc"))
    params->binc = read_seconds(cursor);
  else if (token_is(name, "btime"))
    params->btime = read_seconds(cursor);
  else if (token_is(name, "depth"))
    params->depth = read_count(cursor);
  else if (token_is(name, "infinite"))
    params->infinite = true;
  else if (token_is(name, "mate"))
    params->mate = read_count(cursor);
  else if (token_is(name, "movestogo"))
    params->movestogo = read_count(cursor);
  else if (token_is(name, "movetime"))
    params->movetime = read_seconds(cursor);
  else if (token_is(name, "nodes"))
    read_number(cursor);  // there is no node limit
  else if (token_is(name, "ponder"))
    params->ponder = true;
  else if (token_is(name, "winc"))
    params->winc = read_seconds(cursor);
  else if (token_is(name, "wtime"))
    params->wtime = read_seconds(cursor);
  // Anything else, "searchmoves" and its moves included, is ignored: all root moves are searched.
}

void go_read_params(const char *line, go_params_t *params) {
  *params = go_params_t{GoAbsent, GoAbsent, GoAbsent, GoAbsent, GoAbsent, -1, -1, -1, false, false};
  const char *cursor = line;
  go_token_t token;
  if (!next_token(&cursor, &token)) return;  // the word go itself
  while (next_token(&cursor, &token)) read_param(token, &cursor, params);
}

go_budget_t go_clock_budget(double time, double inc, int movestogo, bool ponder) {
  const int mtg = (movestogo >= 1 && movestogo <= GoMaxMovesToGo) ? movestogo : GoDefaultMovesToGo;
  const double max_time = std::max(0.0, time * GoReserveFactor - GoReserve);
  const double total = (mtg - 1) * inc + max_time;
  double per_move = total / mtg;
  if (ponder) per_move *= GoPonderFactor;
  go_budget_t budget;
  budget.soft = std::min(max_time, per_move);
  budget.hard = std::min(max_time, std::max(budget.soft, total * GoHardShare));
  return budget;
}

// "Search Depth" replaces the go depth; a mate in n moves lies within 2n - 1 plies.
static void set_depth_limit(const go_params_t &params) {
  int depth = params.depth;
  const int option_depth = option_get_int("Search Depth");
  if (option_depth > 0) depth = option_depth;
  if (depth >= 0) {
    SearchInput.has_depth_cap = true;
    SearchInput.depth_cap = depth;
  } else if (params.mate >= 0) {
    SearchInput.has_depth_cap = true;
    SearchInput.depth_cap = int(std::min(2 * int64_t(params.mate) - 1, GoMaxMateDepth));
  }
}

// A fixed move time ("Search Time" replaces the go movetime), else the own clock.
static void set_time_limit(const go_params_t &params) {
  double movetime = params.movetime;
  const int option_time = option_get_int("Search Time");
  if (option_time > 0) movetime = option_time;
  const bool black = SearchInput.game_board.side_to_move == BlackSide;
  const double time = black ? params.btime : params.wtime;
  const double inc = std::max(0.0, black ? params.binc : params.winc);
  if (movetime >= 0.0) {
    SearchInput.has_time_budget = true;
    SearchInput.soft_time_budget = GoMovetimeSoftFactor * movetime;
    SearchInput.hard_time_budget = movetime;
  } else if (time >= 0.0) {
    const go_budget_t budget =
        go_clock_budget(time, inc, params.movestogo, option_get_bool("Ponder"));
    SearchInput.has_time_budget = true;
    SearchInput.soft_time_budget = budget.soft;
    SearchInput.hard_time_budget = budget.hard;
  }
}

void go_set_limits(const go_params_t &params) {
  search_clear();
  set_depth_limit(params);
  set_time_limit(params);
  // The limits stay in place and apply once ponderhit clears the flag.
  if (params.ponder || params.infinite) SearchInput.until_stop = true;
}

void parse_go(const char *line) {
  go_params_t params;
  go_read_params(line, &params);
  go_set_limits(params);

  search_running = true;
  hold_bestmove = params.ponder || params.infinite;
  bestmove_pending = false;
  search();
  search_update_current();

  // A stop or ponderhit received during the search has cleared hold_bestmove.
  search_running = false;
  bestmove_pending = hold_bestmove;
  if (!bestmove_pending) report_best_move();
}

void report_best_move() {
  send("info time %.0f nodes %lld nps %.0f cpuload %.0f", SearchCurrent.elapsed * 1000.0,
       (long long)SearchCurrent.nodes, SearchCurrent.nodes_per_second,
       SearchCurrent.cpu_load * 1000.0);
  trans_stats(&Trans);

  const int best = SearchBest[0].move;
  const board_t *root = &SearchInput.game_board;
  const bool chess960 = SearchInput.chess960;
  char best_text[6];
  char ponder_text[6];
  if (!move_is_ok(best) || !move_to_uci(best, root, chess960, best_text, sizeof best_text)) {
    send("bestmove 0000");  // no legal move at the root: mate or stalemate
  } else if (SearchBest[0].pv[0] == best && move_is_ok(SearchBest[0].pv[1]) &&
             move_to_uci(SearchBest[0].pv[1], root, chess960, ponder_text, sizeof ponder_text)) {
    send("bestmove %s ponder %s", best_text, ponder_text);
  } else {
    send("bestmove %s", best_text);
  }
}
