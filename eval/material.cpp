// Material table: balance, bonuses, game phase, draw scales and ending
// recognition computed from the twelve piece counts alone.

#include "eval/material.h"

#include <cstring>

#include "eval/cache.h"
#include "eval/weight.h"
#include "position/board.h"

namespace {

enum Stage { Opening = 0, Endgame = 1 };

// Indexed by the number of pawns of both sides: rooks gain on an open board.
constexpr int RookPawnAdjust[17] = {15, 15, 13, 11, 9,  7,   5,   3,  1,
                                    -1, -3, -5, -7, -9, -11, -13, -15};

// The men of one colour, by kind.
struct side_count_t {
  // Kings are left out, so a bare king has men() == 0 and the tests on men() below count pawns and
  // pieces only.
  int pawns, knights, bishops, rooks, queens;
  int pieces() const { return knights + bishops + rooks + queens; }
  int men() const { return pawns + pieces(); }
  int minors() const { return knights + bishops; }
  // The strength scale of the draw rules: a minor counts 1, a rook 2, a queen 4, pawns nothing.
  int weight() const { return knights + bishops + 2 * rooks + 4 * queens; }
  int heavy() const { return rooks + 2 * queens; }
};

// The counts lie in pairs, White then Black, in the order pawn, knight, bishop, rook, queen;
// colour (0 or 1) picks one of the pair.
side_count_t side_count(const board_t *board, int colour) {
  const int *n = board->piece12_count;
  return {n[0 + colour], n[2 + colour], n[4 + colour], n[6 + colour], n[8 + colour]};
}

}  // namespace

void material_params_build(material_params_t *params, const eval_settings_t &settings) {
  for (int stage = 0; stage < 2; stage++) {
    for (int kind = 0; kind < 5; kind++) {
      params->piece_value[stage][kind] = weight_clamp(settings.piece_value[stage][kind]);
    }
  }
  params->bad_trade = weight_clamp(settings.bad_trade);
  params->bishop_pair[Opening] = weight_clamp(settings.bishop_pair[Opening]);
  params->bishop_pair[Endgame] = weight_clamp(settings.bishop_pair[Endgame]);
  params->queen_knight = weight_clamp(settings.queen_knight_combo);
  params->rook_bishop = weight_clamp(settings.rook_bishop_combo);
  // The setting includes both kings but men() does not, hence 2 less: a setting of 5 admits 3
  // other men.
  params->bitbase_men = weight_clamp(settings.bitbase_pieces) - 2;
}

void material_clear(material_table_t *table) { std::memset(table, 0, sizeof(*table)); }

// The recognised small endings; the strong side owns the single pawn.
static int material_ending_kind(const side_count_t &w, const side_count_t &b) {
  // With two men against one, a pawn and a like piece on each side fill the whole count, so no
  // further man needs ruling out.
  if (w.men() == 2 && b.men() == 1) {
    if (w.bishops == 1 && w.pawns == 1 && b.bishops == 1) return EndingWhiteBishopPawn;
    if (w.rooks == 1 && w.pawns == 1 && b.rooks == 1) return EndingWhiteRookPawn;
  } else if (w.men() == 1 && b.men() == 2) {
    if (b.bishops == 1 && w.bishops == 1 && b.pawns == 1) return EndingBlackBishopPawn;
    if (b.rooks == 1 && w.rooks == 1 && b.pawns == 1) return EndingBlackRookPawn;
  }
  return EndingNone;
}

static int material_ending_flags(const side_count_t &w, const side_count_t &b, int bitbase_men) {
  int flags = 0;
  const bool bishops_only = w.knights + w.rooks + w.queens + b.knights + b.rooks + b.queens == 0;
  const int pawn_gap = w.pawns - b.pawns;
  if (bishops_only && w.bishops == 1 && b.bishops == 1 && pawn_gap >= -2 && pawn_gap <= 2)
    flags |= BishopEndingFlag;
  if (w.men() + b.men() <= bitbase_men) flags |= FewMenFlag;
  return flags;
}

// Flags of side `me` against `opp`.
static int material_side_flags(const side_count_t &me, const side_count_t &opp) {
  int flags = 0;
  // Bishops are optional here: pawns alone set the flag too.
  if (me.pawns >= 1 && me.knights + me.rooks + me.queens == 0) {
    flags |= BishopPawnsFlag;
    if (me.bishops <= 1 && opp.pieces() >= 1) flags |= BlockadeFlag;
  }
  if (me.men() == 2 && me.knights == 1 && me.pawns == 1 && opp.pieces() >= 1)
    flags |= KnightPawnFlag;
  if (opp.queens >= 1 && opp.pieces() >= 2) flags |= KingDangerFlag;
  return flags;
}

// How much of its advantage side `me` keeps, in sixteenths.
static int material_draw_scale(const side_count_t &me, const side_count_t &opp) {
  // Scales run from 0 (no advantage kept) to 16 (all of it). Each side is judged separately, so
  // both can be low at once.
  const int mine = me.weight();
  const int theirs = opp.weight();
  // Two knights already make up the weight of 2, so this also rules out any other piece.
  const bool two_knights = mine == 2 && me.knights == 2;
  if (me.pawns == 0) {
    if (mine == 1) return 0;
    if (two_knights) return (opp.pieces() == 0 && opp.pawns >= 1) ? 1 : 0;
    // Must come before the general rule, which would give 2 for this lead of only 1.
    if (mine == 2 && me.bishops == 2 && theirs == 1 && opp.knights == 1) return 8;
    // Without pawns a lead of at least two minors is needed: a rook against a knight (2 - 1) keeps
    // 2, against a bare king (2 - 0) 16. More than two rooks' worth of heavy pieces keeps
    // everything whatever the lead.
    return (mine - theirs > 1 || me.heavy() > 2) ? 16 : 2;
  }
  if (me.pawns == 1) {
    if (opp.minors() > 0) {
      if (mine == 1 || two_knights) return 4;
      // The added 1 has the effect of taking a minor from the opponent, as if given up for the
      // last pawn; the 2 further down does so for a rook. Rook and pawn against rook gives 2 + 2 -
      // 2 = 2, hence 16.
      return (mine + 1 - theirs > 1 || me.heavy() > 2) ? 16 : 8;
    }
    if (opp.rooks == 0) return 16;
    if (mine == 1 || two_knights) return 4;
    return (mine + 2 - theirs > 1 || me.heavy() > 2) ? 16 : 8;
  }
  return 16;
}

// Full starting material weighs 24, so left is what has been traded off. With both queens gone it
// is 8, giving (8 * 256 + 12) / 24 = 85; bare kings give 256. The 12 rounds to nearest.
static int material_game_phase(const side_count_t &w, const side_count_t &b) {
  const int left =
      24 - (w.minors() + b.minors()) - 2 * (w.rooks + b.rooks) - 4 * (w.queens + b.queens);
  // Promotions can push the material beyond the starting 24.
  if (left < 0) return 0;
  return (left * 256 + 12) / 24;
}

// Side `me`'s own material value for one stage: piece values and bonuses.
static int material_side_value(const material_params_t &params, const side_count_t &me,
                               const side_count_t &opp, int stage) {
  const int *value = params.piece_value[stage];
  int sum = value[0] * me.pawns + value[1] * me.knights + value[2] * me.bishops +
            value[3] * me.rooks + value[4] * me.queens;
  // Counts pieces of any kind, so two extra minors earn it as two extra queens do.
  if (me.pieces() - opp.pieces() > 1) sum += params.bad_trade;
  if (me.bishops >= 2) sum += params.bishop_pair[stage];
  if (me.knights >= 2) sum -= 10;
  if (me.rooks >= 2) sum -= 10;
  // The index is the pawn total of both sides and must stay within 0 to 16. With all 16 pawns on
  // the board each rook loses 15.
  sum += RookPawnAdjust[me.pawns + opp.pawns] * me.rooks;
  if (me.rooks + opp.rooks == 0 && me.queens >= 1 && me.knights >= 1) sum += params.queen_knight;
  if (me.queens + opp.queens == 0 && me.rooks >= 1 && me.bishops >= 1) sum += params.rook_bishop;
  return sum;
}

// Keeps the colours apart, as values[colour][stage]; White's value minus Black's equals the
// balance material_compute stores for that stage.
void material_side_values(const board_t *board, const material_params_t &params, int values[2][2]) {
  const side_count_t count[2] = {side_count(board, 0), side_count(board, 1)};
  for (int colour = 0; colour < 2; colour++) {
    for (int stage = 0; stage < 2; stage++) {
      values[colour][stage] = material_side_value(params, count[colour], count[colour ^ 1], stage);
    }
  }
}

static void material_compute(material_info_t *info, const material_params_t &params,
                             const board_t *board) {
  const side_count_t w = side_count(board, 0);
  const side_count_t b = side_count(board, 1);
  info->ending_kind = static_cast<uint8_t>(material_ending_kind(w, b));
  info->ending_flags = static_cast<uint8_t>(material_ending_flags(w, b, params.bitbase_men));
  info->side_flags[0] = static_cast<uint8_t>(material_side_flags(w, b));
  info->side_flags[1] = static_cast<uint8_t>(material_side_flags(b, w));
  info->draw_scale[0] = static_cast<uint8_t>(material_draw_scale(w, b));
  info->draw_scale[1] = static_cast<uint8_t>(material_draw_scale(b, w));
  // The phase reaches 256, one more than a uint8_t holds, so it needs the wider type.
  info->game_phase = static_cast<int16_t>(material_game_phase(w, b));
  info->material_opening =
      material_side_value(params, w, b, Opening) - material_side_value(params, b, w, Opening);
  info->material_endgame =
      material_side_value(params, w, b, Endgame) - material_side_value(params, b, w, Endgame);
}

void material_get_info(material_table_t *table, const material_params_t &params,
                       material_info_t *info, const board_t *board) {
  // The key does not cover params, so entries filled under other parameters would still match; the
  // table has to be cleared when they change.
  eval_cache_probe(
      table->entries, board->material_mix_key, info,
      [&params, board](material_info_t *entry) { material_compute(entry, params, board); });
}
