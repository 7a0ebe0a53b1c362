// Self-play referee for soak runs. Two engine processes play games from a file of opening
// positions at a fast time control with real clocks; every best move, ponder move and
// principal-variation move is checked against the legal moves of the engine library's own
// generator. The referee counts crashes, illegal moves, time forfeits, stalls and protocol
// errors, and prints one line per game and a summary.
//
//   salvex-referee --openings FILE [--engine PATH] [--games N] [--first K] [--tc BASE+INC]
//                  [--ponder] [--multipv N] [--hash MB] [--max-plies N] [--slack SECONDS]
//
// Times of --tc are in milliseconds. Opening lines are FEN text (EPD opcodes after ';' are
// dropped); game g uses opening (first + g / 2) with the colours swapped every other game.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "interface/startup.h"
#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/hash.h"
#include "position/list.h"
#include "position/move.h"
#include "position/piece.h"
#include "position/rank_bits.h"
#include "position/square.h"
#include "position/value.h"
#include "tests/support/engine_process.h"

namespace {

struct config_t {
  std::string engine = SALVEX_BINARY;
  std::string openings;
  int games = 2;
  int first = 0;
  int base_ms = 1000;
  int inc_ms = 10;
  bool ponder = false;
  int multipv = 1;
  int hash = 16;
  int max_plies = 400;
  double slack = 5.0;  // seconds past the clock before a silent engine counts as stalled
};

enum fault_t {
  FaultNone,
  FaultCrash,
  FaultIllegal,
  FaultForfeit,
  FaultStall,
  FaultProtocol,
  FaultCount
};
const char *const FaultNames[FaultCount] = {"none",         "crash", "illegal move",
                                            "time forfeit", "stall", "protocol error"};

struct tally_t {
  int games = 0;
  int wins[2] = {0, 0};  // by engine index
  int draws = 0;
  int faults[FaultCount] = {};
  int ponder_hits = 0;
  int ponder_misses = 0;
  int moves = 0;
  double max_stop_latency = 0.0;  // seconds from "stop" to the best move
  double min_clock_left = 1e9;    // seconds left on a clock just after a move, at the closest
};

double now_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::vector<std::string> split_words(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The legal move of the board written as text, or NoMove.
int legal_move_from_text(board_t *board, const std::string &text) {
  list_t list;
  gen_legal_moves(&list, board);
  for (int i = 0; i < list.count; i++) {
    char move_text[8];
    move_to_string(list.moves[i], move_text, sizeof move_text);
    if (text == move_text) return list.moves[i];
  }
  return NoMove;
}

// One engine process and what the referee knows about it.
struct player_t {
  std::unique_ptr<EngineProcess> process;
  double clock = 0.0;        // seconds left
  bool pondering = false;    // a "go ponder" is running
  std::string ponder_move;   // the opponent's move it ponders on
  board_t search_board;      // the position of its current search, for the pv check
  std::string fault_detail;  // what went wrong, for the report
};

class referee_t {
 public:
  explicit referee_t(const config_t &config) : config_(config) {}

  void run(const std::vector<std::string> &openings);
  const tally_t &tally() const { return tally_; }

 private:
  bool start_player(player_t &player);
  fault_t read_bestmove(player_t &player, double deadline, std::string *best, std::string *ponder,
                        player_t *other);
  fault_t drain(player_t &player, bool bestmove_allowed);
  fault_t check_line(player_t &player, const std::string &line);
  fault_t end_ponder(player_t &player);
  fault_t silent_fault(player_t &player);
  std::string go_line(const player_t &white, const player_t &black, bool ponder) const;
  std::string position_line(const std::vector<std::string> &moves, const std::string &extra) const;
  void play_game(int index, const std::string &opening);
  bool game_is_drawn(const board_t &board, const std::vector<uint64_t> &keys, int plies) const;
  // Quits the engine; an exit other than status 0 without errors counts as a crash.
  void stop_player(player_t &player, bool count_faults);

  // Marks the player at fault and returns the fault.
  fault_t blame(player_t &player, fault_t fault, const std::string &detail) {
    culprit_ = &player;
    player.fault_detail = detail;
    return fault;
  }

  config_t config_;
  tally_t tally_;
  player_t *culprit_ = nullptr;
  player_t players_[2];
  std::string fen_;
};

bool referee_t::start_player(player_t &player) {
  player = player_t{};
  player.process = std::make_unique<EngineProcess>(config_.engine.c_str());
  EngineProcess &engine = *player.process;
  engine.send("uci");
  if (!engine.wait_for("uciok")) return false;
  engine.send("setoption name Hash value " + std::to_string(config_.hash));
  engine.send(std::string("setoption name Ponder value ") + (config_.ponder ? "true" : "false"));
  engine.send("setoption name MultiPV value " + std::to_string(config_.multipv));
  engine.send("isready");
  return engine.wait_for("readyok").has_value();
}

// A player that went silent: ended (crash) or still running (stall).
fault_t referee_t::silent_fault(player_t &player) {
  const int status = player.process->wait_exit(0.5);
  if (status >= 0) {
    return blame(
        player, FaultCrash,
        "engine ended with status " + std::to_string(status) + ": " + player.process->error_text());
  }
  return blame(player, FaultStall, "no answer in time");
}

// Checks one output line of a searching engine: the moves of a pv must be legal in turn.
fault_t referee_t::check_line(player_t &player, const std::string &line) {
  const std::vector<std::string> words = split_words(line);
  if (words.empty() || words[0] != "info") return FaultNone;
  size_t i = 1;
  while (i < words.size() && words[i] != "pv" && words[i] != "string") i++;
  if (i >= words.size() || words[i] == "string") return FaultNone;
  board_t board;
  board_copy(&board, &player.search_board);
  for (i++; i < words.size(); i++) {
    const int move = legal_move_from_text(&board, words[i]);
    if (move == NoMove)
      return blame(player, FaultProtocol, "illegal pv move " + words[i] + " in: " + line);
    undo_t undo;
    move_do(&board, move, &undo);
  }
  return FaultNone;
}

// Reads whatever the player has written so far without waiting.
fault_t referee_t::drain(player_t &player, bool bestmove_allowed) {
  while (auto line = player.process->read_line(0.0)) {
    if (!bestmove_allowed && line->starts_with("bestmove")) {
      return blame(player, FaultProtocol, "best move nobody asked for: " + *line);
    }
    const fault_t fault = check_line(player, *line);
    if (fault != FaultNone) return fault;
  }
  return FaultNone;
}

// Waits for the player's best move, keeping the other player's pipe drained meanwhile.
fault_t referee_t::read_bestmove(player_t &player, double deadline, std::string *best,
                                 std::string *ponder, player_t *other) {
  for (;;) {
    if (other != nullptr && other->pondering) {
      const fault_t fault = drain(*other, false);
      if (fault != FaultNone) return fault;
    }
    const double left = deadline - now_seconds();
    if (left <= 0.0) return silent_fault(player);
    std::optional<std::string> line = player.process->read_line(left < 0.01 ? left : 0.01);
    if (!line) continue;  // an engine that ended is found out at the deadline
    if (line->starts_with("bestmove")) {
      const std::vector<std::string> words = split_words(*line);
      *best = words.size() > 1 ? words[1] : "";
      *ponder = words.size() > 3 && words[2] == "ponder" ? words[3] : "";
      return FaultNone;
    }
    const fault_t fault = check_line(player, *line);
    if (fault != FaultNone) return fault;
  }
}

// Ends a ponder search that is no longer wanted; its best move must come at once.
fault_t referee_t::end_ponder(player_t &player) {
  if (!player.pondering) return FaultNone;
  player.pondering = false;
  const double start = now_seconds();
  player.process->send("stop");
  std::string best, ponder;
  const fault_t fault = read_bestmove(player, start + config_.slack, &best, &ponder, nullptr);
  tally_.max_stop_latency = std::max(tally_.max_stop_latency, now_seconds() - start);
  return fault;
}

std::string referee_t::go_line(const player_t &white, const player_t &black, bool ponder) const {
  const auto ms = [](double seconds) {
    return std::to_string(seconds > 0 ? long(seconds * 1000.0) : 0L);
  };
  std::string line = ponder ? "go ponder" : "go";
  line += " wtime " + ms(white.clock) + " btime " + ms(black.clock);
  line += " winc " + std::to_string(config_.inc_ms) + " binc " + std::to_string(config_.inc_ms);
  return line;
}

std::string referee_t::position_line(const std::vector<std::string> &moves,
                                     const std::string &extra) const {
  std::string line = "position fen " + fen_;
  if (!moves.empty() || !extra.empty()) line += " moves";
  for (const std::string &move : moves) line += " " + move;
  if (!extra.empty()) line += " " + extra;
  return line;
}

bool referee_t::game_is_drawn(const board_t &board, const std::vector<uint64_t> &keys,
                              int plies) const {
  if (board.reversible_plies >= 100 || plies >= config_.max_plies) return true;
  int seen = 0;
  for (uint64_t key : keys) seen += key == board.position_key;
  if (seen >= 3) return true;
  // Bare kings, or a single minor piece against a bare king.
  const int pawns = board.pawn_count[WhiteSide] + board.pawn_count[BlackSide];
  const int pieces = board.piece_count[WhiteSide] + board.piece_count[BlackSide] - 2;
  const int minors = board.piece12_count[2] + board.piece12_count[3] + board.piece12_count[4] +
                     board.piece12_count[5];
  return pawns == 0 && (pieces == 0 || (pieces == 1 && minors == 1));
}

void referee_t::stop_player(player_t &player, bool count_faults) {
  if (!player.process) return;
  player.process->send("quit");
  const int status = player.process->wait_exit(config_.slack);
  const std::string errors = player.process->error_text();
  if (count_faults && (status != 0 || !errors.empty())) {
    tally_.faults[FaultCrash]++;
    std::fprintf(stderr, "engine ended with status %d at quit: %s\n", status, errors.c_str());
  }
  player.process.reset();
}

void referee_t::play_game(int index, const std::string &opening) {
  fen_ = opening;
  board_t board;
  board_from_fen(&board, fen_.c_str());
  const int white_engine = index % 2;  // the engine playing White
  player_t *by_colour[2] = {&players_[white_engine], &players_[white_engine ^ 1]};
  for (player_t &player : players_) {
    player.process->send("ucinewgame");
    player.process->send("isready");
    if (!player.process->wait_for("readyok", config_.slack)) {
      tally_.faults[FaultStall]++;
      std::fprintf(stderr, "game %d: no readyok, engine replaced\n", index + 1);
      stop_player(player, false);
      if (!start_player(player)) throw std::runtime_error("engine does not start");
    }
    player.clock = config_.base_ms / 1000.0;
    player.pondering = false;
    player.fault_detail.clear();
  }

  std::vector<std::string> moves;
  std::vector<uint64_t> keys = {board.position_key};
  fault_t fault = FaultNone;
  culprit_ = nullptr;
  int loser = -1;  // colour
  std::string reason;
  for (;;) {
    list_t legal;
    gen_legal_moves(&legal, &board);
    if (legal.count == 0) {
      loser = board_is_check(&board) ? board.side_to_move : -1;
      reason = loser >= 0 ? "checkmate" : "stalemate";
      break;
    }
    if (game_is_drawn(board, keys, int(moves.size()))) {
      reason = "draw rule or move cap";
      break;
    }
    const int colour = board.side_to_move;
    player_t &mover = *by_colour[colour];
    player_t &other = *by_colour[colour ^ 1];

    double start = now_seconds();
    if (mover.pondering && mover.ponder_move == moves.back()) {
      mover.pondering = false;
      tally_.ponder_hits++;
      mover.process->send("ponderhit");
      start = now_seconds();  // the clock runs from the ponder hit
    } else {
      tally_.ponder_misses += mover.pondering;
      fault = end_ponder(mover);
      // Nothing may be left of the last search: one best move per go.
      if (fault == FaultNone) fault = drain(mover, false);
      if (fault != FaultNone) break;
      board_copy(&mover.search_board, &board);
      mover.process->send(position_line(moves, ""));
      mover.process->send(go_line(*by_colour[WhiteSide], *by_colour[BlackSide], false));
      start = now_seconds();
    }
    std::string best, ponder;
    fault = read_bestmove(mover, start + mover.clock + config_.slack, &best, &ponder, &other);
    if (fault != FaultNone) break;
    mover.clock -= now_seconds() - start;
    tally_.min_clock_left = std::min(tally_.min_clock_left, mover.clock);
    if (mover.clock < 0.0) {
      fault = blame(mover, FaultForfeit, "flag fell, " + std::to_string(-mover.clock) + " s over");
      break;
    }
    mover.clock += config_.inc_ms / 1000.0;
    const int move = legal_move_from_text(&board, best);
    if (move == NoMove) {
      fault = blame(mover, FaultIllegal,
                    "illegal best move '" + best + "' after: " + position_line(moves, ""));
      break;
    }
    undo_t undo;
    move_do(&board, move, &undo);
    moves.push_back(best);
    keys.push_back(board.position_key);
    tally_.moves++;

    const int ponder_move = ponder.empty() ? NoMove : legal_move_from_text(&board, ponder);
    if (!ponder.empty() && ponder_move == NoMove) {
      fault = blame(mover, FaultIllegal,
                    "illegal ponder move '" + ponder + "' after: " + position_line(moves, ""));
      break;
    }
    if (config_.ponder && ponder_move != NoMove) {
      board_copy(&mover.search_board, &board);
      undo_t ponder_undo;
      move_do(&mover.search_board, ponder_move, &ponder_undo);
      mover.process->send(position_line(moves, ponder));
      mover.process->send(go_line(*by_colour[WhiteSide], *by_colour[BlackSide], true));
      mover.pondering = true;
      mover.ponder_move = ponder;
    }
  }
  for (player_t &player : players_) {
    const fault_t ended = end_ponder(player);
    if (fault == FaultNone) fault = ended;
  }

  tally_.games++;
  if (fault != FaultNone) {
    tally_.faults[fault]++;
    loser = culprit_ == by_colour[WhiteSide] ? WhiteSide : BlackSide;
    reason = std::string(FaultNames[fault]) + ": " + culprit_->fault_detail;
  }
  const char *result = loser < 0 ? "1/2-1/2" : loser == WhiteSide ? "0-1" : "1-0";
  if (loser < 0) {
    tally_.draws++;
  } else {
    tally_.wins[white_engine ^ (loser == WhiteSide ? 1 : 0)]++;
  }
  std::printf("game %d (opening %d): %s %s, %zu plies\n", index + 1, config_.first + index / 2,
              result, reason.c_str(), moves.size());
  std::fflush(stdout);
  if (fault != FaultNone) {
    std::fprintf(stderr, "game %d fault, moves: %s\n", index + 1, position_line(moves, "").c_str());
    // A faulty engine is replaced for the next game.
    for (player_t &player : players_) {
      stop_player(player, &player != culprit_);
      if (!start_player(player)) throw std::runtime_error("engine does not start");
    }
  }
}

void referee_t::run(const std::vector<std::string> &openings) {
  for (player_t &player : players_) {
    if (!start_player(player)) throw std::runtime_error("engine does not start");
  }
  for (int game = 0; game < config_.games; game++) {
    play_game(game, openings[size_t(config_.first + game / 2) % openings.size()]);
  }
  for (player_t &player : players_) stop_player(player, true);
}

std::vector<std::string> read_openings(const std::string &path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> openings;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find(';'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty() && line[0] != '#') openings.push_back(line);
  }
  if (openings.empty()) throw std::runtime_error("no openings in " + path);
  return openings;
}

config_t parse_arguments(int argc, char **argv) {
  config_t config;
  for (int i = 1; i < argc; i++) {
    const std::string name = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value after " + name);
      return argv[++i];
    };
    if (name == "--engine") {
      config.engine = value();
    } else if (name == "--openings") {
      config.openings = value();
    } else if (name == "--games") {
      config.games = std::stoi(value());
    } else if (name == "--first") {
      config.first = std::stoi(value());
    } else if (name == "--tc") {
      const std::string tc = value();
      config.base_ms = std::stoi(tc);
      config.inc_ms =
          tc.find('+') == std::string::npos ? 0 : std::stoi(tc.substr(tc.find('+') + 1));
    } else if (name == "--ponder") {
      config.ponder = true;
    } else if (name == "--multipv") {
      config.multipv = std::stoi(value());
    } else if (name == "--hash") {
      config.hash = std::stoi(value());
    } else if (name == "--max-plies") {
      config.max_plies = std::stoi(value());
    } else if (name == "--slack") {
      config.slack = std::stod(value());
    } else {
      throw std::runtime_error("unknown argument " + name);
    }
  }
  if (config.openings.empty()) throw std::runtime_error("--openings FILE is required");
  return config;
}

}  // namespace

int main(int argc, char **argv) {
  try {
    const config_t config = parse_arguments(argc, argv);
    startup_tables_init();
    referee_t referee(config);
    referee.run(read_openings(config.openings));
    const tally_t &tally = referee.tally();
    std::printf("games %d: engine 1 won %d, engine 2 won %d, drawn %d\n", tally.games,
                tally.wins[0], tally.wins[1], tally.draws);
    std::printf("moves %d, ponder hits %d, ponder misses %d\n", tally.moves, tally.ponder_hits,
                tally.ponder_misses);
    std::printf("least time left after a move %.3f s, longest answer to stop %.3f s\n",
                tally.min_clock_left, tally.max_stop_latency);
    std::printf("crashes %d, illegal moves %d, time forfeits %d, stalls %d, protocol errors %d\n",
                tally.faults[FaultCrash], tally.faults[FaultIllegal], tally.faults[FaultForfeit],
                tally.faults[FaultStall], tally.faults[FaultProtocol]);
    int faults = 0;
    for (int fault = FaultCrash; fault < FaultCount; fault++) faults += tally.faults[fault];
    return faults == 0 ? 0 : 1;
  } catch (const std::exception &error) {
    std::fprintf(stderr, "salvex-referee: %s\n", error.what());
    return 2;
  }
}
