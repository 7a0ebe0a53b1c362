// salvex-referee: plays games between two UCI engines from a file of start positions, with real
// clocks, and judges them. Every best move, ponder move and principal-variation move is checked
// against the legal moves of the engine library's own generator; the referee counts crashes,
// illegal moves, time forfeits, stalls and protocol errors of each engine, ends games by the
// rules (mate, stalemate, threefold repetition, fifty moves, insufficient material) and prints
// one line per game and a summary with the Elo difference.
//
//   salvex-referee [--openings FILE | --chess960] [options]
//
// Engines (each defaults to the salvex built beside the referee):
//   --engine CMD               both engines
//   --engine1 CMD, --engine2 CMD
//                              a command line run by /bin/sh ("/usr/games/stockfish",
//                              "taskset -c 2 build/salvex"); engines start in the current folder
//   --name1 NAME, --name2 NAME for the report and the PGN (default: the engine's id name)
//   --option 'Name=Value'      setoption for both engines; repeatable; 'Name' alone: a button
//   --option1 ..., --option2 ...  for one engine, after the common ones
//   --hash MB (16), --ponder, --multipv N (1)   sent to both (Hash, Ponder, MultiPV), unless an
//                              engine's own --optionN names the same option
// Clocks:
//   --tc BASE+INC              milliseconds ("1000+10", the default), or seconds "10s+0.1s"
//   --tc1 ..., --tc2 ...       one engine's own clock
//   --slack SECONDS (5)        how long past its clock a silent engine counts as stalled; an
//                              answer that comes after the clock ran out loses on time
// Games:
//   --openings FILE            FEN or EPD lines ('#' comments); EPD operations are dropped
//   --first K (0)              index of the first position used
//   --games N                  default: every position from K on, each played
//   --games-per-opening 1|2 (2)  2: each position with both colours (engine 1 White first);
//                              1: engine 1 always White
//   --concurrency K (1)        games at once, each board with its own two engine processes
//   --chess960                 UCI_Chess960 true for both engines, castling written as the king
//                              taking its rook; without --openings the Chess960 start positions
//                              by number (K, K+1, ...)
//   --max-plies N (400)        a game this long is a draw by adjudication (0: no cap)
//   --draw N,M,S               draw adjudication: from move N on, both engines' scores within
//                              S centipawns for M moves each (off by default)
//   --resign M,S               resign adjudication: one engine's score at most -S and the
//                              other's at least S for M moves each (off by default)
//   --sprt ELO0,ELO1           a sequential probability ratio test of "engine 1 is ELO0 stronger"
//                              (H0) against "ELO1 stronger" (H1), logistic Elo; also written
//                              elo0=0,elo1=10 and with ,alpha=A,beta=B (0.05 each by default).
//                              Each pair of games (one opening, colours swapped) counts once
//                              both are over, by engine 1's points in it (0, 1/2, ..., 2); no
//                              game starts once the LLR leaves (log(beta / (1 - alpha)),
//                              log((1 - beta) / alpha)) = (-2.94, 2.94), after at least 10
//                              pairs. --games stays the cap. See sprt.cpp for the formula.
//   --sprt-continue P0,P1,P2,P3,P4
//                              go on with a test from the pairs of an earlier run (its
//                              pentanomial: line), e.g. one that reached its cap undecided: the
//                              LLR, the verdict and the pentanomial line count those pairs too,
//                              the result and Elo lines only this run's games
//   --pgn FILE                 every game in PGN, in the order they end
//   --event TEXT               the PGN Event tag
//
// Game g (from 0) plays position K + g / P, P games per position, with engine 1 White when
// g % P is 0. Each game's line on standard output reads
//   game 3 (opening 1): 1-0 checkmate, 87 plies, White engine 2, Black engine 1
// and the summary ends with lines for scripts:
//   result: W D L          (engine 1's wins, draws and losses)
//   score: 0.5250          elo: 17.4 +- 95.0          los: 0.652
//   faults1: C I T S P     (engine 1's crashes, illegal moves, time forfeits, stalls, protocol
//   faults2: C I T S P      errors; a fault loses the game and restarts both engines)
// With --sprt each game line ends in ", llr 1.23 (-2.94, 2.94)", a line "SPRT decided: H1
// accepted after 40 pairs ..." follows the game that decides, and the summary ends with
//   pentanomial: P0 P1 P2 P3 P4   (pairs in which engine 1 scored 0, 1/2, 1, 3/2, 2 points)
//   sprt: H1 2.97          (H1, H0 or none when the games ran out first; the final LLR)
// Exit status: 0 without faults, 1 with some, 2 when the match could not be played.
#include <cstdio>
#include <stdexcept>

#include "interface/startup.h"
#include "tools/match/elo.h"
#include "tools/match/match_config.h"
#include "tools/match/openings.h"
#include "tools/match/referee.h"

namespace {

void print_summary(const match_outcome_t &outcome) {
  const match_tally_t &tally = outcome.tally;
  // The first four lines are the ones scripts/soak adds up over its referees.
  std::printf("games %d: engine 1 won %d, engine 2 won %d, drawn %d\n", tally.games, tally.wins[0],
              tally.wins[1], tally.draws);
  std::printf("moves %d, ponder hits %d, ponder misses %d\n", tally.moves, tally.ponder_hits,
              tally.ponder_misses);
  std::printf("least time left after a move %.3f s, longest answer to stop %.3f s\n",
              tally.min_clock_left, tally.max_stop_latency);
  std::printf("crashes %d, illegal moves %d, time forfeits %d, stalls %d, protocol errors %d\n",
              tally.fault_count(FaultCrash), tally.fault_count(FaultIllegal),
              tally.fault_count(FaultForfeit), tally.fault_count(FaultStall),
              tally.fault_count(FaultProtocol));
  for (int e = 0; e < 2; e++) {
    const int *faults = tally.faults[e];
    std::printf(
        "engine %d, %s: crashes %d, illegal moves %d, time forfeits %d, stalls %d, "
        "protocol errors %d; least time left %.3f s\n",
        e + 1, outcome.names[e].c_str(), faults[FaultCrash], faults[FaultIllegal],
        faults[FaultForfeit], faults[FaultStall], faults[FaultProtocol],
        tally.min_clock_left_of[e]);
  }
  const int wins = tally.wins[0], losses = tally.wins[1], draws = tally.draws;
  const elo_estimate_t elo = elo_estimate(wins, draws, losses);
  std::printf("%s vs %s: won %d, drawn %d, lost %d, score %.1f%% (draws %.1f%%)\n",
              outcome.names[0].c_str(), outcome.names[1].c_str(), wins, draws, losses,
              100.0 * elo.score, 100.0 * elo.draw_ratio);
  std::printf("Elo difference %.1f +- %.1f (95%%), likelihood of superiority %.1f%%\n", elo.elo,
              elo.error, 100.0 * elo.los);
  std::printf("result: %d %d %d\n", wins, draws, losses);
  std::printf("score: %.4f\n", elo.score);
  std::printf("elo: %.1f +- %.1f\n", elo.elo, elo.error);
  std::printf("los: %.3f\n", elo.los);
  for (int e = 0; e < 2; e++) {
    const int *faults = tally.faults[e];
    std::printf("faults%d: %d %d %d %d %d\n", e + 1, faults[FaultCrash], faults[FaultIllegal],
                faults[FaultForfeit], faults[FaultStall], faults[FaultProtocol]);
  }
}

void print_sprt(const sprt_config_t &sprt, const match_outcome_t &outcome) {
  const long long *pairs = outcome.pentanomial.pairs;
  const char *const verdict = outcome.verdict == SprtAcceptH1   ? "H1 accepted"
                              : outcome.verdict == SprtAcceptH0 ? "H0 accepted"
                                                                : "neither accepted";
  std::printf(
      "SPRT elo0 %g elo1 %g (logistic), alpha %g beta %g: %lld pairs, llr %.2f (%.2f, "
      "%.2f), %s%s\n",
      sprt.elo0, sprt.elo1, sprt.alpha, sprt.beta, outcome.pentanomial.count(), outcome.llr,
      sprt_lower_bound(sprt), sprt_upper_bound(sprt), verdict,
      outcome.verdict == SprtUndecided ? ": the games ran out" : "");
  std::printf("pentanomial: %lld %lld %lld %lld %lld\n", pairs[0], pairs[1], pairs[2], pairs[3],
              pairs[4]);
  std::printf("sprt: %s %.2f\n",
              outcome.verdict == SprtAcceptH1   ? "H1"
              : outcome.verdict == SprtAcceptH0 ? "H0"
                                                : "none",
              outcome.llr);
}

}  // namespace

int main(int argc, char **argv) {
  try {
    const match_config_t config = match_parse_arguments(argc, argv);
    startup_tables_init();
    std::vector<std::string> openings;
    if (!config.openings.empty()) {
      openings = openings_read(config.openings);
    } else {
      for (int n = 0; n < 960; n++) openings.push_back(openings_chess960_start(n));
    }
    const match_outcome_t outcome = referee_play_match(config, openings);
    print_summary(outcome);
    if (config.sprt.enabled) print_sprt(config.sprt, outcome);
    int faults = 0;
    for (int fault = FaultCrash; fault < FaultCount; fault++)
      faults += outcome.tally.fault_count(fault);
    return faults == 0 ? 0 : 1;
  } catch (const std::exception &error) {
    std::fprintf(stderr, "salvex-referee: %s\n", error.what());
    return 2;
  }
}
