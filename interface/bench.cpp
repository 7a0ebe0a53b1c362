// The bench command.
#include "interface/bench.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "interface/engine.h"
#include "interface/engine_settings.h"
#include "interface/output.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "search/search.h"
#include "search/trans.h"
#include "util/util.h"

// Openings, middlegames and endgames, with checks, promotions, mates, stalemate and draws.
static const char *const BenchPositions[] = {
    // Openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
    "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6",
    "rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR w KQkq - 4 5",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ - 2 6",
    "rnbqk1nr/pp3ppp/4p3/2ppP3/1b1P4/2N5/PPP2PPP/R1BQKBNR w KQkq - 0 5",
    "rnbqkbnr/pp2pppp/2p5/3pP3/3P4/8/PPP2PPP/RNBQKBNR b KQkq - 0 3",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N5/PP1PPPPP/R1BQKBNR w KQkq - 2 3",
    "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqkbnr/pp1ppppp/8/2pP4/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 2",
    // Middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "2rq1rk1/pb1nbppp/1p2pn2/3p4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 11",
    "r1b2rk1/ppq2ppp/2n1p3/3pP3/1b1P4/2NB1N2/PP1B1PPP/R2QK2R w KQ - 0 10",
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/3PP3/1BN2N1P/PP3PP1/R1BQR1K1 w - - 0 12",
    // In check
    "rnbqk1nr/pppp1ppp/8/4p3/1b1P4/5N2/PPP1PPPP/RNBQKB1R w KQkq - 2 3",
    "4k3/8/8/8/8/5n2/8/R3K2R w KQ - 0 1",
    // Promotions
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1",
    "8/P1k5/K7/8/8/8/8/8 w - - 0 1",
    // Mates: checkmated, mate in one, mate in two
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
    "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1",
    // Draws: stalemate, bare kings, fifty-move rule at hand
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "8/8/4k3/8/8/3K4/8/8 w - - 0 1",
    "8/8/4k3/8/2R5/3K4/8/8 w - - 99 120",
    // Endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "3k4/R7/8/3KP3/8/8/8/7r b - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "8/8/8/3k4/8/8/1r6/K1Q5 w - - 0 1",
    "8/8/8/8/8/2k5/8/1K1BN3 w - - 0 1",
    "8/5pk1/6p1/7p/P6P/6P1/r4PK1/1R6 b - - 0 40",
    "8/5k2/3b2p1/1p2p3/4P3/1P1B1P2/5K2/8 w - - 0 45",
    "8/6k1/8/5Q2/8/1q6/6PK/8 w - - 0 60",
    "8/3n1k2/5p2/2p1p2p/2P1P2P/3N1KP1/8/8 w - - 0 40",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
};
// The count follows the table, so a position added above joins the bench by itself. The node
// totals and the position count that the tests hold as plain numbers then have to change with it.
static constexpr int BenchCount = int(sizeof(BenchPositions) / sizeof(BenchPositions[0]));

// One search at fixed depth from an empty table and forgotten histories. The book is never asked
// and the search's own report goes nowhere, so the node count depends only on the search.
static void bench_search(const char fen[], int depth, int threads,
                         const search_settings_t &settings, search_result_t *result) {
  // The position is set up on a local board, so the engine's game board is left as it was.
  board_t board;
  board_from_fen(&board, fen);
  // This waits for earlier search threads, then clears the table and the histories, so the order
  // of the positions does not affect the counts. It does nothing before the engine is initialised,
  // which is why bench_run requires that.
  engine_new_game();
  search_limits_t limits{};
  limits.has_depth_cap = true;
  limits.depth_cap = depth;
  // The call returns only when the search and its helper threads have stopped. The search thread
  // works through pointers to the local board and to the caller's result, so both must outlive it.
  engine_search(&board, limits, settings, threads, nullptr, result);
}

bench_result_t bench_run(int depth, int threads, bool modern, bool hce) {
  depth = std::clamp(depth, 1, SearchDepthMax);
  threads = std::clamp(threads, 1, BenchThreadsMax);
  // The mode changes below are made to this local record, and the engine's options keep their
  // values for the next go.
  search_settings_t settings = settings_search(*engine_options());
  settings.modern = modern;
  // A false hce leaves the choice of evaluation to the options; it does not switch the network on.
  if (hce) settings.nnue = false;
  bench_result_t total{0, 0.0};
  const double start = now_real();
  for (int i = 0; i < BenchCount; i++) {
    search_result_t result;
    bench_search(BenchPositions[i], depth, threads, settings, &result);
    // The text "0000" stays when the search gives no move, as for a side that is already mated.
    // Eight bytes hold the longest move text, such as "e7e8q", with its terminator.
    char move[8] = "0000";
    if (result.best.move != NoMove) move_to_string(result.best.move, move, sizeof(move));
    total.nodes += result.nodes;
    send("position %2d/%d bestmove %-5s score %6d nodes %10lld fen %s", i + 1, BenchCount, move,
         result.best.value, (long long)result.nodes, BenchPositions[i]);
  }
  // The time is wall-clock time for the whole loop, so clearing the table and printing the lines
  // count towards it and lower the nps figure slightly.
  total.seconds = now_real() - start;
  const double nps = total.seconds > 0.0 ? double(total.nodes) / total.seconds : 0.0;
  send("%lld nodes %.0f nps", (long long)total.nodes, nps);
  return total;
}

// A null pointer passes through unchanged. Blanks occur because strtol stops right after the
// digits: for "bench 13 1 modern" the mode text begins with the space before "modern".
static const char *skip_blanks(const char *word) {
  while (word != nullptr && *word == ' ') word++;
  return word;
}

bool bench_mode_hce(const char *word) {
  return word != nullptr && my_string_equal(skip_blanks(word), "modern-hce");
}

// "modern-hce" answers true here and in bench_mode_hce, since bench_run needs both flags for it:
// this one selects the search, the other turns the network off.
bool bench_mode_modern(const char *word) {
  if (word != nullptr) {
    word = skip_blanks(word);
    if (my_string_equal(word, "modern") || my_string_equal(word, "modern-hce")) return true;
    if (my_string_equal(word, "classic")) return false;
  }
  return settings_modern(*engine_options());
}

// Each strtol call starts where the one before it stopped. "bench 13 1 modern" gives depth 13,
// threads 1 and the mode " modern". Where no digits stand, strtol returns 0 and does not advance,
// so "bench modern" reads two zeros, which become the defaults, and still finds its mode word.
void bench_command(const char line[]) {
  int depth = BenchDepthDefault;
  int threads = 1;
  const char *mode = nullptr;
  // A bare "bench" has no blank after it and skips the parsing, so mode stays null and the Engine
  // Mode option decides.
  if (std::strncmp(line, "bench ", 6) == 0) {
    char *end = nullptr;
    depth = int(std::strtol(line + 6, &end, 10));
    char *after = nullptr;
    threads = int(std::strtol(end, &after, 10));
    mode = after;
  }
  if (depth <= 0) depth = BenchDepthDefault;
  if (threads <= 0) threads = 1;
  bench_run(depth, threads, bench_mode_modern(mode), bench_mode_hce(mode));
}
