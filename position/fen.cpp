#include "position/fen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "position/attack.h"
#include "position/castle.h"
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

// The file of colour's king on its first rank, or -1.
static int home_king_file(const board_t *board, int colour) {
  const int rank = castle_rank(colour);
  for (int file = FileA; file <= FileH; file++) {
    if (board->cells[square_make(file, rank)] == (KingBit | colour_bit(colour))) return file;
  }
  return -1;
}

// Grants the right of colour on the side of the king where rook_file lies when a rook of
// that colour stands there on the first rank; a side already granted keeps its first rook.
static void grant_castle(board_t *board, int colour, int rook_file) {
  const int king_file = home_king_file(board, colour);
  const int rook = square_make(rook_file, castle_rank(colour));
  if (king_file < 0 || rook_file == king_file) return;
  if (board->cells[rook] != (RookBit | colour_bit(colour))) return;
  const int index = castle_index(colour, rook_file < king_file);
  if ((board->castle_flags & (1 << index)) != 0) return;
  board->castle_flags |= 1 << index;
  board->castle_rook[index] = rook;
}

// The file K, Q, k or q names: in standard chess the corner beside a king on the e-file, in
// Chess960 the outermost rook on that side of the king. -1 when there is none.
static int letter_rook_file(const board_t *board, int colour, bool long_side, bool chess960) {
  const int king_file = home_king_file(board, colour);
  if (king_file < 0) return -1;
  const int rook = RookBit | colour_bit(colour);
  const int rank = castle_rank(colour);
  if (!chess960) {
    const int corner = long_side ? FileA : FileH;
    return king_file == FileE && board->cells[square_make(corner, rank)] == rook ? corner : -1;
  }
  const int step = long_side ? 1 : -1;
  for (int file = long_side ? FileA : FileH; file != king_file; file += step) {
    if (board->cells[square_make(file, rank)] == rook) return file;
  }
  return -1;
}

// The castling field: "-", or letters up to the next blank. K, Q, k and q come in that order,
// each at most once; file letters (Shredder-FEN "HAha", X-FEN "Kb"), White upper case and
// Black lower case, may come anywhere. A letter whose king or rook is missing grants nothing.
static int read_castling(board_t *board, const char fen[], int pos, bool chess960) {
  if (fen[pos] == '-') return pos + 1;
  static constexpr char Letters[] = "KQkq";
  int last_letter = -1;
  for (; fen[pos] != ' ' && fen[pos] != '\0'; pos++) {
    const char c = fen[pos];
    if (c >= 'A' && c <= 'H') {
      grant_castle(board, WhiteSide, file_from_char(c - 'A' + 'a'));
      continue;
    }
    if (c >= 'a' && c <= 'h') {
      grant_castle(board, BlackSide, file_from_char(c));
      continue;
    }
    const char *letter = std::strchr(Letters, c);
    if (letter == nullptr || letter - Letters <= last_letter) bad_fen(pos);
    last_letter = static_cast<int>(letter - Letters);
    const int colour = last_letter < 2 ? WhiteSide : BlackSide;
    const int file = letter_rook_file(board, colour, (last_letter & 1) != 0, chess960);
    if (file >= 0) grant_castle(board, colour, file);
  }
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

// A number after one blank at pos, saturated at most; fallback when absent. *end: where it ends.
static int read_counter(const char fen[], int pos, int most, int fallback, int *end) {
  *end = pos;
  if (fen[pos] != ' ' || fen[pos + 1] < '0' || fen[pos + 1] > '9') return fallback;
  int value = 0;
  for (pos++; fen[pos] >= '0' && fen[pos] <= '9'; pos++) {
    value = value * 10 + (fen[pos] - '0');
    if (value > most) value = most;
  }
  *end = pos;
  return value;
}

void board_from_fen(board_t *board, const char fen[], bool chess960) {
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

  pos = read_castling(board, fen, pos, chess960);
  expect_char(fen, pos, ' ');
  pos++;

  pos = read_en_passant(board, fen, pos);
  // The halfmove number (0 when absent), then the fullmove number (1 when absent or 0).
  int end = pos;
  board->reversible_plies = read_counter(fen, pos, FenHalfmoveMax, 0, &end);
  if (end != pos) board->fullmove = std::max(read_counter(fen, end, FenFullmoveMax, 1, &end), 1);

  board_init_list(board);
  // The side not to move may not be in check, and no legal play gives more than two checkers
  // (attack_t has room for two). Reported as the board's other impossible positions are.
  if (!board_is_legal(board) || attack_checker_count(board) > 2) {
    my_fatal("board_init_list(): illegal position\n");
  }
}

// The castling letters: K, Q, k, q for a right of standard chess, else the rook's file
// (always the file in Shredder-FEN).
static int write_castling(const board_t *board, char text[], bool shredder) {
  static constexpr char Letters[] = "KQkq";
  static constexpr int StandardRook[CastleRightNb] = {H1, A1, H8, A8};
  int pos = 0;
  for (int index = 0; index < CastleRightNb; index++) {
    if ((board->castle_flags & (1 << index)) == 0) continue;
    const castle_path_t &path = board->castle_path[index];
    const bool standard =
        path.rook_from == StandardRook[index] && square_file(path.king_from) == FileE;
    if (standard && !shredder) {
      text[pos++] = Letters[index];
    } else {
      const int file = file_to_char(square_file(path.rook_from));
      text[pos++] = static_cast<char>(index < 2 ? file - 'a' + 'A' : file);
    }
  }
  if (pos == 0) text[pos++] = '-';
  return pos;
}

bool board_to_fen(const board_t *board, char fen[], int size, bool shredder) {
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
  pos += write_castling(board, &text[pos], shredder);
  text[pos++] = ' ';
  if (board->ep_target == NoSquare) {
    text[pos++] = '-';
  } else {
    square_to_string(board->ep_target, &text[pos], 3);
    pos += 2;
  }
  const int written =
      std::snprintf(&text[pos], sizeof text - pos, " %d %d", board->reversible_plies,
                    std::clamp(board->fullmove, 1, FenFullmoveMax));
  if (written < 0 || pos + written + 1 > size) return false;
  std::memcpy(fen, text, static_cast<size_t>(pos + written + 1));
  return true;
}
