// The modern search: root with aspiration windows, principal-variation alpha-beta search,
// quiescence search and history updates (the time rule: search/modern_time.h).
#include "search/modern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "eval/material.h"
#include "movegen/move_check.h"
#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "movegen/repetition.h"
#include "movegen/see.h"
#include "position/attack.h"
#include "position/move.h"
#include "position/pv.h"
#include "position/value.h"
#include "search/context.h"
#include "search/limits.h"
#include "search/modern_history.h"
#include "search/modern_pick.h"
#include "search/modern_state.h"
#include "search/modern_tt.h"
#include "search/nnue_stack.h"
#include "search/report.h"
#include "search/search_tb.h"
#include "tablebase/tablebase.h"

// ---------------------------------------------------------------------------------------------
// Margins and limits, one per technique

static constexpr int HeightLimit = SearchHeightMax - 1;  // nodes this high return the evaluation
static constexpr int NoEval = ModernTtNoValue;           // no static evaluation (in check)

// Aspiration windows: the first window around the last value, widened by half at each failure.
static constexpr int AspirationDepth = 4;
static constexpr int AspirationDelta = 18;

// Reverse futility (static null move): eval - margin x (depth - improving) >= beta.
static constexpr int RfpDepth = 8;
static constexpr int RfpMargin = 75;

// Null move: R = NullBase + depth / NullDepthDivisor + min((eval - beta) / NullEvalDivisor,
// NullEvalMax); verified only from NullVerifyDepth on.
static constexpr int NullBase = 3;
static constexpr int NullDepthDivisor = 3;
static constexpr int NullEvalDivisor = 200;
static constexpr int NullEvalMax = 3;
static constexpr int NullVerifyDepth = 14;
static constexpr int NullVerifyPieces = 2;  // with the king and one piece: always verified

// Late-move reductions: ln(d) ln(m) / LmrDivisor + LmrBase plies (in 1024ths), then adjusted.
static constexpr double LmrBase = 0.77;
static constexpr double LmrDivisor = 2.36;
static constexpr int LmrUnit = 1024;
static constexpr int LmrHistoryDivisor = 16384;  // history / divisor plies less
static constexpr int LmrHistoryOffset = 4000;
static constexpr int LmrRootMoves = 3;        // root moves beyond this many are reduced by a ply
static constexpr int LmrDeeperMargin = 40;    // a re-search that beats the best by this much
static constexpr int LmrShallowerMargin = 8;  // ... and by less than this

// Late-move pruning: quiet moves stop after (LmpBase + d^2) / (2 - improving) moves.
static constexpr int LmpBase = 3;

// Futility of quiet moves: eval + FutilityBase + FutilityPerDepth x lmr depth <= alpha.
static constexpr int FutilityDepth = 8;
static constexpr int FutilityBase = 100;
static constexpr int FutilityPerDepth = 110;

// Continuation-history pruning of quiet moves at low depth.
static constexpr int HistoryPruneDepth = 5;
static constexpr int HistoryPruneMargin = 4000;  // per depth

// SEE pruning: captures below -margin x depth, quiets below -margin x lmr depth^2.
static constexpr int SeeCaptureMargin = 100;
static constexpr int SeeQuietMargin = 25;

// Singular extensions: from this depth, a table move with a lower bound deep enough.
static constexpr int SingularDepth = 7;
static constexpr int SingularDepthMargin = 3;  // table depth >= depth - margin
static constexpr int SingularBetaPerDepth = 2;
static constexpr int DoubleExtensionMargin = 20;
static constexpr int DoubleExtensionMax = 8;

// Quiescence: futility (delta) base above the static evaluation.
static constexpr int QsFutilityMargin = 150;

// ---------------------------------------------------------------------------------------------
// Reductions and the stack (search/modern_state.h)

// ln(d) ln(m) reductions in 1024ths, built at start-up.
struct reduction_table_t {
  int r[SearchDepthMax + 2][ListCapacity];
  reduction_table_t() {
    for (int d = 0; d < SearchDepthMax + 2; d++) {
      for (int m = 0; m < ListCapacity; m++) {
        const double v = d == 0 || m == 0 ? 0.0 : LmrBase + std::log(d) * std::log(m) / LmrDivisor;
        r[d][m] = int(v * LmrUnit);
      }
    }
  }
};

static const reduction_table_t Reductions;

static int reduction(int depth, int move_count) {
  return Reductions.r[std::min(depth, SearchDepthMax + 1)][std::min(move_count, ListCapacity - 1)];
}

static modern_node_t *node_at(search_context_t *ctx, int height) {
  return &ctx->modern->nodes[height + ModernStackOffset];
}

// ---------------------------------------------------------------------------------------------
// Helpers

static int mated_in(int height) { return height - ValueLimit; }
static int mate_in(int height) { return ValueLimit - height; }

// The network's scores stay well inside the evaluation band, so that the margins the search adds
// never reach the table and mate scores.
static constexpr int NnueEvalBound = 20000;

// The static evaluation of the position at height: the network's, or the hand-written one. Like
// the hand-written evaluation, the network gives the draw score where neither side has the
// material to win.
static int static_eval(search_context_t *ctx, const board_t *board, int height) {
  modern_state_t *m = ctx->modern;
  if (!m->use_nnue) return eval(&ctx->eval, board, -ValueLimit, false, false);
  material_info_t mat;
  material_get_info(&ctx->eval.material, ctx->eval.params->material, &mat, board);
  if (mat.draw_scale[WhiteSide] == 0 && mat.draw_scale[BlackSide] == 0) {
    return search_draw_value(ctx);
  }
  const int v = nnue_stack_evaluate(&m->nnue, height, board);
  return std::clamp(v, -NnueEvalBound, NnueEvalBound);
}

// A move played from height: the child's accumulator records the move's changes, and the
// child's table cluster is fetched while the child starts.
static void play_move(search_context_t *ctx, board_t *board, int move, int height, undo_t *undo) {
  if (ctx->modern->use_nnue) nnue_stack_push(&ctx->modern->nnue, board, move, height);
  move_do(board, move, undo);
  trans_prefetch(ctx->shared->table, board->position_key);
}
static void play_null_move(search_context_t *ctx, board_t *board, int height, undo_t *undo) {
  if (ctx->modern->use_nnue) nnue_stack_push_null(&ctx->modern->nnue, height);
  move_do_null(board, undo);
  trans_prefetch(ctx->shared->table, board->position_key);
}

static void store(search_context_t *ctx, const board_t *board, int move, int value, int ev,
                  int depth, int bound, bool pv, int height) {
  const int v = value == ModernTtNoValue ? value : value_to_trans(value, height);
  ctx->count.trans_fresh +=
      modern_tt_store(ctx->shared->table, board->position_key, move, v, ev, depth, bound, pv);
}

static void enter_node(search_context_t *ctx, int height, uint16_t pv[]) {
  pv[0] = NoMove;
  if (height > ctx->max_height) ctx->max_height = height;
  search_count_node(ctx);
}

// The row of the continuation history for the move searched at height, or null.
static const int16_t *cont_row(search_context_t *ctx, int height) {
  const int pt = node_at(ctx, height)->piece_to;
  return pt < 0 ? nullptr : ctx->modern->history.cont[pt];
}

static void cont_update(search_context_t *ctx, int height, int piece_to, int bonus) {
  modern_history_t &h = ctx->modern->history;
  for (int back = 1; back <= 2; back++) {
    const int prev = node_at(ctx, height - back)->piece_to;
    if (prev >= 0) modern_history_gravity(&h.cont[prev][piece_to], bonus);
  }
}

static int quiet_history(search_context_t *ctx, const board_t *board, int move, int piece_to,
                         int height) {
  const modern_history_t &h = ctx->modern->history;
  int v = 2 * h.butterfly[board->side_to_move][move & (ModernButterfly - 1)];
  for (int back = 1; back <= 2; back++) {
    const int prev = node_at(ctx, height - back)->piece_to;
    if (prev >= 0) v += h.cont[prev][piece_to];
  }
  return v;
}

// The histories after a node with a best move: the best move's tables gain, the moves tried
// before it lose; a quiet best move becomes a killer and the counter of the previous move.
static void update_stats(search_context_t *ctx, const board_t *board, int best_move, int depth,
                         int height, const uint16_t quiets[], int quiet_count,
                         const uint16_t captures[], int capture_count) {
  modern_history_t &h = ctx->modern->history;
  const int bonus = modern_history_bonus(depth);
  const int side = board->side_to_move;
  if (!move_is_tactical(best_move, board)) {
    const int pt = modern_history_piece_to(best_move, board);
    modern_history_gravity(&h.butterfly[side][best_move & (ModernButterfly - 1)], bonus);
    cont_update(ctx, height, pt, bonus);
    uint16_t *killers = h.killers[height];
    if (killers[0] != best_move) {
      killers[1] = killers[0];
      killers[0] = uint16_t(best_move);
    }
    const int prev = node_at(ctx, height - 1)->piece_to;
    if (prev >= 0) h.counter[prev] = uint16_t(best_move);
    for (int i = 0; i < quiet_count; i++) {
      const int move = quiets[i];
      modern_history_gravity(&h.butterfly[side][move & (ModernButterfly - 1)], -bonus);
      cont_update(ctx, height, modern_history_piece_to(move, board), -bonus);
    }
  } else {
    const int pt = modern_history_piece_to(best_move, board);
    modern_history_gravity(&h.capture[pt][modern_history_capture_kind(best_move, board)], bonus);
  }
  for (int i = 0; i < capture_count; i++) {
    const int move = captures[i];
    const int pt = modern_history_piece_to(move, board);
    modern_history_gravity(&h.capture[pt][modern_history_capture_kind(move, board)], -bonus);
  }
}

// ---------------------------------------------------------------------------------------------
// Quiescence search

template <bool Pv>
static int quiescence(search_context_t *ctx, board_t *board, int alpha, int beta, int height,
                      uint16_t pv[]) {
  enter_node(ctx, height, pv);

  // Draw by repetition or the fifty-move rule.
  if (board_is_repetition(board)) return search_draw_value(ctx);

  attack_t attack;
  attack_set(&attack, board);
  const bool in_check = attack.checker_count != 0;
  if (height >= HeightLimit)
    return in_check ? search_draw_value(ctx) : static_eval(ctx, board, height);

  // Transposition table: cut-offs outside the principal variation.
  modern_tt_hit_t hit{};
  const bool tt_hit = modern_tt_probe(ctx->shared->table, board->position_key, &hit);
  const int tt_value =
      tt_hit && hit.value != ModernTtNoValue ? value_from_trans(hit.value, height) : NoEval;
  if (!Pv && tt_value != NoEval &&
      (hit.bound & (tt_value >= beta ? ModernBoundLower : ModernBoundUpper)) != 0) {
    return tt_value;
  }

  // Stand pat.
  int best = -ValueLimit;
  int raw = NoEval;
  int futility_base = -ValueLimit;
  if (!in_check) {
    raw = tt_hit && hit.eval != NoEval ? hit.eval : static_eval(ctx, board, height);
    const int ev = modern_history_corrected(ctx->modern->history, board, raw);
    best = ev;
    if (tt_value != NoEval &&
        (hit.bound & (tt_value > ev ? ModernBoundLower : ModernBoundUpper)) != 0) {
      best = tt_value;
    }
    if (best >= beta) {
      if (!tt_hit)
        store(ctx, board, NoMove, best, raw, ModernTtDepthNone, ModernBoundLower, false, height);
      return best;
    }
    if (best > alpha) alpha = best;
    futility_base = ev + QsFutilityMargin;
  }

  pick_t pick;
  pick_init_qs(&pick, board, &attack, &ctx->modern->history, tt_hit ? hit.move : NoMove);
  uint16_t child_pv[PvSize];
  undo_t undo;
  int best_move = NoMove;
  int move_count = 0;
  const int old_alpha = alpha;
  for (int move = pick_next(&pick, false); move != NoMove; move = pick_next(&pick, false)) {
    if (!in_check && !pseudo_is_legal(move, board)) continue;
    move_count++;
    if (best > -ValueTbBound && !in_check) {
      const bool gives_check = move_is_check(move, board);
      // Futility (delta): a capture that cannot raise alpha even with the margin.
      if (!gives_check && !move_is_promote(move)) {
        const int optimistic = futility_base + ValuePiece[move_capture(move, board)];
        if (optimistic <= alpha) {
          best = std::max(best, optimistic);
          continue;
        }
      }
      // SEE pruning: a capture that loses material.
      if (see_move(move, board) < 0) continue;
    }
    node_at(ctx, height)->move = move;
    node_at(ctx, height)->piece_to = modern_history_piece_to(move, board);
    play_move(ctx, board, move, height, &undo);
    const int v = -quiescence<Pv>(ctx, board, -beta, -alpha, height + 1, child_pv);
    move_undo(board, move, &undo);
    if (v > best) {
      best = v;
      if (v > alpha) {
        best_move = move;
        if (Pv) pv_cat(pv, child_pv, move);
        if (v >= beta) break;
        alpha = v;
      }
    }
  }

  // In check without an evasion: checkmated.
  if (in_check && move_count == 0) return mated_in(height);

  const int bound = best >= beta             ? ModernBoundLower
                    : Pv && best > old_alpha ? ModernBoundExact
                                             : ModernBoundUpper;
  store(ctx, board, best_move, best, raw, ModernTtDepthQs, bound, false, height);
  return best;
}

// ---------------------------------------------------------------------------------------------
// Alpha-beta search

template <bool Pv>
static int search(search_context_t *ctx, board_t *board, int alpha, int beta, int depth, int height,
                  uint16_t pv[], bool cut_node) {
  if (depth <= 0) return quiescence<Pv>(ctx, board, alpha, beta, height, pv);
  enter_node(ctx, height, pv);
  modern_state_t *m = ctx->modern;
  modern_node_t *ss = node_at(ctx, height);
  const int me = board->side_to_move;

  // Draw by repetition or the fifty-move rule.
  if (board_is_repetition(board)) return search_draw_value(ctx);

  attack_t attack;
  attack_set(&attack, board);
  const bool in_check = attack.checker_count != 0;
  if (height >= HeightLimit)
    return in_check ? search_draw_value(ctx) : static_eval(ctx, board, height);

  // Mate distance pruning.
  alpha = std::max(mated_in(height), alpha);
  beta = std::min(mate_in(height + 1), beta);
  if (alpha >= beta) return alpha;

  (ss + 1)->excluded = NoMove;
  (ss + 1)->cutoffs = 0;
  m->history.killers[height + 2][0] = m->history.killers[height + 2][1] = NoMove;
  const int excluded = ss->excluded;

  // Transposition table: the move always, cut-offs outside the principal variation.
  modern_tt_hit_t hit{};
  const bool tt_hit =
      excluded == NoMove && modern_tt_probe(ctx->shared->table, board->position_key, &hit);
  const int tt_move = tt_hit ? hit.move : NoMove;
  const int tt_value =
      tt_hit && hit.value != ModernTtNoValue ? value_from_trans(hit.value, height) : NoEval;
  const bool tt_pv = Pv || (tt_hit && hit.pv);
  const bool tt_capture = tt_move != NoMove && move_is_tactical(tt_move, board);
  if (!Pv && tt_value != NoEval && hit.depth >= depth && board->reversible_plies < 90 &&
      (hit.bound & (tt_value >= beta ? ModernBoundLower : ModernBoundUpper)) != 0) {
    return tt_value;
  }

  // Endgame tables, right after a capture or a pawn move.
  const search_settings_t &s = ctx->settings;
  if (excluded == NoMove && board->total_pieces <= ctx->tb_men && board->reversible_plies == 0 &&
      depth >= s.tb_probe_depth) {
    const tablebase_wdl_t wdl = tablebase_probe_wdl(board);
    if (wdl != TbFailed) {
      ctx->count.tb_hits++;
      const int v = search_tb_value(wdl, height, s.tb_50_move_rule, search_draw_value(ctx));
      store(ctx, board, NoMove, v, NoEval, std::min(depth + 6, SearchDepthMax), ModernBoundExact,
            tt_pv, height);
      return v;
    }
  }

  // Static evaluation, sharpened by the table's bound; improving against two plies back.
  int ev = NoEval;
  bool improving = false;
  if (in_check) {
    ss->static_eval = ss->raw_eval = NoEval;
  } else if (excluded != NoMove) {
    ev = ss->static_eval;
  } else {
    ss->raw_eval = tt_hit && hit.eval != NoEval ? hit.eval : static_eval(ctx, board, height);
    ss->static_eval = modern_history_corrected(m->history, board, ss->raw_eval);
    ev = ss->static_eval;
    if (tt_value != NoEval &&
        (hit.bound & (tt_value > ev ? ModernBoundLower : ModernBoundUpper)) != 0) {
      ev = tt_value;
    }
    if (!tt_hit)
      store(ctx, board, NoMove, ModernTtNoValue, ss->raw_eval, ModernTtDepthNone, ModernBoundNone,
            tt_pv, height);
  }
  if (!in_check) {
    const int before =
        (ss - 2)->static_eval != NoEval ? (ss - 2)->static_eval : (ss - 4)->static_eval;
    improving = before == NoEval || ss->static_eval > before;
  }

  uint16_t child_pv[PvSize];
  undo_t undo;
  const bool has_pieces = board->piece_count[me] > 1;

  if (!in_check && excluded == NoMove) {
    // Reverse futility (static null move).
    if (!tt_pv && depth <= RfpDepth && ev - RfpMargin * (depth - improving) >= beta &&
        ev < ValueTbBound && beta > -ValueTbBound) {
      return ev;
    }

    // Null move, verified only at high depth.
    if (!Pv && (ss - 1)->move != NullMove && ev >= beta && ss->static_eval >= beta && has_pieces &&
        beta > -ValueTbBound && height >= m->nmp_min_height) {
      const int r = NullBase + depth / NullDepthDivisor +
                    std::min((ev - beta) / NullEvalDivisor, NullEvalMax);
      ss->move = NullMove;
      ss->piece_to = -1;
      play_null_move(ctx, board, height, &undo);
      const int v =
          -search<false>(ctx, board, -beta, -beta + 1, depth - r, height + 1, child_pv, !cut_node);
      move_undo_null(board, &undo);
      if (v >= beta && v < ValueTbBound) {
        // Verification, against zugzwang, at high depth and with a lone piece.
        const bool verify = depth >= NullVerifyDepth || board->piece_count[me] <= NullVerifyPieces;
        if (m->nmp_min_height != 0 || !verify) return v;
        m->nmp_min_height = height + 3 * (depth - r) / 4;
        const int w = search<false>(ctx, board, beta - 1, beta, depth - r, height, child_pv, false);
        m->nmp_min_height = 0;
        if (w >= beta) return v;
      }
    }
  }

  // The moves.
  modern_history_t &h = m->history;
  const int prev_pt = (ss - 1)->piece_to;
  const int counter = prev_pt >= 0 ? h.counter[prev_pt] : NoMove;
  pick_t pick;
  pick_init(&pick, board, &attack, &h, tt_move, h.killers[height][0], h.killers[height][1], counter,
            cont_row(ctx, height - 1), cont_row(ctx, height - 2));

  int best = -ValueLimit;
  int best_move = NoMove;
  int move_count = 0;
  uint16_t quiets[64], captures[32];
  int quiet_count = 0, capture_count = 0;
  bool skip_quiets = false;

  for (int move = pick_next(&pick, skip_quiets); move != NoMove;
       move = pick_next(&pick, skip_quiets)) {
    if (move == excluded) continue;
    if (!in_check && !pseudo_is_legal(move, board)) continue;
    move_count++;
    const bool capture = move_is_tactical(move, board);
    const bool gives_check = move_is_check(move, board);
    const int pt = modern_history_piece_to(move, board);
    const int history = capture ? h.capture[pt][modern_history_capture_kind(move, board)]
                                : quiet_history(ctx, board, move, pt, height);
    int new_depth = depth - 1;

    if (best > -ValueTbBound && has_pieces) {
      // Late-move pruning.
      if (move_count >= (LmpBase + depth * depth) / (2 - improving)) skip_quiets = true;
      int lmr_depth = std::max(new_depth - reduction(depth, move_count) / LmrUnit, 0);
      if (capture || gives_check) {
        // SEE pruning of captures (and checks) that lose too much.
        if (!gives_check && see_move(move, board) < -SeeCaptureMargin * depth) continue;
      } else {
        // Continuation-history pruning.
        if (lmr_depth < HistoryPruneDepth && history < -HistoryPruneMargin * depth) continue;
        // Futility pruning of quiets.
        if (!in_check && lmr_depth < FutilityDepth &&
            ss->static_eval + FutilityBase + FutilityPerDepth * lmr_depth <= alpha) {
          continue;
        }
        // SEE pruning of quiets.
        if (see_move(move, board) < -SeeQuietMargin * lmr_depth * lmr_depth) continue;
      }
    }

    int extension = 0;
    if (height < 2 * ctx->root.iteration_depth) {
      // Singular extension with multi-cut.
      if (depth >= SingularDepth && move == tt_move && excluded == NoMove &&
          (hit.bound & ModernBoundLower) != 0 && tt_value != NoEval &&
          std::abs(tt_value) < ValueTbBound && hit.depth >= depth - SingularDepthMargin) {
        const int singular_beta = tt_value - SingularBetaPerDepth * depth;
        ss->excluded = move;
        const int v = search<false>(ctx, board, singular_beta - 1, singular_beta, (depth - 1) / 2,
                                    height, child_pv, cut_node);
        ss->excluded = NoMove;
        if (v < singular_beta) {
          extension = 1;
          if (!Pv && v < singular_beta - DoubleExtensionMargin &&
              ss->double_extensions <= DoubleExtensionMax) {
            extension = 2;
          }
        } else if (singular_beta >= beta) {
          return singular_beta;  // multi-cut: more than one move beats beta
        } else if (tt_value >= beta) {
          extension = -1;
        }
      } else if (gives_check && see_move(move, board) >= 0) {
        // Check extension.
        extension = 1;
      }
    }
    new_depth += extension;
    (ss + 1)->double_extensions = ss->double_extensions + (extension == 2);

    ss->move = move;
    ss->piece_to = pt;
    play_move(ctx, board, move, height, &undo);
    int v;
    if (depth >= 2 && move_count > 1 + Pv && (!capture || !tt_pv || cut_node)) {
      // Late-move reduction, by the table and the node's kind and history.
      int r = reduction(depth, move_count);
      if (!improving) r += LmrUnit;
      if (tt_pv) r -= LmrUnit;
      if (Pv) r -= LmrUnit;
      if (cut_node) r += 2 * LmrUnit;
      if (tt_capture) r += LmrUnit;
      if ((ss + 1)->cutoffs > 3) r += LmrUnit;
      if (gives_check) r -= LmrUnit / 2;
      const int stat = capture ? history : history - LmrHistoryOffset;
      r -= stat * LmrUnit / LmrHistoryDivisor;
      const int d = std::clamp(new_depth - r / LmrUnit, 1, std::max(new_depth, 1));
      v = -search<false>(ctx, board, -alpha - 1, -alpha, d, height + 1, child_pv, true);
      if (v > alpha && d < new_depth) {
        // The reduced search beat alpha: searched again at full depth, a ply deeper when it
        // beat the best value by far, a ply shallower when it barely did.
        new_depth += (v > best + LmrDeeperMargin + 2 * new_depth) - (v < best + LmrShallowerMargin);
        if (d < new_depth) {
          v = -search<false>(ctx, board, -alpha - 1, -alpha, new_depth, height + 1, child_pv,
                             !cut_node);
        }
      }
    } else if (!Pv || move_count > 1) {
      v = -search<false>(ctx, board, -alpha - 1, -alpha, new_depth, height + 1, child_pv,
                         !cut_node);
    } else {
      v = alpha + 1;  // the first move of a principal-variation node: full window below
    }
    // Principal-variation search: the full window for the first move and a scout that beats
    // alpha.
    if (Pv && (move_count == 1 || (v > alpha && v < beta))) {
      v = -search<true>(ctx, board, -beta, -alpha, new_depth, height + 1, child_pv, false);
    }
    move_undo(board, move, &undo);

    if (v > best) {
      best = v;
      if (v > alpha) {
        best_move = move;
        if (Pv) pv_cat(pv, child_pv, move);
        if (v >= beta) {
          ss->cutoffs++;
          break;
        }
        alpha = v;
      }
    }
    if (move != best_move) {
      if (capture && capture_count < 32)
        captures[capture_count++] = uint16_t(move);
      else if (!capture && quiet_count < 64)
        quiets[quiet_count++] = uint16_t(move);
    }
  }

  // No legal move: mate or stalemate (or only the excluded move).
  if (move_count == 0) {
    if (excluded != NoMove) return alpha;
    return in_check ? mated_in(height) : search_draw_value(ctx);
  }

  if (best_move != NoMove) {
    update_stats(ctx, board, best_move, depth + (best > beta + FutilityBase), height, quiets,
                 quiet_count, captures, capture_count);
  }
  if (excluded == NoMove) {
    const int bound = best >= beta                ? ModernBoundLower
                      : Pv && best_move != NoMove ? ModernBoundExact
                                                  : ModernBoundUpper;
    // The pawn structure's correction learns from a quiet result that its bound confirms.
    if (!in_check && (best_move == NoMove || !move_is_tactical(best_move, board)) &&
        std::abs(best) < ValueTbBound && !(bound == ModernBoundLower && best <= ss->static_eval) &&
        !(bound == ModernBoundUpper && best >= ss->static_eval)) {
      modern_history_correct(&m->history, board, depth, best - ss->static_eval);
    }
    store(ctx, board, best_move, best, ss->raw_eval, depth, bound, tt_pv, height);
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// Root

static bool root_move_taken(const search_context_t *ctx, int move, int line) {
  for (int j = 0; j < line; j++) {
    if (ctx->best[j].pv[0] == move) return true;
  }
  return false;
}

static void root_record(search_context_t *ctx, int line, int move, int v, int a, int b, int depth,
                        const uint16_t child_pv[]) {
  search_best_t &best = ctx->best[line];
  modern_state_t *m = ctx->modern;
  if (line == 0 && ctx->thread_index == 0 && depth > 1 && move != best.move) {
    modern_time_best_move_changed(&m->time);
  }
  best.move = move;
  best.value = v;
  best.bound = v <= a ? BoundUpper : v >= b ? BoundLower : BoundExact;
  best.depth = depth;
  pv_cat(best.pv, child_pv, move);
  search_update_best(ctx);
}

// One pass over the root moves within (alpha, beta).
static int root_search(search_context_t *ctx, list_t *list, board_t *board, int depth, int alpha,
                       int beta) {
  const int line = ctx->multipv_index;
  const bool tb_scores = ctx->tb_root_scores;
  search_count_node(ctx);
  modern_node_t *ss = node_at(ctx, 0);
  ss->excluded = NoMove;
  (ss + 1)->excluded = NoMove;
  (ss + 1)->cutoffs = 0;
  (ss + 1)->double_extensions = 0;
  ctx->modern->nmp_min_height = 0;
  const bool in_check = board_is_check(board);
  ss->static_eval = ss->raw_eval = in_check ? NoEval : static_eval(ctx, board, 0);

  uint16_t child_pv[PvSize];
  undo_t undo;
  int best = -ValueLimit - 1;
  int a = alpha;
  int searched = 0;
  for (int i = 0; i < list->count; i++) {
    const int move = list->moves[i];
    if (line > 0 && root_move_taken(ctx, move, line)) continue;
    ctx->root.iteration_depth = depth;
    ctx->root.current_move = move;
    ctx->root.current_index = i;
    search_update_root(ctx);

    const bool quiet = !move_is_tactical(move, board);
    const bool gives_check = move_is_check(move, board);
    const int new_depth = depth - 1 + (gives_check ? 1 : 0);
    ss->move = move;
    ss->piece_to = modern_history_piece_to(move, board);
    play_move(ctx, board, move, 0, &undo);
    int v;
    if (searched == 0) {
      v = -search<true>(ctx, board, -beta, -a, new_depth, 1, child_pv, false);
    } else {
      // Late root moves: a reduced scout first.
      const int r = depth >= 3 && searched >= LmrRootMoves && quiet && !gives_check ? 1 : 0;
      v = -search<false>(ctx, board, -a - 1, -a, new_depth - r, 1, child_pv, true);
      if (v > a && r > 0) v = -search<false>(ctx, board, -a - 1, -a, new_depth, 1, child_pv, false);
      if (v > a) v = -search<true>(ctx, board, -beta, -a, new_depth, 1, child_pv, false);
    }
    move_undo(board, move, &undo);
    if (tb_scores) v = search_tb_root_value(ctx, move, v);
    searched++;

    // The best move so far leads the next iteration's order; the others keep theirs.
    if (searched == 1 || v > a) {
      list->scores[i] = int16_t(std::clamp(v, -ValueLimit, ValueLimit));
      root_record(ctx, line, move, v, alpha, beta, depth, child_pv);
    } else if (line == 0) {
      list->scores[i] = int16_t(-ValueLimit - 1);
    }
    if (v > best) {
      best = v;
      if (v > a) {
        a = v;
        if (v >= beta) break;
      }
    }
  }
  list_sort(list);
  return best;
}

int modern_root(search_context_t *ctx, list_t *list, board_t *board, int depth) {
  const int line = ctx->multipv_index;
  const search_best_t &last = ctx->best[line];
  // Aspiration windows, widened step by step on the side that failed.
  int delta = AspirationDelta;
  int alpha = -ValueLimit, beta = ValueLimit;
  const bool aspiration = depth >= AspirationDepth && last.depth > 0 && last.bound != 0 &&
                          !ctx->tb_root_scores && !value_is_decisive(last.value);
  if (aspiration) {
    alpha = std::max(last.value - delta, -ValueLimit);
    beta = std::min(last.value + delta, ValueLimit);
  }
  for (;;) {
    const int v = root_search(ctx, list, board, depth, alpha, beta);
    if (v <= alpha && alpha > -ValueLimit) {
      beta = (alpha + beta) / 2;
      alpha = std::max(v - delta, -ValueLimit);
    } else if (v >= beta && beta < ValueLimit) {
      beta = std::min(v + delta, ValueLimit);
    } else {
      return v;
    }
    delta += delta / 2;
    if (delta > ValueQueen) {
      alpha = -ValueLimit;
      beta = ValueLimit;
    }
  }
}

// Root order: the table move, then captures by exchange, then the rest in generation order.
void modern_prepare(search_context_t *ctx, list_t *list, board_t *board) {
  modern_state_t *m = ctx->modern;
  // The histories stay from the game's earlier searches; the killers belong to heights.
  std::memset(m->history.killers, 0, sizeof(m->history.killers));
  for (modern_node_t &n : m->nodes) n = modern_node_t{NoEval, NoEval, NoMove, -1, NoMove, 0, 0};
  m->nmp_min_height = 0;
  // The network at the root of this thread's search, refreshed from the board.
  const nnue_network_t &network = nnue_shared_network();
  m->use_nnue = ctx->settings.nnue && network.hidden > 0;
  if (m->use_nnue) nnue_stack_root(&m->nnue, network, board);
  modern_time_reset(&m->time);
  modern_tt_hit_t hit{};
  const int tt_move =
      modern_tt_probe(ctx->shared->table, board->position_key, &hit) ? hit.move : NoMove;
  for (int i = 0; i < list->count; i++) {
    const int move = list->moves[i];
    int score = 0;
    if (move == tt_move)
      score = ValueLimit;
    else if (move_is_tactical(move, board))
      score = ValueQueen + std::clamp(see_move(move, board), -ValueQueen + 1, ValueQueen);
    list->scores[i] = int16_t(score);
  }
  list_sort(list);
}
