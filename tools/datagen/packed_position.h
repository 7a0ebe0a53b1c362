// The training-data record: one position in 32 bytes, with the search's score and the game's
// result. trainer/FORMAT.md describes the same layout for the readers.
//
//   offset size  field
//        0    8  occupancy: bit s set when square s holds a man (a1 = 0, b1 = 1, ..., h8 = 63)
//        8   16  pieces: one 4-bit code per occupied square, in ascending square order, the
//                first square in the low nibble of byte 8; unused nibbles are 0. Code =
//                kind + 8 * colour, kind pawn 0, knight 1, bishop 2, rook 3, queen 4, king 5,
//                colour White 0, Black 1
//       24    2  score: int16, centipawns from White's point of view (the search's score of the
//                side to move, negated when Black is to move)
//       26    1  result: the game's result for White, 0 loss, 1 draw, 2 win
//       27    1  flags: bit 0 Black to move; bits 1-4 castling rights K, Q, k, q; bit 5 the
//                first record of its game; bits 6-7 zero
//       28    1  halfmove clock (plies since the last capture or pawn move), at most 255
//       29    1  en-passant target square 0-63 when a capture en passant is possible, else 255
//       30    2  fullmove number, uint16
//
// Every multi-byte field is little-endian; a file is a plain sequence of records.
#pragma once

#include <cstdint>
#include <string>

#include "position/board.h"

constexpr int PackedSize = 32;
constexpr int PackedEpNone = 255;

constexpr int PackedFlagBlack = 1;
constexpr int PackedFlagCastleShift = 1;  // bits 1-4: the board's castle_flags (K 1, Q 2, k 4, q 8)
constexpr int PackedFlagGameStart = 32;

constexpr int PackedResultLoss = 0;  // for White
constexpr int PackedResultDraw = 1;
constexpr int PackedResultWin = 2;

struct packed_position_t {
  uint64_t occupancy;
  uint8_t pieces[16];
  int16_t score;
  uint8_t result;
  uint8_t flags;
  uint8_t halfmove;
  uint8_t ep_square;
  uint16_t fullmove;
};

// The record of a standard-chess board (score from White's view, result for White, fullmove
// number as the game counts it).
packed_position_t packed_from_board(const board_t *board, int score_white, int result,
                                    int fullmove);

// The 32 bytes of a record, and back. packed_decode is false when the bytes are no record:
// more than 32 men, a code that names no piece, not one king a side, a result above 2, flag
// bits 6-7 set, or an en-passant square off ranks 3 and 6.
void packed_encode(const packed_position_t &record, uint8_t bytes[PackedSize]);
bool packed_decode(const uint8_t bytes[PackedSize], packed_position_t *record);

// Six-field FEN of a record (fullmove and halfmove numbers included).
std::string packed_to_fen(const packed_position_t &record);
