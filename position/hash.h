// The three 64-bit keys of a board: XOR sums of entries of the constant table Random64.
// The position key is laid out exactly like the keys of the binary opening-book format, so a
// book entry's stored key compares directly with board_t::position_key.
#pragma once

#include <cstdint>

#include "position/board.h"

constexpr int Random64Size = 781;
constexpr int CastleKeyBase = 768;     // + bit number of the castling right
constexpr int EnPassantKeyBase = 768;  // + file index (4..11) of the en-passant target
constexpr int TurnKeyIndex = 780;      // included when White is to move

extern const uint64_t Random64[Random64Size];
extern uint64_t Castle64[16];  // XOR of the castling keys of each set of rights

void hash_init();

inline uint64_t hash_piece_key(int piece, int square) {
  return Random64[((PieceTo12[piece] * 64) ^ 64) + SquareTo64[square]];
}

inline uint64_t hash_castle_key(int flags) { return Castle64[flags & 15]; }

inline uint64_t hash_ep_key(int square) { return Random64[EnPassantKeyBase + (square & 15)]; }

inline uint64_t hash_turn_key(int colour) {
  return colour == WhiteSide ? Random64[TurnKeyIndex] : 0;
}

// Material key term of the count of twelve-index piece12 going from n to n + 1 (or back).
inline uint64_t hash_material_term(int piece12, int n) { return Random64[16 * piece12 + n]; }

uint64_t hash_key(const board_t *board);
uint64_t hash_pawn_key(const board_t *board);
uint64_t hash_material_key(const board_t *board);
