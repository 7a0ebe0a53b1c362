#include "tools/match/referee.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/engine_process.h"
#include "tools/match/pgn_writer.h"
#include "tools/match/rules.h"

const char *const FaultNames[FaultCount] = {"none",         "crash", "illegal move",
                                            "time forfeit", "stall", "protocol error"};

void match_tally_t::add(const match_tally_t &other) {
  games += other.games;
  draws += other.draws;
  for (int e = 0; e < 2; e++) {
    wins[e] += other.wins[e];
    for (int f = 0; f < FaultCount; f++) faults[e][f] += other.faults[e][f];
  }
  ponder_hits += other.ponder_hits;
  ponder_misses += other.ponder_misses;
  moves += other.moves;
  max_stop_latency = std::max(max_stop_latency, other.max_stop_latency);
  min_clock_left = std::min(min_clock_left, other.min_clock_left);
  for (int e = 0; e < 2; e++) {
    min_clock_left_of[e] = std::min(min_clock_left_of[e], other.min_clock_left_of[e]);
  }
}

namespace {

constexpr int MateScore = 100000;  // centipawns that stand for a mate score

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

// Field n (0-based) of a FEN.
std::string fen_field(const std::string &fen, int n) {
  const std::vector<std::string> fields = split_words(fen);
  return n < int(fields.size()) ? fields[size_t(n)] : "";
}

// One engine process and what the referee knows about it.
struct player_t {
  int engine = 0;  // 0 or 1: which engine of the match this is
  std::unique_ptr<EngineProcess> process;
  std::string id_name;
  double clock = 0.0;        // seconds left
  bool pondering = false;    // a "go ponder" is running
  std::string ponder_move;   // the opponent's move it ponders on
  rules_t search_rules;      // the position of its current search, for the pv check
  bool has_score = false;    // the current search has reported a score
  int score = 0;             // its last one, centipawns from the engine's side
  std::string fault_detail;  // what went wrong, for the report
};

// A finished game, for the game line and the PGN.
struct game_record_t {
  int number = 0;   // 1-based
  int opening = 0;  // index in the openings
  int white_engine = 0;
  std::string fen;
  std::vector<std::string> san;
  std::string result;       // PGN result
  std::string reason;       // for the game line
  std::string comment;      // for the PGN
  std::string termination;  // PGN Termination
};

// A game in play: its record, its position and moves, and the adjudication counters.
struct game_state_t {
  game_record_t record;
  rules_t rules;
  std::vector<std::string> moves;  // played so far, in UCI form
  player_t *by_colour[2] = {nullptr, nullptr};
  int first_fullmove = 1;  // of the opening, for draw adjudication
  int first_colour = 0;
  bool scored = false;            // the last mover's search reported a score
  int score = 0;                  // its last one, for adjudication
  int draw_plies = 0;             // consecutive plies with a score near 0
  int losing_plies[2] = {0, 0};   // consecutive own moves with a lost score, by colour
  int winning_plies[2] = {0, 0};  // and with a won score
  int loser = -1;                 // colour; -1: a draw
};

// What the boards share: the next game to play, the output and the PGN file.
class match_desk_t {
 public:
  match_desk_t(const match_config_t &config, int games)
      : config_(config),
        games_(games),
        pentanomial_(config.sprt.earlier),
        llr_(config.sprt.enabled ? sprt_llr(pentanomial_, config.sprt.elo0, config.sprt.elo1)
                                 : 0.0) {
    if (!config.pgn.empty()) {
      pgn_ = std::fopen(config.pgn.c_str(), "w");
      if (pgn_ == nullptr) throw std::runtime_error("cannot write " + config.pgn);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    date_ = date;
  }
  ~match_desk_t() {
    if (pgn_ != nullptr) std::fclose(pgn_);
  }
  match_desk_t(const match_desk_t &) = delete;
  match_desk_t &operator=(const match_desk_t &) = delete;

  // The index of the next game to play, or -1 when all are handed out, the match failed or
  // the sequential test has decided.
  int next_game() {
    const int game = next_.fetch_add(1);
    return game < games_ && !failed_.load() && !decided_.load() ? game : -1;
  }
  // Ends the match early with an error; the first one is kept.
  void fail(const std::string &error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failed_.exchange(true)) error_ = error;
  }
  const std::string &error() const { return error_; }
  bool failed() const { return failed_.load(); }

  // The engines' names as the first board to start them found them.
  void set_names(const std::string names[2]) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (names_[0].empty()) names_[0] = names[0], names_[1] = names[1];
  }
  const std::string *names() const { return names_; }

  // The sequential test's state at the end of the match.
  void sprt_outcome(match_outcome_t *outcome) const {
    outcome->pentanomial = pentanomial_;
    outcome->llr = llr_;
    outcome->verdict = verdict_;
  }

  void report(const game_record_t &game, const std::string names[2]) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string sprt = config_.sprt.enabled ? count_for_sprt(game) : "";
    std::printf("game %d (opening %d): %s %s, %zu plies, White engine %d, Black engine %d%s\n",
                game.number, game.opening, game.result.c_str(), game.reason.c_str(),
                game.san.size(), game.white_engine + 1, 2 - game.white_engine, sprt.c_str());
    if (!sprt_news_.empty()) std::printf("%s\n", sprt_news_.c_str());
    sprt_news_.clear();
    std::fflush(stdout);
    if (pgn_ == nullptr) return;
    pgn_record_t record;
    record.event = config_.event;
    record.date = date_;
    record.round = std::to_string(game.number);
    record.white = names[game.white_engine];
    record.black = names[game.white_engine ^ 1];
    record.result = game.result;
    record.fen = game.fen == StartFen && !config_.chess960 ? "" : game.fen;
    record.chess960 = config_.chess960;
    const engine_setup_t &white = config_.engines[game.white_engine];
    const engine_setup_t &black = config_.engines[game.white_engine ^ 1];
    record.time_control = match_tc_pgn(white.base_ms, white.inc_ms);
    if (white.base_ms != black.base_ms || white.inc_ms != black.inc_ms)
      record.time_control += ":" + match_tc_pgn(black.base_ms, black.inc_ms);
    record.termination = game.termination;
    record.san = game.san;
    record.comment = game.comment;
    const std::string text = pgn_format_game(record);
    std::fwrite(text.data(), 1, text.size(), pgn_);
    std::fflush(pgn_);
  }

 private:
  // Counts the game towards its pair (games 2k and 2k + 1 share an opening); a pair enters the
  // test once both of its games are over, in whichever order they end. Returns the text for
  // the game line: the LLR and the bounds.
  std::string count_for_sprt(const game_record_t &game) {
    const int engine1_half_points = game.result == "1/2-1/2"                             ? 1
                                    : (game.result == "1-0") == (game.white_engine == 0) ? 2
                                                                                         : 0;
    const int pair = (game.number - 1) / 2;
    const auto first = pending_.find(pair);
    if (first == pending_.end()) {
      pending_[pair] = engine1_half_points;
    } else {
      pentanomial_.pairs[first->second + engine1_half_points]++;
      pending_.erase(first);
      const sprt_config_t &sprt = config_.sprt;
      llr_ = sprt_llr(pentanomial_, sprt.elo0, sprt.elo1);
      const sprt_verdict_t verdict = sprt_verdict(sprt, llr_, pentanomial_.count());
      if (verdict_ == SprtUndecided && verdict != SprtUndecided) {
        verdict_ = verdict;
        decided_.store(true);
        char news[160];
        std::snprintf(news, sizeof news,
                      "SPRT decided: %s accepted after %lld pairs (llr %.2f); games in play finish",
                      verdict == SprtAcceptH1 ? "H1" : "H0", pentanomial_.count(), llr_);
        sprt_news_ = news;
      }
    }
    char text[96];
    std::snprintf(text, sizeof text, ", llr %.2f (%.2f, %.2f)", llr_,
                  sprt_lower_bound(config_.sprt), sprt_upper_bound(config_.sprt));
    return text;
  }

  const match_config_t &config_;
  const int games_;
  std::atomic<int> next_{0};
  std::atomic<bool> failed_{false};
  std::atomic<bool> decided_{false};  // the sequential test has reached its verdict
  std::map<int, int> pending_;        // pairs with one game over: engine 1's half points in it
  sprt_pentanomial_t pentanomial_;    // the test's pairs, the earlier run's first
  double llr_ = 0.0;
  sprt_verdict_t verdict_ = SprtUndecided;
  std::string sprt_news_;  // the verdict's line, printed after the game that brought it
  std::mutex mutex_;
  std::string error_;
  std::string names_[2];
  std::string date_;
  std::FILE *pgn_ = nullptr;
};

// One board: two engine processes that play the games handed to them, one after another.
class board_referee_t {
 public:
  board_referee_t(const match_config_t &config, const std::vector<std::string> &openings,
                  match_desk_t &desk)
      : config_(config), openings_(openings), desk_(desk) {
    players_[0].engine = 0;
    players_[1].engine = 1;
  }

  void run();
  const match_tally_t &tally() const { return tally_; }

 private:
  void start_player(player_t &player);
  fault_t read_bestmove(player_t &player, double deadline, std::string *best, std::string *ponder,
                        player_t *other);
  fault_t drain(player_t &player, bool bestmove_allowed);
  fault_t check_line(player_t &player, const std::string &line);
  fault_t end_ponder(player_t &player);
  fault_t silent_fault(player_t &player);
  std::string go_line(player_t *const by_colour[2], bool ponder) const;
  std::string position_line(const std::vector<std::string> &moves, const std::string &extra) const;
  // One game from its index: start_game, then play_move and adjudicate until the game ends by
  // the rules, a fault or adjudication, then finish_game.
  void play_game(int index);
  void start_game(int index, game_state_t &game);
  bool ended_by_rules(game_state_t &game) const;
  fault_t play_move(game_state_t &game);
  bool adjudicate(game_state_t &game, int colour) const;
  void finish_game(game_state_t &game, fault_t fault);
  // Quits the engine; an exit other than status 0 without errors counts as a crash.
  void stop_player(player_t &player, bool count_faults);

  // Marks the player at fault and returns the fault.
  fault_t blame(player_t &player, fault_t fault, const std::string &detail) {
    culprit_ = &player;
    player.fault_detail = detail;
    return fault;
  }

  const match_config_t &config_;
  const std::vector<std::string> &openings_;
  match_desk_t &desk_;
  match_tally_t tally_;
  player_t *culprit_ = nullptr;
  player_t players_[2];
  std::string names_[2];
  std::string fen_;
};

void board_referee_t::start_player(player_t &player) {
  const engine_setup_t &setup = config_.engines[player.engine];
  const int engine = player.engine;
  player = player_t{};
  player.engine = engine;
  // The shell runs the command line, so it may name a program on the PATH and carry arguments;
  // exec leaves the engine itself as the process the referee watches.
  player.process = std::make_unique<EngineProcess>(
      std::vector<std::string>{"/bin/sh", "-c", "exec " + setup.command});
  EngineProcess &process = *player.process;
  process.send("uci");
  bool uciok = false;
  while (auto line = process.read_line()) {
    if (line->starts_with("id name ")) player.id_name = line->substr(8);
    if (line->starts_with("uciok")) {
      uciok = true;
      break;
    }
  }
  if (!uciok) {
    throw std::runtime_error("engine " + std::to_string(engine + 1) + " (" + setup.command +
                             ") does not answer uci: " + process.error_text());
  }
  // Settings for both engines first; an option the engine's own list names is left to it.
  std::vector<engine_option_t> options = {
      {"Hash", std::to_string(config_.hash)},
      {"Ponder", config_.ponder ? "true" : "false"},
      {"MultiPV", std::to_string(config_.multipv)},
  };
  if (config_.chess960) options.push_back({"UCI_Chess960", "true"});
  options.erase(std::remove_if(options.begin(), options.end(),
                               [&](const engine_option_t &option) {
                                 for (const engine_option_t &own : setup.options) {
                                   if (own.name == option.name) return true;
                                 }
                                 return false;
                               }),
                options.end());
  options.insert(options.end(), setup.options.begin(), setup.options.end());
  for (const engine_option_t &option : options) {
    process.send("setoption name " + option.name +
                 (option.has_value ? " value " + option.value : ""));
  }
  process.send("isready");
  if (!process.wait_for("readyok")) {
    throw std::runtime_error("engine " + std::to_string(engine + 1) + " (" + setup.command +
                             ") does not answer isready: " + process.error_text());
  }
}

// A player that went silent: ended (crash) or still running (stall).
fault_t board_referee_t::silent_fault(player_t &player) {
  const int status = player.process->wait_exit(0.5);
  if (status >= 0) {
    const std::string errors = player.process->error_text();
    return blame(player, FaultCrash,
                 "engine ended with status " + std::to_string(status) +
                     (errors.empty() ? "" : ": " + errors));
  }
  return blame(player, FaultStall, "no answer in time");
}

// Checks one output line of a searching engine: the moves of a pv must be legal in turn. Keeps
// the last score for adjudication.
fault_t board_referee_t::check_line(player_t &player, const std::string &line) {
  const std::vector<std::string> words = split_words(line);
  if (words.empty() || words[0] != "info") return FaultNone;
  size_t i = 1;
  for (; i < words.size() && words[i] != "pv" && words[i] != "string"; i++) {
    if (words[i] == "score" && i + 2 < words.size()) {
      const int value = std::atoi(words[i + 2].c_str());
      if (words[i + 1] == "cp") player.has_score = true, player.score = value;
      if (words[i + 1] == "mate")
        player.has_score = true, player.score = value > 0 ? MateScore : -MateScore;
    }
  }
  if (i >= words.size() || words[i] == "string") return FaultNone;
  rules_t rules = player.search_rules;
  for (i++; i < words.size(); i++) {
    const int move = rules.move_from_uci(words[i]);
    if (move == 0)
      return blame(player, FaultProtocol, "illegal pv move " + words[i] + " in: " + line);
    rules.play(move);
  }
  return FaultNone;
}

// Reads whatever the player has written so far without waiting.
fault_t board_referee_t::drain(player_t &player, bool bestmove_allowed) {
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
fault_t board_referee_t::read_bestmove(player_t &player, double deadline, std::string *best,
                                       std::string *ponder, player_t *other) {
  for (;;) {
    if (other != nullptr && other->pondering) {
      const fault_t fault = drain(*other, false);
      if (fault != FaultNone) return fault;
    }
    const double left = deadline - now_seconds();
    if (left <= 0.0 || player.process->output_ended()) return silent_fault(player);
    std::optional<std::string> line = player.process->read_line(left < 0.01 ? left : 0.01);
    if (!line) continue;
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
fault_t board_referee_t::end_ponder(player_t &player) {
  if (!player.pondering) return FaultNone;
  player.pondering = false;
  const double start = now_seconds();
  player.process->send("stop");
  std::string best, ponder;
  const fault_t fault = read_bestmove(player, start + config_.slack, &best, &ponder, nullptr);
  tally_.max_stop_latency = std::max(tally_.max_stop_latency, now_seconds() - start);
  return fault;
}

std::string board_referee_t::go_line(player_t *const by_colour[2], bool ponder) const {
  const auto ms = [](double seconds) {
    return std::to_string(seconds > 0 ? long(seconds * 1000.0) : 0L);
  };
  const auto inc = [&](int colour) {
    return std::to_string(config_.engines[by_colour[colour]->engine].inc_ms);
  };
  std::string line = ponder ? "go ponder" : "go";
  line += " wtime " + ms(by_colour[0]->clock) + " btime " + ms(by_colour[1]->clock);
  line += " winc " + inc(0) + " binc " + inc(1);
  return line;
}

std::string board_referee_t::position_line(const std::vector<std::string> &moves,
                                           const std::string &extra) const {
  std::string line = "position fen " + fen_;
  if (!moves.empty() || !extra.empty()) line += " moves";
  for (const std::string &move : moves) line += " " + move;
  if (!extra.empty()) line += " " + extra;
  return line;
}

void board_referee_t::stop_player(player_t &player, bool count_faults) {
  if (!player.process) return;
  player.process->send("quit");
  const int status = player.process->wait_exit(config_.slack);
  const std::string errors = player.process->error_text();
  if (count_faults && (status != 0 || !errors.empty())) {
    tally_.faults[player.engine][FaultCrash]++;
    std::fprintf(stderr, "engine %d ended with status %d at quit: %s\n", player.engine + 1, status,
                 errors.c_str());
  }
  player.process.reset();
}

// Sets the game up: its opening and colours, both engines told of a new game (one that does not
// answer is replaced), the clocks full.
void board_referee_t::start_game(int index, game_state_t &game) {
  game_record_t &record = game.record;
  record.number = index + 1;
  record.opening =
      int((size_t(config_.first) + size_t(index / config_.games_per_opening)) % openings_.size());
  record.white_engine = index % config_.games_per_opening;
  fen_ = record.fen = openings_[size_t(record.opening)];
  std::string error;
  if (!game.rules.set_fen(fen_, config_.chess960, &error)) {
    throw std::runtime_error("opening " + std::to_string(record.opening) + ": " + error);
  }
  game.by_colour[0] = &players_[record.white_engine];
  game.by_colour[1] = &players_[record.white_engine ^ 1];
  for (player_t &player : players_) {
    player.process->send("ucinewgame");
    player.process->send("isready");
    if (!player.process->wait_for("readyok", config_.slack)) {
      tally_.faults[player.engine][FaultStall]++;
      std::fprintf(stderr, "game %d: engine %d gave no readyok and was replaced\n", record.number,
                   player.engine + 1);
      stop_player(player, false);
      start_player(player);
    }
    player.clock = config_.engines[player.engine].base_ms / 1000.0;
    player.pondering = false;
    player.fault_detail.clear();
  }
  // Move numbers for draw adjudication.
  game.first_fullmove = std::max(1, std::atoi(fen_field(fen_, 5).c_str()));
  game.first_colour = game.rules.side_to_move();
}

// True when the position ends the game (mate, stalemate, a draw by rule) or the move cap is
// reached; the record then says how.
bool board_referee_t::ended_by_rules(game_state_t &game) const {
  game_record_t &record = game.record;
  const rules_end_t end = game.rules.end();
  if (end != RulesPlaying) {
    game.loser = end == RulesCheckmate ? game.rules.side_to_move() : -1;
    record.reason = record.comment = rules_end_name(end);
    record.termination = "normal";
    return true;
  }
  if (config_.max_plies > 0 && int(game.moves.size()) >= config_.max_plies) {
    record.reason = "move cap";
    record.comment = "draw by adjudication: " + std::to_string(config_.max_plies) + " plies";
    record.termination = "adjudication";
    return true;
  }
  return false;
}

// One move: the side to move searches (or its ponder search is hit) under its clock, its best
// move is checked and played, and with pondering on it starts pondering on its ponder move.
fault_t board_referee_t::play_move(game_state_t &game) {
  rules_t &rules = game.rules;
  std::vector<std::string> &moves = game.moves;
  const int colour = rules.side_to_move();
  player_t &mover = *game.by_colour[colour];
  player_t &other = *game.by_colour[colour ^ 1];

  double start = now_seconds();
  if (mover.pondering && mover.ponder_move == moves.back()) {
    mover.pondering = false;
    tally_.ponder_hits++;
    mover.process->send("ponderhit");
    start = now_seconds();  // the clock runs from the ponder hit
  } else {
    tally_.ponder_misses += mover.pondering;
    fault_t fault = end_ponder(mover);
    // Nothing may be left of the last search: one best move per go.
    if (fault == FaultNone) fault = drain(mover, false);
    if (fault != FaultNone) return fault;
    mover.search_rules = rules;
    mover.has_score = false;
    mover.process->send(position_line(moves, ""));
    mover.process->send(go_line(game.by_colour, false));
    start = now_seconds();
  }
  std::string best, ponder;
  const fault_t fault =
      read_bestmove(mover, start + mover.clock + config_.slack, &best, &ponder, &other);
  if (fault != FaultNone) return fault;
  game.scored = mover.has_score;  // the search's last score, for adjudication
  game.score = mover.score;
  mover.clock -= now_seconds() - start;
  tally_.min_clock_left = std::min(tally_.min_clock_left, mover.clock);
  double &least = tally_.min_clock_left_of[mover.engine];
  least = std::min(least, mover.clock);
  if (mover.clock < 0.0) {
    return blame(mover, FaultForfeit, "flag fell, " + std::to_string(-mover.clock) + " s over");
  }
  mover.clock += config_.engines[mover.engine].inc_ms / 1000.0;
  const int move = rules.move_from_uci(best);
  if (move == 0) return blame(mover, FaultIllegal, "illegal best move '" + best + "'");
  game.record.san.push_back(rules.move_to_san(move));
  rules.play(move);
  moves.push_back(best);
  tally_.moves++;

  rules_t after_ponder = rules;
  const int ponder_move = ponder.empty() ? 0 : after_ponder.move_from_uci(ponder);
  if (!ponder.empty() && ponder_move == 0) {
    return blame(mover, FaultIllegal, "illegal ponder move '" + ponder + "'");
  }
  if (config_.ponder && ponder_move != 0) {
    after_ponder.play(ponder_move);
    mover.search_rules = after_ponder;
    mover.has_score = false;
    mover.process->send(position_line(moves, ponder));
    mover.process->send(go_line(game.by_colour, true));
    mover.pondering = true;
    mover.ponder_move = ponder;
  }
  return FaultNone;
}

// Adjudication by the scores the engines report, when asked for, after a move of colour: true
// when it ends the game (the record then says how).
bool board_referee_t::adjudicate(game_state_t &game, int colour) const {
  game_record_t &record = game.record;
  const int fullmove = game.first_fullmove + (int(game.moves.size()) - 1 + game.first_colour) / 2;
  if (config_.resign_moves > 0) {
    int *losing = game.losing_plies, *winning = game.winning_plies;
    losing[colour] = game.scored && game.score <= -config_.resign_score ? losing[colour] + 1 : 0;
    winning[colour] = game.scored && game.score >= config_.resign_score ? winning[colour] + 1 : 0;
    for (int side = 0; side < 2; side++) {
      if (losing[side] >= config_.resign_moves && winning[side ^ 1] >= config_.resign_moves) {
        game.loser = side;
      }
    }
    if (game.loser >= 0) {
      record.reason = "resign adjudication";
      record.comment =
          std::string(game.loser == 0 ? "White" : "Black") + " resigns by adjudication";
      record.termination = "adjudication";
      return true;
    }
  }
  if (config_.draw_moves > 0) {
    const bool near_zero = game.scored && std::abs(game.score) <= config_.draw_score;
    game.draw_plies = near_zero && fullmove >= config_.draw_from ? game.draw_plies + 1 : 0;
    if (game.draw_plies >= 2 * config_.draw_moves) {
      record.reason = "draw adjudication";
      record.comment = "draw by adjudication";
      record.termination = "adjudication";
      return true;
    }
  }
  return false;
}

// Ends the game: ponder searches stopped, the result (a fault loses the game for the engine at
// fault) counted and reported, and after a fault both engines replaced.
void board_referee_t::finish_game(game_state_t &game, fault_t fault) {
  game_record_t &record = game.record;
  for (player_t &player : players_) {
    const fault_t ended = end_ponder(player);
    if (fault == FaultNone) fault = ended;
  }

  tally_.games++;
  if (fault != FaultNone) {
    tally_.faults[culprit_->engine][fault]++;
    game.loser = culprit_ == game.by_colour[0] ? 0 : 1;
    record.reason = std::string(FaultNames[fault]) + ": " + culprit_->fault_detail;
    record.comment = std::string(game.loser == 0 ? "White" : "Black") + " loses by " +
                     FaultNames[fault] + " (" + culprit_->fault_detail + ")";
    record.termination = fault == FaultForfeit                             ? "time forfeit"
                         : fault == FaultIllegal || fault == FaultProtocol ? "rules infraction"
                                                                           : "abandoned";
  }
  record.result = game.loser < 0 ? "1/2-1/2" : game.loser == 0 ? "0-1" : "1-0";
  if (game.loser < 0) {
    tally_.draws++;
  } else {
    tally_.wins[game.by_colour[game.loser ^ 1]->engine]++;
  }
  desk_.report(record, names_);
  if (fault != FaultNone) {
    std::fprintf(stderr, "game %d fault of engine %d, moves: %s\n", record.number,
                 culprit_->engine + 1, position_line(game.moves, "").c_str());
    // A faulty engine is replaced for the next game, and so is its opponent, which may be in the
    // middle of a search.
    for (player_t &player : players_) {
      stop_player(player, &player != culprit_);
      start_player(player);
    }
  }
}

void board_referee_t::play_game(int index) {
  game_state_t game;
  start_game(index, game);
  culprit_ = nullptr;
  fault_t fault = FaultNone;
  while (!ended_by_rules(game)) {
    const int colour = game.rules.side_to_move();
    fault = play_move(game);
    if (fault != FaultNone || adjudicate(game, colour)) break;
  }
  finish_game(game, fault);
}

void board_referee_t::run() {
  try {
    for (player_t &player : players_) start_player(player);
    for (int e = 0; e < 2; e++) {
      names_[e] = config_.engines[e].name;
      if (names_[e].empty()) names_[e] = players_[e].id_name;
      if (names_[e].empty()) names_[e] = "engine " + std::to_string(e + 1);
    }
    if (names_[0] == names_[1]) {
      for (int e = 0; e < 2; e++) names_[e] += " #" + std::to_string(e + 1);
    }
    desk_.set_names(names_);
    for (int game = desk_.next_game(); game >= 0; game = desk_.next_game()) play_game(game);
    for (player_t &player : players_) stop_player(player, true);
  } catch (const std::exception &error) {
    desk_.fail(error.what());
  }
}

}  // namespace

match_outcome_t referee_play_match(const match_config_t &config,
                                   const std::vector<std::string> &openings) {
  const int available = int(openings.size()) - config.first;
  const int games =
      config.games > 0 ? config.games : std::max(0, available) * config.games_per_opening;
  // Every opening the match reaches must be one the referee can judge, before a game starts.
  const size_t used = std::min(
      openings.size(), size_t((games + config.games_per_opening - 1) / config.games_per_opening));
  for (size_t i = 0; i < used; i++) {
    const size_t opening = (size_t(config.first) + i) % openings.size();
    rules_t rules;
    std::string error;
    if (!rules.set_fen(openings[opening], config.chess960, &error)) {
      throw std::runtime_error("opening " + std::to_string(opening) + " (" + openings[opening] +
                               "): " + error);
    }
  }

  match_desk_t desk(config, games);
  const int boards = std::max(1, std::min(config.concurrency, games));
  std::vector<std::unique_ptr<board_referee_t>> referees;
  for (int b = 0; b < boards; b++) {
    referees.push_back(std::make_unique<board_referee_t>(config, openings, desk));
  }
  std::vector<std::thread> threads;
  for (auto &referee : referees) threads.emplace_back([&referee] { referee->run(); });
  for (std::thread &thread : threads) thread.join();
  if (desk.failed()) throw std::runtime_error(desk.error());

  match_outcome_t outcome;
  for (const auto &referee : referees) outcome.tally.add(referee->tally());
  outcome.names[0] = desk.names()[0];
  outcome.names[1] = desk.names()[1];
  desk.sprt_outcome(&outcome);
  return outcome;
}
