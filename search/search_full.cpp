// Search set-up, root search, alpha-beta search and quiescence search.
#include "search/search_full.h"

#include <algorithm>
#include <cstdlib>

#include "eval/eval.h"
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
#include "search/report.h"
#include "search/search_tb.h"
#include "search/sort.h"
#include "search/trans.h"
#include "util/util.h"

static constexpr int HeightLimit = SearchHeightMax - 1;  // nodes this high return the evaluation
static constexpr int EvalNotComputed = ValueLimit;       // marker of the node's evaluation cache
static constexpr int NoBoundLower = -ValueLimit;
static constexpr int NoBoundUpper = +ValueLimit;
static constexpr int PvStoreDepth = -127;  // depth of principal-variation moves stored
static constexpr int AspirationWindow = 40;
static constexpr int RecaptureMargin = 250;  // recapture of a piece of about the same value

// ---------------------------------------------------------------------------------------------
// Search set-up

void search_full_init(search_context_t *ctx, list_t *list, board_t *board) {
  list_note(list);
  list_sort(list);
  int trans_move = NoMove;
  int lower_depth, upper_depth, lower_bound, upper_bound;
  trans_retrieve(ctx->shared->table, board->position_key, &trans_move, &lower_depth, &upper_depth,
                 &lower_bound, &upper_bound);
  sort_note_moves(&ctx->sort, list, board, 0, trans_move);
  list_sort(list);
}

// ---------------------------------------------------------------------------------------------
// Helpers shared by the searches

// Per-node bookkeeping: clears the node's stack entry, counts the node and polls the input.
static void node_enter(search_context_t *ctx, int height, uint16_t pv[]) {
  ctx->stack[height] = search_stack_t{};
  pv[0] = NoMove;
  if (height > ctx->max_height) ctx->max_height = height;
  search_count_node(ctx);
}

// A pawn move to the mover's seventh or eighth rank.
static bool move_is_pawn_push_far(int move, const board_t *board) {
  const int from = move_from(move);
  if (!piece_is_pawn(board->cells[from])) return false;
  const int rank = square_rank(move_to(move)) ^ RankMask[board->side_to_move];
  return rank == Rank7 || rank == Rank8;
}

static int material_balance(const board_t *board) {
  const int me = board->side_to_move;
  return board->material_sum[me] - board->material_sum[colour_opp(me)];
}

// Mate-distance pruning: narrows (alpha, beta) to the scores still possible at this height;
// true with *value set when the window closes.
static bool mate_distance_cut(board_t *board, int height, int *alpha, int *beta, int *value) {
  int lo = height - (ValueLimit - 2);
  if (lo > *alpha && board_is_mate(board)) lo = height - ValueLimit;
  if (lo > *alpha) {
    if (lo >= *beta) {
      *value = lo;
      return true;
    }
    *alpha = lo;
  }
  const int hi = (ValueLimit - 1) - height;
  if (hi < *beta) {
    if (hi <= *alpha) {
      *value = hi;
      return true;
    }
    *beta = hi;
  }
  return false;
}

int search_child_depth(const search_context_t *ctx, int depth, int move, board_t *board,
                       bool single_reply, bool is_pv, int height) {
  if (height >= ctx->extension_height_limit) return depth - 1;
  // Single reply to a check.
  if (single_reply) return depth;
  if (is_pv) {
    const int from = move_from(move);
    const int to = move_to(move);
    // Recapture.
    if (to == board->last_capture_square) {
      if (see_move(move, board) > 0) return depth;
      const int gap = std::abs(ValuePiece[board->cells[to]] - ValuePiece[board->cells[from]]);
      if (gap <= RecaptureMargin) return depth;
    }
    // Pawn to the seventh rank.
    if (piece_is_pawn(board->cells[from]) &&
        (square_rank(to) ^ RankMask[board->side_to_move]) == Rank7) {
      return depth;
    }
  }
  // Check.
  if (move_is_check(move, board)) return depth;
  return depth - 1;
}

static void store_in_trans(search_context_t *ctx, uint64_t key, int move, int depth, int lower,
                           int upper) {
  ctx->count.trans_fresh += trans_store(ctx->shared->table, key, move, depth, lower, upper);
}

static void store_result(search_context_t *ctx, const board_t *board, int best_move, int depth,
                         int height, int best, int alpha, int beta) {
  const int lower = best > alpha ? value_to_trans(best, height) : NoBoundLower;
  const int upper = best < beta ? value_to_trans(best, height) : NoBoundUpper;
  store_in_trans(ctx, board->position_key, best_move, depth, lower, upper);
}

// Killers and history after a node with a best move: history counts only at a fail high with
// a quiet best move, against the moves searched before it.
static void record_best_move(search_context_t *ctx, const board_t *board, int best_move, int best,
                             int beta, int depth, int height, const uint16_t searched_moves[],
                             int searched) {
  if (best_move == NoMove) return;
  sort_good_move(&ctx->sort, best_move, board, depth, height);
  if (best < beta || move_is_tactical(best_move, board)) return;
  for (int i = 0; i < searched - 1; i++) history_bad(&ctx->sort, searched_moves[i], board);
  history_good(&ctx->sort, best_move, board);
}

// ---------------------------------------------------------------------------------------------
// Alpha-beta search

// The per-node working storage. One move iterator serves the verification search and the
// main loop, and the children's variation doubles as scratch, to keep deep lines within the
// stack.
struct node_frame_t {
  attack_t attack;
  undo_t undo;
  sort_t sort;
  uint16_t child_pv[PvSize];
  uint16_t searched_moves[ListCapacity];
};

// Transposition cut-off at a non-PV node; true with *value set. Mate bounds hold at any depth.
static bool trans_cut(int depth, int height, int alpha, int beta, int lower_depth, int upper_depth,
                      int lower_bound, int upper_bound, int *value) {
  if (lower_bound > ValueMateBound && lower_depth < depth) lower_depth = depth;
  if (upper_bound < -ValueMateBound && upper_depth < depth) upper_depth = depth;
  int lo = -ValueLimit;
  if (lower_depth >= depth) {
    const int v = value_from_trans(lower_bound, height);
    if (v >= beta) {
      *value = v;
      return true;
    }
    lo = v;
  }
  int hi = ValueLimit;
  if (upper_depth >= depth) {
    const int v = value_from_trans(upper_bound, height);
    if (v <= alpha) {
      *value = v;
      return true;
    }
    hi = v;
  }
  if (lo == hi) {
    *value = lo;
    return true;
  }
  return false;
}

// Verification of a null-move fail high: the same node searched to depth dv without pruning.
// Returns its value; *best_move is the cut-off move (or NoMove), its line goes into pv.
static int verification_search(search_context_t *ctx, board_t *board, node_frame_t *f, int alpha,
                               int beta, int dv, int height, int trans_move, uint16_t pv[],
                               int *best_move) {
  node_enter(ctx, height, pv);
  sort_init(&f->sort, &ctx->sort, board, &f->attack, dv, height, trans_move);
  int best = NoValue;
  int a = alpha;
  *best_move = NoMove;
  for (int move = sort_next(&f->sort); move != NoMove; move = sort_next(&f->sort)) {
    ctx->stack[height].move_tried = move;
    const int nd = search_child_depth(ctx, dv, move, board, false, false, height);
    move_do(board, move, &f->undo);
    const int v =
        -alpha_beta_search(ctx, board, -beta, -a, nd, height + 1, f->child_pv, NodeTypeAll);
    move_undo(board, move, &f->undo);
    if (v <= best) continue;
    pv_cat(pv, f->child_pv, move);
    best = v;
    if (v > a) {
      ctx->stack[height].raising_move = move;
      *best_move = move;
      if (v >= beta) break;
      a = v;
    }
  }
  // No move and not in check: stalemate.
  return best == NoValue ? search_draw_value(ctx) : best;
}

// The null move and its verification search at a node not in check. True with *value set
// when they end the node: a fail high (verified or not), or a threat against the piece that
// just moved while the parent searches that move one ply short (the parent then re-searches
// it at full depth).
static bool null_move_ends_node(search_context_t *ctx, board_t *board, node_frame_t *f, int alpha,
                                int beta, int depth, int height, int node_type, int trans_move,
                                uint16_t pv[], int *value) {
  const search_settings_t &p = ctx->settings;
  const int me = board->side_to_move;
  if (p.null_move == prune_mode_t::never || node_type == NodeTypePv || depth < 2 ||
      f->attack.checker_count != 0 || value_is_decisive(beta) || board->piece_count[me] < 2) {
    return false;
  }
  // In "Fail High" mode deep nodes try it only when the evaluation already reaches beta.
  if (p.null_move == prune_mode_t::selective && depth > p.null_move_reduction + 1 &&
      eval(&ctx->eval, board, alpha, false, false) < beta) {
    return false;
  }

  move_do_null(board, &f->undo);
  int v = -alpha_beta_search(ctx, board, -beta, -beta + 1, depth - 1 - p.null_move_reduction,
                             height + 1, f->child_pv, -node_type);
  move_undo_null(board, &f->undo);

  const bool verify = p.verification != prune_mode_t::never && depth > p.verification_reduction &&
                      v >= beta &&
                      (p.verification != prune_mode_t::selective || board->piece_count[me] <= 3);
  if (verify) {
    int move;
    v = verification_search(ctx, board, f, alpha, beta, depth - p.verification_reduction, height,
                            trans_move, pv, &move);
    if (v >= beta) {
      // Cut off by the verification's move, as if it were the only move searched.
      ctx->stack[height].move_tried = move;
      ctx->stack[height].raising_move = move;
      f->searched_moves[0] = uint16_t(move);
      record_best_move(ctx, board, move, v, beta, depth, height, f->searched_moves, 1);
      store_result(ctx, board, move, depth, height, v, alpha, beta);
      *value = v;
      return true;
    }
    pv[0] = NoMove;
  } else if (v >= beta) {
    // A null move never proves a mate, nor a table win.
    *value = std::min(v, ValueTbBound);
    store_result(ctx, board, NoMove, depth, height, *value, alpha, beta);
    return true;
  }

  // Threat detection.
  const int threat = ctx->stack[height + 1].raising_move;
  const search_stack_t &parent = ctx->stack[height - 1];
  if (parent.searched_short && threat != NoMove &&
      move_from(threat) == move_to(parent.move_tried)) {
    *value = alpha - 1;
    return true;
  }
  return false;
}

// History reduction, else material ("Rebel") reduction: true when the move is searched one ply
// short. cache is the node's evaluation cache, filled with the material balance when needed.
static bool move_is_reduced(const search_context_t *ctx, const board_t *board, const sort_t &sort,
                            int depth, int node_type, bool in_check, bool extended, bool quiet,
                            int searched, int alpha, int *cache) {
  const search_settings_t &p = ctx->settings;
  if (p.history_pruning && !in_check && node_type != NodeTypePv && depth >= 3 && searched >= 3 &&
      !extended && sort.history_value < ctx->history_limit) {
    return true;
  }
  if (p.rebel_reductions && !in_check && !extended && depth >= 3 && node_type != NodeTypePv &&
      quiet) {
    static constexpr int RebelMargin[10] = {0, 0, 0, 500, 600, 700, 800, 900, 1000, 1600};
    const int margin = RebelMargin[std::min(depth, 9)];
    if (*cache == EvalNotComputed) *cache = material_balance(board);
    return alpha > *cache + margin;
  }
  return false;
}

int alpha_beta_search(search_context_t *ctx, board_t *board, int alpha, int beta, int depth,
                      int height, uint16_t pv[], int node_type) {
  if (depth <= 0) return quiescence_search(ctx, board, alpha, beta, 0, height, pv);

  const search_settings_t &p = ctx->settings;
  node_enter(ctx, height, pv);

  // Draw by repetition or the fifty-move rule.
  if (board_is_repetition(board)) return search_draw_value(ctx);

  int value;
  if (mate_distance_cut(board, height, &alpha, &beta, &value)) return value;

  // Transposition table: the move always, the bounds only outside the principal variation.
  int trans_move = NoMove;
  {
    int move = NoMove, lower_depth, upper_depth, lower_bound, upper_bound;
    if (trans_retrieve(ctx->shared->table, board->position_key, &move, &lower_depth, &upper_depth,
                       &lower_bound, &upper_bound)) {
      trans_move = move;
      if (node_type != NodeTypePv && trans_cut(depth, height, alpha, beta, lower_depth, upper_depth,
                                               lower_bound, upper_bound, &value)) {
        return value;
      }
    }
  }

  if (height >= HeightLimit) return eval(&ctx->eval, board, alpha, false, false);

  // Endgame tables, right after a capture or a pawn move.
  if (board->total_pieces <= ctx->tb_men && board->reversible_plies == 0 &&
      depth >= p.tb_probe_depth && search_tb_probe(ctx, board, depth, height, &value)) {
    return value;
  }

  node_frame_t f;
  attack_set(&f.attack, board);
  const bool in_check = f.attack.checker_count != 0;

  // Null move, with a verification search.
  if (null_move_ends_node(ctx, board, &f, alpha, beta, depth, height, node_type, trans_move, pv,
                          &value)) {
    return value;
  }

  // Internal iterative deepening, to find a move to try first.
  if (depth >= 3 && node_type == NodeTypePv && trans_move == NoMove) {
    const int di = std::min(depth / 2, depth - 2);
    const int v = alpha_beta_search(ctx, board, alpha, beta, di, height, f.child_pv, NodeTypePv);
    if (v <= alpha)
      alpha_beta_search(ctx, board, -ValueLimit, beta, di, height, f.child_pv, NodeTypePv);
    trans_move = f.child_pv[0];
  }

  sort_init(&f.sort, &ctx->sort, board, &f.attack, depth, height, trans_move);
  const bool single_reply = in_check && f.sort.list.count == 1;
  int best = NoValue;
  int best_move = NoMove;
  int searched = 0;
  int cache = EvalNotComputed;
  int a = alpha;

  for (int move = sort_next(&f.sort); move != NoMove; move = sort_next(&f.sort)) {
    ctx->stack[height].move_tried = move;
    int nd =
        search_child_depth(ctx, depth, move, board, single_reply, node_type == NodeTypePv, height);
    const bool extended = nd >= depth;
    const bool quiet = !move_is_tactical(move, board) && !move_is_pawn_push_far(move, board);

    if (depth == 1 && cache == EvalNotComputed && !extended) {
      cache = eval(&ctx->eval, board, a, false, in_check);
    }

    // Futility pruning.
    if (p.futility_pruning && node_type != NodeTypePv && depth < 3 && !extended && !in_check &&
        quiet) {
      const int margin = depth == 2 ? p.extended_futility_margin : p.futility_margin;
      if (cache == EvalNotComputed) {
        cache = p.quick_futility_eval ? material_balance(board)
                                      : eval(&ctx->eval, board, a, false, in_check);
      }
      if (cache + margin <= a) {
        if (cache + margin > best) {
          best = cache + margin;
          pv[0] = NoMove;
        }
        continue;
      }
    }

    const bool reduced = move_is_reduced(ctx, board, f.sort, depth, node_type, in_check, extended,
                                         quiet, searched, a, &cache);
    if (reduced) nd--;
    ctx->stack[height].searched_short = reduced;

    move_do(board, move, &f.undo);
    int v;
    if (node_type != NodeTypePv || best == NoValue) {
      v = -alpha_beta_search(ctx, board, -beta, -a, nd, height + 1, f.child_pv, -node_type);
    } else {
      // Principal variation search: a zero-window scout, the full window when it beats alpha.
      v = -alpha_beta_search(ctx, board, -a - 1, -a, nd, height + 1, f.child_pv, NodeTypeCut);
      if (v > a)
        v = -alpha_beta_search(ctx, board, -beta, -a, nd, height + 1, f.child_pv, NodeTypePv);
    }
    // Re-search of a reduced move.
    if (reduced && (p.history_research_on_beta ? v >= beta : v > a)) {
      ctx->stack[height].searched_short = false;
      v = -alpha_beta_search(ctx, board, -beta, -a, nd + 1, height + 1, f.child_pv, -node_type);
    }
    move_undo(board, move, &f.undo);
    f.searched_moves[searched] = uint16_t(move);

    if (v > best) {
      pv_cat(pv, f.child_pv, move);
      best = v;
      if (v > a) {
        ctx->stack[height].raising_move = move;
        best_move = move;
        if (v >= beta) {
          searched++;
          break;
        }
        a = v;
      }
    }
    searched++;
    if (node_type == NodeTypeCut) node_type = NodeTypeAll;
  }

  // No legal move: mate or stalemate.
  if (best == NoValue) return in_check ? height - ValueLimit : search_draw_value(ctx);

  record_best_move(ctx, board, best_move, best, beta, depth, height, f.searched_moves, searched);
  store_result(ctx, board, best_move, depth, height, best, alpha, beta);
  return best;
}

// ---------------------------------------------------------------------------------------------
// Quiescence search

// A lone king in a corner with every neighbouring square taken or attacked is stalemated.
static bool lone_king_is_stalemated(const board_t *board) {
  const int me = board->side_to_move;
  if (board->piece_count[me] != 1 || board->pawn_count[me] != 0) return false;
  const int king = board_king(board, me);
  if (king != A1 && king != H1 && king != A8 && king != H8) return false;
  const int opp = colour_opp(me);
  for (const int *inc = KingInc; *inc != 0; inc++) {
    const int to = king + *inc;
    const int cell = board->cells[to];
    if ((cell == CellEmpty || piece_is_colour(cell, opp)) && !is_attacked(board, to, opp)) {
      return false;
    }
  }
  return true;
}

// Optimistic value of a capture for delta pruning, or ValueLimit when it is never pruned.
static int delta_value(int move, const board_t *board, int base) {
  const int captured = move_capture(move, board);
  if (piece_is_queen(captured)) return ValueLimit;
  const int rank = square_rank(move_to(move)) ^ RankMask[board->side_to_move];
  if (piece_is_pawn(captured) && rank < Rank3) return ValueLimit;  // a pawn about to promote
  if (move_is_en_passant(move)) return base + ValuePawn;
  return base + ValuePiece[board->cells[move_to(move)]];
}

int quiescence_search(search_context_t *ctx, board_t *board, int alpha, int beta, int depth,
                      int height, uint16_t pv[]) {
  const search_settings_t &p = ctx->settings;
  node_enter(ctx, height, pv);

  if (board_is_repetition(board)) return search_draw_value(ctx);

  int value;
  if (mate_distance_cut(board, height, &alpha, &beta, &value)) return value;

  attack_t attack;
  attack_set(&attack, board);
  const bool in_check = attack.checker_count != 0;

  if (height >= HeightLimit) return eval(&ctx->eval, board, alpha, false, false);

  // Evasions cost no check depth.
  if (in_check) depth++;

  int best = NoValue;
  int a = alpha;
  int base = ValueLimit;  // delta-pruning base; ValueLimit prunes nothing
  if (!in_check) {
    if (lone_king_is_stalemated(board)) return search_draw_value(ctx);
    // Stand pat.
    const int v = eval(&ctx->eval, board, alpha, true, false);
    if (v > alpha) {
      if (v >= beta) return v;
      a = v;
    }
    best = v;
    if (p.delta_pruning) base = v + p.delta_margin;
  }

  sort_t sort;
  uint16_t child_pv[PvSize];
  undo_t undo;
  sort_init_qs(&sort, board, &attack, depth >= ctx->qs_check_depth_limit);
  const bool no_delta = in_check || alpha + 1 != beta;

  for (int move = sort_next_qs(&sort); move != NoMove; move = sort_next_qs(&sort)) {
    ctx->stack[height].move_tried = move;

    // Delta pruning: skip a capture that cannot raise alpha even with the margin.
    if (p.delta_pruning && !no_delta && !move_is_pawn_push_far(move, board)) {
      const int optimistic = delta_value(move, board, base);
      if (optimistic <= a && !move_is_check(move, board)) {
        if (optimistic > best) {
          best = optimistic;
          pv[0] = NoMove;
        }
        continue;
      }
    }

    move_do(board, move, &undo);
    const int v = -quiescence_search(ctx, board, -beta, -a, depth - 1, height + 1, child_pv);
    move_undo(board, move, &undo);

    if (v > best) {
      pv_cat(pv, child_pv, move);
      best = v;
      if (v > a) {
        ctx->stack[height].raising_move = move;
        if (v >= beta) return v;
        a = v;
      }
    }
  }

  // In check without an evasion: checkmated.
  if (best == NoValue) return height - ValueLimit;
  return best;
}

// ---------------------------------------------------------------------------------------------
// Root search

// Stores the line's moves in the table, the last first, so that the next iteration tries them.
static void store_pv_in_trans(search_context_t *ctx, const uint16_t pv[], board_t *board) {
  const int move = pv[0];
  if (move == NoMove || move == NullMove) return;
  undo_t undo;
  move_do(board, move, &undo);
  store_pv_in_trans(ctx, pv + 1, board);
  move_undo(board, move, &undo);
  store_in_trans(ctx, board->position_key, move, PvStoreDepth, NoBoundLower, NoBoundUpper);
}

// The move is owned by a better line already.
static bool root_move_taken(const search_context_t *ctx, int move, int line) {
  for (int j = 0; j < line; j++) {
    if (ctx->best[j].pv[0] == move) return true;
  }
  return false;
}

static void root_announce(search_context_t *ctx, int move, int index, int depth) {
  search_root_t &root = ctx->root;
  root.iteration_depth = depth;
  root.current_move = move;
  root.current_index = index;
  search_update_root(ctx);
}

static void root_record_line(search_context_t *ctx, int line, int move, int v, int a, int b,
                             int depth, const uint16_t child_pv[]) {
  search_best_t &best = ctx->best[line];
  best.move = move;
  best.value = v;
  best.bound = v <= a ? BoundUpper : v >= b ? BoundLower : BoundExact;
  best.depth = depth;
  pv_cat(best.pv, child_pv, move);
  ctx->stack[0].raising_move = move;
  search_update_best(ctx);
}

int search_full_root(search_context_t *ctx, list_t *list, board_t *board, int depth,
                     int exact_all) {
  const int line = ctx->multipv_index;
  const int prev = ctx->best[line].value;
  // A won or lost root in the tables scores by distance to zero: no window around it.
  const bool tb_scores = ctx->tb_root_scores;
  const bool aspiration = prev != 0 && ctx->multipv_last == 0 && !tb_scores;
  int lo0 = aspiration ? prev - AspirationWindow : -ValueLimit;
  int a = lo0;
  const int b = aspiration ? prev + AspirationWindow : ValueLimit;

  ctx->stack[0] = search_stack_t{};
  search_count_node(ctx);

  if (line == 0) {
    for (int i = 0; i < list->count; i++) list->scores[i] = int16_t(NoValue);
  }
  int best = NoValue;
  const bool root_in_check = board_is_check(board);
  const bool single_reply = root_in_check && list->count == 1;
  uint16_t child_pv[PvSize];
  undo_t undo;

  for (int i = 0; i < list->count; i++) {
    const int move = list->moves[i];
    if (line > 0 && root_move_taken(ctx, move, line)) continue;
    ctx->stack[0].move_tried = move;
    root_announce(ctx, move, i, depth);
    const int nd = search_child_depth(ctx, depth, move, board, single_reply, true, 0);

    move_do(board, move, &undo);
    int v;
    if (exact_all || best == NoValue) {
      v = -alpha_beta_search(ctx, board, -b, -a, nd, 1, child_pv, NodeTypePv);
      if (v <= a) {
        v = -alpha_beta_search(ctx, board, -b, ValueLimit, nd, 1, child_pv, NodeTypePv);
        lo0 = -ValueLimit;
      } else if (v >= b) {
        v = -alpha_beta_search(ctx, board, -ValueLimit, -a, nd, 1, child_pv, NodeTypePv);
      }
    } else {
      v = -alpha_beta_search(ctx, board, -a - 1, -a, nd, 1, child_pv, NodeTypeCut);
      if (v > a) {
        // About to replace the best move: a pending time stop waits for the result.
        ctx->root.easy_move = false;
        ctx->root.stop_pending = false;
        search_update_root(ctx);
        v = -alpha_beta_search(ctx, board, -b, -a, nd, 1, child_pv, NodeTypePv);
      }
    }
    move_undo(board, move, &undo);
    if (tb_scores) v = search_tb_root_value(ctx, move, v);

    list->scores[i] = int16_t(v <= a ? lo0 : v >= b ? b : v);
    if (v > best && (best == NoValue || v > a)) {
      root_record_line(ctx, line, move, v, a, b, depth, child_pv);
    }
    if (v > best) {
      best = v;
      if (v > a && !exact_all) a = v;
      if (v >= b) break;
    }
  }

  list_sort(list);

  // Keep the principal variation in the table for the next iteration.
  if (lo0 < best && best < b) store_pv_in_trans(ctx, ctx->best[line].pv, board);
  return best;
}
