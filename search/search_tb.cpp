/*
 * Turns endgame table results into search scores, for the root and for nodes inside the tree.
 * Ranking fills the record that search_tb_root_value reads through the shared context, so it has
 * to run first. Tree probes score each result by the node's height and leave it in the
 * transposition table.
 */
#include "search/search_tb.h"

#include <algorithm>
#include <cstdlib>

#include "position/move.h"
#include "position/value.h"
#include "search/context.h"
#include "search/trans.h"
#include "tablebase/tablebase.h"

// Extra depth of a probe's result in the transposition table: it holds at any depth.
static constexpr int TbStoreDepthBonus = 6;
// Distances to zero beyond this score alike (a table score needs a height below 255).
static constexpr int TbDistanceMax = 254;

int search_tb_men(const search_settings_t &settings) {
  return std::min(settings.tb_probe_limit, tablebase_largest());
}

void search_tb_rank_root(search_tb_root_t *root, const board_t *position, const list_t &moves,
                         const search_settings_t &settings) {
  // Cleared before any return, so a root the tables can't rank reads as unranked; wdl is not
  // cleared, so it means something only while ranked is true.
  root->ranked = false;
  root->count = 0;
  root->hits = 0;
  if (moves.count == 0 || position->total_pieces > search_tb_men(settings)) return;
  list_t list = moves;
  // Taken before ranking, which may shorten the list: four moves probed and two kept still count
  // four hits.
  const int probed = list.count;
  const tablebase_root_t ranked =
      tablebase_rank_root_moves(position, &list, settings.tb_50_move_rule);
  if (!ranked.ok || list.count == 0) return;
  root->ranked = true;
  root->wdl = ranked.wdl;
  root->count = list.count;
  for (int i = 0; i < list.count; i++) {
    root->moves[i] = list.moves[i];
    root->dtz[i] = list.scores[i];
  }
  root->hits = probed;
}

int search_tb_value(int wdl, int height, bool use_50_rule, int draw_value) {
  switch (wdl) {
    case TbWin:
      return ValueTbWin - height;
    case TbLoss:
      return -(ValueTbWin - height);
    case TbCursedWin:
      return use_50_rule ? draw_value + 1 : ValueTbWin - height;
    case TbBlessedLoss:
      return use_50_rule ? draw_value - 1 : -(ValueTbWin - height);
    default:
      return draw_value;
  }
}

bool search_tb_probe(search_context_t *ctx, const board_t *board, int depth, int height,
                     int *value) {
  const tablebase_wdl_t wdl = tablebase_probe_wdl(board);
  if (wdl == TbFailed) return false;
  ctx->count.tb_hits++;
  const int v = search_tb_value(wdl, height, ctx->settings.tb_50_move_rule, search_draw_value(ctx));
  const int stored = value_to_trans(v, height);
  // A result found at depth 4 is stored at depth 10, with equal bounds that make it exact.
  const int store_depth = std::min(depth + TbStoreDepthBonus, SearchDepthMax);
  ctx->count.trans_fresh +=
      trans_store(ctx->shared->table, board->position_key, NoMove, store_depth, stored, stored);
  *value = v;
  return true;
}

int search_tb_root_value(const search_context_t *ctx, int move, int value) {
  const search_tb_root_t &root = ctx->shared->tb_root;
  const bool win = root.wdl == TbWin;
  // Only a mate for the winning side stays; in a won root even a score of being mated becomes a
  // table win.
  if (win ? value > ValueMateBound : value < -ValueMateBound) return value;
  int distance = TbDistanceMax;
  for (int i = 0; i < root.count; i++) {
    // The sign is dropped and zero counts as 1: a dtz of -17 gives distance 17. A move that isn't
    // in the list keeps 254.
    if (root.moves[i] == move) distance = std::clamp(std::abs(int(root.dtz[i])), 1, TbDistanceMax);
  }
  return win ? ValueTbWin - distance : -(ValueTbWin - distance);
}
