#include "tools/datagen/datagen_game.h"

#include <cstdlib>
#include <sstream>

#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/attack.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/move.h"
#include "tablebase/tablebase.h"
#include "tools/match/rules.h"

namespace {

constexpr int OpeningAttempts = 1000;

// SplitMix64: small, fast and the same on every platform.
struct rng_t {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // lo .. hi inclusive
  int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
};

// The game's position: the board the search reads and the rules that judge the game's end,
// played in step.
struct game_state_t {
  board_t board;
  rules_t rules;
  int ply = 0;  // 0 at White's first move of the game, as the FEN's move number counts

  void set(const std::string &fen) {
    std::string error;
    if (!rules.set_fen(fen, false, &error)) {
      std::fprintf(stderr, "salvex-datagen: bad opening \"%s\": %s\n", fen.c_str(), error.c_str());
      std::exit(2);
    }
    board_from_fen(&board, fen.c_str());
    std::istringstream fields(fen);
    std::string field;
    int fullmove = 1;
    for (int i = 0; i < 6 && fields >> field; i++) {
      if (i == 5) fullmove = std::max(1, std::atoi(field.c_str()));
    }
    ply = 2 * (fullmove - 1) + (board.side_to_move == BlackSide ? 1 : 0);
  }
  void play(int move) {
    undo_t undo;
    move_do(&board, move, &undo);
    rules.play(move);
    ply++;
  }
};

// Sets up a random opening; false when the plies ran into the end of the game.
bool random_opening(const datagen_config_t &config, rng_t *rng, game_state_t *game) {
  int plies;
  if (config.openings != nullptr && !config.openings->empty()) {
    const auto &openings = *config.openings;
    game->set(openings[rng->next() % openings.size()]);
    plies = rng->range(config.opening_plies_min, config.opening_plies_max);
  } else {
    game->set(StartFen);
    plies = rng->range(config.random_plies_min, config.random_plies_max);
  }
  for (int i = 0; i < plies; i++) {
    list_t moves;
    gen_legal_moves(&moves, &game->board);
    if (moves.count == 0) return false;
    game->play(moves.moves[rng->next() % uint64_t(moves.count)]);
  }
  return game->rules.end() == RulesPlaying;
}

int white_result(int stm_result, int side_to_move) {  // stm_result: -1, 0, 1
  const int white = side_to_move == WhiteSide ? stm_result : -stm_result;
  return white + 1;
}

// The game's end by the rules, or false while it goes on.
bool rules_end(game_state_t *game, datagen_game_t *out) {
  switch (game->rules.end()) {
    case RulesPlaying:
      return false;
    case RulesCheckmate:
      out->end = EndCheckmate;
      out->result = white_result(-1, game->board.side_to_move);
      return true;
    case RulesStalemate:
      out->end = EndStalemate;
      break;
    case RulesRepetition:
      out->end = EndRepetition;
      break;
    case RulesFiftyMoves:
      out->end = EndFiftyMoves;
      break;
    case RulesNoMatingMaterial:
      out->end = EndNoMatingMaterial;
      break;
  }
  out->result = PackedResultDraw;
  return true;
}

// The game's end by the tables, or false when they do not answer.
bool tablebase_end(const datagen_config_t &config, const board_t *board, datagen_game_t *out) {
  if (!config.tablebases || board->castle_flags != 0 || board->total_pieces > tablebase_largest())
    return false;
  tablebase_wdl_t wdl = tablebase_probe_wdl(board);
  if (wdl == TbFailed) wdl = tablebase_probe_dtz(board).wdl;  // the halfmove count is not 0
  if (wdl == TbFailed) return false;
  const int stm = wdl == TbWin ? 1 : wdl == TbLoss ? -1 : 0;  // cursed and blessed: draws
  out->end = EndTablebase;
  out->result = white_result(stm, board->side_to_move);
  return true;
}

}  // namespace

const char *datagen_end_name(datagen_end_t end) {
  switch (end) {
    case EndCheckmate:
      return "checkmate";
    case EndStalemate:
      return "stalemate";
    case EndRepetition:
      return "repetition";
    case EndFiftyMoves:
      return "fifty-moves";
    case EndNoMatingMaterial:
      return "insufficient-material";
    case EndTablebase:
      return "tablebase";
    case EndScoreWin:
      return "score-win";
    case EndScoreDraw:
      return "score-draw";
    case EndLength:
      return "length";
  }
  return "?";
}

uint64_t datagen_game_seed(uint64_t thread_seed, uint64_t game) {
  rng_t rng{thread_seed};
  rng_t mixed{rng.next() ^ (game * 0xD1B54A32D192ED03ull)};
  return mixed.next();
}

bool datagen_play_game(datagen_searcher_t *searcher, const datagen_config_t &config, uint64_t seed,
                       const std::atomic<bool> &stop, datagen_game_t *out) {
  *out = datagen_game_t{};
  rng_t rng{seed};
  game_state_t game;

  // A random opening that the rules let go on and that the search does not call lost already.
  for (int attempt = 0;; attempt++) {
    if (stop) return false;
    if (!random_opening(config, &rng, &game)) continue;
    if (attempt + 1 >= OpeningAttempts) break;
    datagen_searcher_new_game(searcher);
    const datagen_move_t first = datagen_search(searcher, &game.board, config.nodes);
    if (std::abs(first.score) <= config.opening_score_max) break;
  }
  datagen_searcher_new_game(searcher);

  int win_run = 0;   // > 0: plies in a row White leads by win_score; < 0: Black
  int draw_run = 0;  // plies in a row within draw_score, from draw_min_ply on
  bool first_kept = true;
  for (;;) {
    if (stop) return false;
    if (rules_end(&game, out) || tablebase_end(config, &game.board, out)) break;
    if (out->plies >= config.max_plies) {
      out->end = EndLength;
      out->result = PackedResultDraw;
      break;
    }

    const datagen_move_t best = datagen_search(searcher, &game.board, config.nodes);
    const int score_white = game.board.side_to_move == WhiteSide ? best.score : -best.score;

    const bool keep = !board_is_check(&game.board) && !move_is_tactical(best.move, &game.board) &&
                      game.ply >= config.skip_plies &&
                      std::abs(score_white) <= config.keep_score_max;
    if (keep) {
      packed_position_t record =
          packed_from_board(&game.board, score_white, PackedResultDraw, 1 + game.ply / 2);
      if (first_kept) record.flags |= PackedFlagGameStart;
      first_kept = false;
      out->positions.push_back(record);
    }

    if (score_white >= config.win_score)
      win_run = std::max(win_run, 0) + 1;
    else if (score_white <= -config.win_score)
      win_run = std::min(win_run, 0) - 1;
    else
      win_run = 0;
    draw_run = game.ply >= config.draw_min_ply && std::abs(score_white) <= config.draw_score
                   ? draw_run + 1
                   : 0;

    game.play(best.move);
    out->plies++;
    if (std::abs(win_run) >= config.win_plies) {
      out->end = EndScoreWin;
      out->result = win_run > 0 ? PackedResultWin : PackedResultLoss;
      break;
    }
    if (draw_run >= config.draw_plies) {
      out->end = EndScoreDraw;
      out->result = PackedResultDraw;
      break;
    }
  }
  for (packed_position_t &record : out->positions) record.result = uint8_t(out->result);
  return true;
}
