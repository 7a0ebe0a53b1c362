#include "position/fen.h"

#include <cstdio>
#include <cstring>

#include "position/attack.h"
#include "util/util.h"

const char *const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

[[noreturn]] static void bad_fen(int pos) { my_fatal("board_from_fen(): bad FEN (pos=%d)\n", pos); }

static void expect_char(const char fen[], int pos, char c) {
  if (fen[pos] != c) bad_fen(pos);
}

// Piece placement, rank 8 to rank 1; returns the index after the field's closing blank.
static int read_placement(board_t *board, const char fen[]) {
  int pos = 0;
  for (int rank = Rank8; rank >= Rank1; rank--) {
    for (int file = FileA; file <= FileH; pos++) {
      const char c = fen[pos];
      if (c >= '1' && c <= '8') {
        const int run = c - '0';
        if (file + run - 1 > FileH) bad_fen(pos);
        file += run;
      } else {
        const int piece = piece_from_char(c);
        if (piece == 0) bad_fen(pos);
        board->cells[square_make(file, rank)] = piece;
        file++;
      }
    }
    expect_char(fen, pos, rank > Rank1 ? '/' : ' ');
    pos++;
  }
  return pos;
}

// A castling letter grants its right only when king and rook stand at home.
static void grant_castle(board_t *board, int flag, int king_sq, int rook_sq, int king, int rook) {
  if (board->cells[king_sq] == king && board->cells[rook_sq] == rook) board->castle_flags |= flag;
}

static int read_castling(board_t *board, const char fen[], int pos) {
  if (fen[pos] == '-') return pos + 1;
  if (fen[pos] == 'K') grant_castle(board, CastleWhiteShort, E1, H1, WhiteKing, WhiteRook), pos++;
  if (fen[pos] == 'Q') grant_castle(board, CastleWhiteLong, E1, A1, WhiteKing, WhiteRook), pos++;
  if (fen[pos] == 'k') grant_castle(board, CastleBlackShort, E8, H8, BlackKing, BlackRook), pos++;
  if (fen[pos] == 'q') grant_castle(board, CastleBlackLong, E8, A8, BlackKing, BlackRook), pos++;
  return pos;
}

// The target is kept only when a capture en passant is possible: the square is empty, the
// opponent's pawn stands behind it and a pawn of the side to move stands beside that pawn.
static bool ep_is_possible(const board_t *board, int target) {
  const int me = board->side_to_move;
  const int pawn_sq = target ^ 16;
  if (board->cells[target] != CellEmpty) return false;
  if (board->cells[pawn_sq] != PawnMake[colour_opp(me)]) return false;
  return board->cells[pawn_sq - 1] == PawnMake[me] || board->cells[pawn_sq + 1] == PawnMake[me];
}

static int read_en_passant(board_t *board, const char fen[], int pos) {
  if (fen[pos] == '-') return pos + 1;
  if (fen[pos] < 'a' || fen[pos] > 'h') bad_fen(pos);
  const int file = file_from_char(fen[pos]);
  pos++;
  const char rank_char = board->side_to_move == WhiteSide ? '6' : '3';
  expect_char(fen, pos, rank_char);
  const int target = square_make(file, rank_from_char(rank_char));
  if (ep_is_possible(board, target)) board->ep_target = target;
  return pos + 1;
}

// Halfmove number, saturated at FenHalfmoveMax; 0 when absent.
static int read_halfmove(const char fen[], int pos) {
  if (fen[pos] != ' ' || fen[pos + 1] < '0' || fen[pos + 1] > '9') return 0;
  int value = 0;
  for (pos++; fen[pos] >= '0' && fen[pos] <= '9'; pos++) {
    value = value * 10 + (fen[pos] - '0');
    if (value > FenHalfmoveMax) value = FenHalfmoveMax;
  }
  return value;
}

void board_from_fen(board_t *board, const char fen[]) {
  board_clear(board);
  int pos = read_placement(board, fen);

  if (fen[pos] == 'w') {
    board->side_to_move = WhiteSide;
  } else if (fen[pos] == 'b') {
    board->side_to_move = BlackSide;
  } else {
    bad_fen(pos);
  }
  pos++;
  expect_char(fen, pos, ' ');
  pos++;

  pos = read_castling(board, fen, pos);
  expect_char(fen, pos, ' ');
  pos++;

  pos = read_en_passant(board, fen, pos);
  board->reversible_plies = read_halfmove(fen, pos);

  board_init_list(board);
  // The side not to move may not be in check, and no legal play gives more than two checkers
  // (attack_t has room for two). Reported as the board's other impossible positions are.
  if (!board_is_legal(board) || attack_checker_count(board) > 2) {
    my_fatal("board_init_list(): illegal position\n");
  }
}

bool board_to_fen(const board_t *board, char fen[], int size) {
  if (size < 92) return false;
  char text[128];
  int pos = 0;
  for (int rank = Rank8; rank >= Rank1; rank--) {
    int empty = 0;
    for (int file = FileA; file <= FileH; file++) {
      const int piece = board->cells[square_make(file, rank)];
      if (piece == CellEmpty) {
        empty++;
        continue;
      }
      if (empty > 0) text[pos++] = static_cast<char>('0' + empty), empty = 0;
      text[pos++] = static_cast<char>(piece_to_char(piece));
    }
    if (empty > 0) text[pos++] = static_cast<char>('0' + empty);
    text[pos++] = rank > Rank1 ? '/' : ' ';
  }
  text[pos++] = board->side_to_move == WhiteSide ? 'w' : 'b';
  text[pos++] = ' ';
  if (board->castle_flags == 0) text[pos++] = '-';
  if ((board->castle_flags & CastleWhiteShort) != 0) text[pos++] = 'K';
  if ((board->castle_flags & CastleWhiteLong) != 0) text[pos++] = 'Q';
  if ((board->castle_flags & CastleBlackShort) != 0) text[pos++] = 'k';
  if ((board->castle_flags & CastleBlackLong) != 0) text[pos++] = 'q';
  text[pos++] = ' ';
  if (board->ep_target == NoSquare) {
    text[pos++] = '-';
  } else {
    square_to_string(board->ep_target, &text[pos], 3);
    pos += 2;
  }
  const int written =
      std::snprintf(&text[pos], sizeof text - pos, " %d 1", board->reversible_plies);
  if (written < 0 || pos + written + 1 > size) return false;
  std::memcpy(fen, text, static_cast<size_t>(pos + written + 1));
  return true;
}
