/*
 * Converts between a board, the packed record, its 32 bytes and a FEN. Occupancy and pieces work
 * as a pair: the n-th set bit of occupancy, counted from a1, owns the n-th nibble of pieces, and
 * packing, checking and printing all walk them in that order. packed_decode checks what it reads
 * before handing it out, whereas packed_encode and packed_to_fen take the record as it is.
 */
#include "tools/datagen/packed_position.h"

#include <algorithm>
#include <bit>

#include "position/piece.h"
#include "position/square.h"

// Indexed by kind + 8 * colour. The zeros at 6, 7, 14 and 15 mark codes that name no piece, which
// packed_decode relies on.
static constexpr char CodeLetter[16] = {'P', 'N', 'B', 'R', 'Q', 'K', 0, 0,
                                        'p', 'n', 'b', 'r', 'q', 'k', 0, 0};

packed_position_t packed_from_board(const board_t *board, int score_white, int result,
                                    int fullmove) {
  // Starting from zero leaves unused nibbles 0, as packed_decode demands, and the game-start flag
  // clear for the caller to set.
  packed_position_t record{};
  int count = 0;
  for (int s = 0; s < 64; s++) {
    const int piece = board->cells[SquareFrom64[s]];
    if (piece == CellEmpty) continue;
    // A black king gives 5 + 8 * 1 = 13.
    const int code = PieceOrder[piece] + 8 * piece_colour(piece);
    record.occupancy |= uint64_t(1) << s;
    // Even counts fill the low nibble, odd ones the high: the man with count 5 goes to the high
    // nibble of pieces[2]. There is room for 32 men, so the board must not hold more.
    record.pieces[count / 2] |= uint8_t(code << (4 * (count % 2)));
    count++;
  }
  record.score = int16_t(std::clamp(score_white, -32767, 32767));
  record.result = uint8_t(result);
  record.flags = uint8_t((board->side_to_move == BlackSide ? PackedFlagBlack : 0) |
                         (board->castle_flags & 15) << PackedFlagCastleShift);
  record.halfmove = uint8_t(std::min(board->reversible_plies, 255));
  record.ep_square =
      uint8_t(board->ep_target != NoSquare ? SquareTo64[board->ep_target] : PackedEpNone);
  record.fullmove = uint16_t(std::clamp(fullmove, 1, 65535));
  return record;
}

void packed_encode(const packed_position_t &record, uint8_t bytes[PackedSize]) {
  // Shifting out single bytes gives little-endian order whatever the host's own order is.
  for (int i = 0; i < 8; i++) bytes[i] = uint8_t(record.occupancy >> (8 * i));
  std::copy(record.pieces, record.pieces + 16, bytes + 8);
  const uint16_t score = uint16_t(record.score);
  bytes[24] = uint8_t(score);
  bytes[25] = uint8_t(score >> 8);
  bytes[26] = record.result;
  bytes[27] = record.flags;
  bytes[28] = record.halfmove;
  bytes[29] = record.ep_square;
  bytes[30] = uint8_t(record.fullmove);
  bytes[31] = uint8_t(record.fullmove >> 8);
}

bool packed_decode(const uint8_t bytes[PackedSize], packed_position_t *record) {
  // Filled locally, so that *record stays untouched when the bytes are refused.
  packed_position_t r{};
  for (int i = 0; i < 8; i++) r.occupancy |= uint64_t(bytes[i]) << (8 * i);
  std::copy(bytes + 8, bytes + 24, r.pieces);
  r.score = int16_t(uint16_t(bytes[24] | bytes[25] << 8));
  r.result = bytes[26];
  r.flags = bytes[27];
  r.halfmove = bytes[28];
  r.ep_square = bytes[29];
  r.fullmove = uint16_t(bytes[30] | bytes[31] << 8);

  const int count = std::popcount(r.occupancy);
  if (count > 32 || r.result > PackedResultWin || (r.flags & 0xC0) != 0) return false;
  int kings[2] = {0, 0};
  // Runs over all 32 nibbles, not just the used ones: those past the last man must be 0, so one
  // position has one encoding of its pieces.
  for (int i = 0; i < 32; i++) {
    const int code = (r.pieces[i / 2] >> (4 * (i % 2))) & 15;
    if (i >= count) {
      if (code != 0) return false;
      continue;
    }
    if (CodeLetter[code] == 0) return false;
    if (code % 8 == 5) kings[code / 8]++;
  }
  if (kings[0] != 1 || kings[1] != 1) return false;
  // Dividing by 8 gives the rank counted from 0: f6 is 45 and 45 / 8 = 5, accepted; e4 is 28 and
  // 28 / 8 = 3, refused.
  if (r.ep_square != PackedEpNone && r.ep_square / 8 != 2 && r.ep_square / 8 != 5) return false;
  *record = r;
  return true;
}

std::string packed_to_fen(const packed_position_t &record) {
  char cells[64] = {};
  int index = 0;
  for (int s = 0; s < 64; s++) {
    if ((record.occupancy >> s & 1) == 0) continue;
    cells[s] = CodeLetter[(record.pieces[index / 2] >> (4 * (index % 2))) & 15];
    index++;
  }
  std::string fen;
  // FEN starts at rank 8, while square 0 is a1, so ranks run downwards and files upwards.
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const char c = cells[rank * 8 + file];
      if (c == 0) {
        empty++;
        continue;
      }
      if (empty > 0) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty > 0) fen += char('0' + empty);
    if (rank > 0) fen += '/';
  }
  fen += (record.flags & PackedFlagBlack) ? " b " : " w ";
  // The shift binds before the mask: flags 0x22 give 17, and 17 & 15 = 1, White's kingside right
  // alone.
  const int castle = record.flags >> PackedFlagCastleShift & 15;
  if (castle == 0) fen += '-';
  if (castle & 1) fen += 'K';
  if (castle & 2) fen += 'Q';
  if (castle & 4) fen += 'k';
  if (castle & 8) fen += 'q';
  fen += ' ';
  if (record.ep_square == PackedEpNone) {
    fen += '-';
  } else {
    fen += char('a' + record.ep_square % 8);
    fen += char('1' + record.ep_square / 8);
  }
  fen += ' ' + std::to_string(record.halfmove) + ' ' + std::to_string(record.fullmove);
  return fen;
}
