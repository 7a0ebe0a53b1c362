// Material table: everything the evaluation needs that depends only on the
// number of men of each kind, cached by the board's material key.
#pragma once

#include <cstdint>

#include "eval/eval_settings.h"

struct board_t;

// Recognised small endings (ending_kind).
enum : uint8_t {
  EndingNone = 0,
  EndingWhiteRookPawn = 1,    // KRP v KR, White has the pawn
  EndingBlackRookPawn = 2,    // KRP v KR, Black has the pawn
  EndingWhiteBishopPawn = 3,  // KBP v KB, White has the pawn
  EndingBlackBishopPawn = 4,  // KBP v KB, Black has the pawn
};

// ending_flags bits.
constexpr int BishopEndingFlag = 2;  // bishops and pawns only, one bishop each
constexpr int FewMenFlag = 16;       // few enough men for an endgame table

// side_flags bits, per colour.
constexpr int BishopPawnsFlag = 1;  // pawns and no piece but bishops
constexpr int BlockadeFlag = 2;     // ... at most one bishop, the opponent has a piece
constexpr int KnightPawnFlag = 4;   // exactly a knight and a pawn against a piece
constexpr int KingDangerFlag = 8;   // the opponent can attack this king (queen and more)

// One table entry. The material balances are kept in 32 bits: option piece
// values up to 10000 with promoted queens exceed the 16-bit range.
struct material_info_t {
  uint32_t key_high;  // upper half of the material key; 0 when empty
  uint8_t ending_kind;
  uint8_t ending_flags;
  uint8_t side_flags[2];
  uint8_t draw_scale[2];     // sixteenths applied when that colour is ahead
  int16_t game_phase;        // 0 with all pieces on the board .. 256 with none
  int32_t material_opening;  // White minus Black
  int32_t material_endgame;
};

constexpr int MaterialTableSize = 256;  // slot = low 8 bits of the key

// A cache of material entries, one per search thread; all zero (every slot empty) when fresh.
struct material_table_t {
  material_info_t entries[MaterialTableSize];
};

// The piece values and bonuses the material entries are computed with (a part of the
// evaluation's parameters, eval/eval_params.h), each held to the weight window.
struct material_params_t {
  int piece_value[2][5];  // [stage][pawn, knight, bishop, rook, queen]
  int bad_trade;
  int bishop_pair[2];  // [stage]
  int queen_knight;
  int rook_bishop;
  int bitbase_men;  // "Bitbase pieces" minus the two kings
};

// Takes the piece values and bonuses of the settings. A table's entries hold for the parameters
// they were computed with only.
void material_params_build(material_params_t *params, const eval_settings_t &settings);
void material_clear(material_table_t *table);
// Fills *info for the board's material, from the table or freshly computed with params.
void material_get_info(material_table_t *table, const material_params_t &params,
                       material_info_t *info, const board_t *board);

// Each side's own share of the material balance ([colour][stage]); the entry
// holds White's minus Black's. Used by the evaluation breakdown.
void material_side_values(const board_t *board, const material_params_t &params, int values[2][2]);
