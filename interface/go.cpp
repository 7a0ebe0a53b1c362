// The go command: reading its parameters and turning them into the limits of a search.
#include "interface/go.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "interface/engine_settings.h"
#include "interface/go_modern.h"
#include "interface/option.h"
#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/move.h"
#include "position/piece.h"
#include "search/search.h"
#include "util/util.h"

// Time allocation. The reserve keeps the move overhead ("Move Overhead", a second by default)
// and five per cent of the clock away from the budget, so neither the poll interval nor the pipe
// to the GUI can make the engine lose on time.
constexpr int GoDefaultMovesToGo = 20;  // when movestogo is absent or outside 1..30
constexpr int GoMaxMovesToGo = 30;
constexpr double GoReserveFactor = 0.95;      // share of the remaining time that may be spent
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
  if (!next_token(cursor, &value)) my_fatal("go_read_params(): missing argument\n");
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

// The parameter names of a go line: a searchmoves list ends at the next of them.
static constexpr const char *GoNames[] = {
    "binc",  "btime", "depth",  "infinite", "mate",        "movestogo", "movetime",
    "nodes", "perft", "ponder", "winc",     "searchmoves", "wtime",
};

static bool token_is_name(const go_token_t &token) {
  for (const char *name : GoNames) {
    if (token_is(token, name)) return true;
  }
  return false;
}

// A file letter, a rank digit, twice, then maybe a promotion letter in either case.
static bool token_is_move_shaped(const go_token_t &token) {
  if (token.size != 4 && token.size != 5) return false;
  const char *t = token.text;
  for (int i = 0; i < 4; i += 2) {
    if (t[i] < 'a' || t[i] > 'h' || t[i + 1] < '1' || t[i + 1] > '8') return false;
  }
  return token.size == 4 || std::strchr("nbrqNBRQ", t[4]) != nullptr;
}

// The tokens up to the next parameter name: those shaped like moves join the list (up to its
// capacity), the others are dropped.
static void read_searchmoves(const char **cursor, go_params_t *params) {
  go_token_t token;
  const char *before = *cursor;
  while (next_token(cursor, &token)) {
    if (token_is_name(token)) {
      *cursor = before;  // the name is read as the next parameter
      return;
    }
    before = *cursor;
    if (!token_is_move_shaped(token) || params->searchmove_count >= GoSearchMovesMax) continue;
    char *slot = params->searchmoves[params->searchmove_count++];
    std::memcpy(slot, token.text, token.size);
    slot[token.size] = '\0';
  }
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
    params->nodes = std::max<int64_t>(0, read_number(cursor));
  else if (token_is(name, "perft")) {
    params->perft = true;
    params->depth = read_count(cursor);
  } else if (token_is(name, "ponder"))
    params->ponder = true;
  else if (token_is(name, "searchmoves"))
    read_searchmoves(cursor, params);
  else if (token_is(name, "winc"))
    params->winc = read_seconds(cursor);
  else if (token_is(name, "wtime"))
    params->wtime = read_seconds(cursor);
  // Anything else is ignored.
}

void go_read_params(const char *line, go_params_t *params) {
  params->wtime = params->btime = params->winc = params->binc = params->movetime = GoAbsent;
  params->movestogo = params->depth = params->mate = -1;
  params->nodes = -1;
  params->infinite = params->ponder = params->perft = false;
  params->searchmove_count = 0;
  const char *cursor = line;
  go_token_t token;
  if (!next_token(&cursor, &token)) return;  // the word go itself
  while (next_token(&cursor, &token)) read_param(token, &cursor, params);
}

go_budget_t go_clock_budget(double time, double inc, int movestogo, bool ponder, double overhead) {
  const int mtg = (movestogo >= 1 && movestogo <= GoMaxMovesToGo) ? movestogo : GoDefaultMovesToGo;
  const double max_time = std::max(0.0, time * GoReserveFactor - overhead);
  const double total = (mtg - 1) * inc + max_time;
  double per_move = total / mtg;
  if (ponder) per_move *= GoPonderFactor;
  go_budget_t budget;
  budget.soft = std::min(max_time, per_move);
  budget.hard = std::min(max_time, std::max(budget.soft, total * GoHardShare));
  return budget;
}

// "Search Depth" replaces the go depth; a mate in n moves lies within 2n - 1 plies.
static void set_depth_limit(const option_values_t &options, const go_params_t &params,
                            search_limits_t *limits) {
  int depth = params.depth;
  const int option_depth = option_spin(options, OptionSearchDepth);
  if (option_depth > 0) depth = option_depth;
  if (depth >= 0) {
    limits->has_depth_cap = true;
    limits->depth_cap = depth;
  } else if (params.mate >= 0) {
    limits->has_depth_cap = true;
    limits->depth_cap = int(std::min(2 * int64_t(params.mate) - 1, GoMaxMateDepth));
  }
}

// A fixed move time ("Search Time" replaces the go movetime), else the own clock.
static void set_time_limit(const option_values_t &options, const go_params_t &params, int side,
                           search_limits_t *limits) {
  double movetime = params.movetime;
  const int option_time = option_spin(options, OptionSearchTime);
  if (option_time > 0) movetime = option_time;
  const bool black = side == BlackSide;
  const double time = black ? params.btime : params.wtime;
  const double inc = std::max(0.0, black ? params.binc : params.winc);
  if (movetime >= 0.0) {
    limits->has_time_budget = true;
    limits->soft_time_budget = GoMovetimeSoftFactor * movetime;
    limits->hard_time_budget = movetime;
  } else if (time >= 0.0) {
    const double overhead = option_spin(options, OptionMoveOverhead) / 1000.0;
    // Engine Mode "Modern" has a budget of its own.
    const bool ponder = option_bool(options, OptionPonder);
    const go_budget_t budget = settings_modern(options)
                                   ? go_modern_budget(time, inc, params.movestogo, ponder, overhead)
                                   : go_clock_budget(time, inc, params.movestogo, ponder, overhead);
    limits->has_time_budget = true;
    limits->soft_time_budget = budget.soft;
    limits->hard_time_budget = budget.hard;
  }
}

// The searchmoves that are legal here, each once.
static void set_root_moves(const option_values_t &options, const go_params_t &params,
                           const board_t *board, search_limits_t *limits) {
  if (params.searchmove_count == 0) return;
  board_t work;  // the generator works on a board of its own
  board_copy(&work, board);
  list_t legal;
  gen_legal_moves(&legal, &work);
  for (int i = 0; i < params.searchmove_count; i++) {
    const int move =
        move_from_uci(params.searchmoves[i], board, option_bool(options, OptionUciChess960));
    if (move == NoMove || !list_contain(&legal, move)) continue;
    bool listed = false;
    for (int j = 0; j < limits->root_move_count; j++) listed |= limits->root_moves[j] == move;
    if (!listed) limits->root_moves[limits->root_move_count++] = uint16_t(move);
  }
}

search_limits_t go_limits(const option_values_t &options, const go_params_t &params,
                          const board_t *board) {
  search_limits_t limits{};
  set_depth_limit(options, params, &limits);
  set_time_limit(options, params, board->side_to_move, &limits);
  if (params.nodes >= 0) {
    limits.has_node_limit = true;
    limits.node_limit = params.nodes;
  }
  set_root_moves(options, params, board, &limits);
  return limits;
}

bool go_until_stop(const go_params_t &params) { return params.ponder || params.infinite; }
