#include "position/board.h"

#include <cstdio>
#include <cstring>

#include "eval/pst.h"
#include "interface/util.h"
#include "movegen/attack.h"
#include "position/hash.h"
#include "position/rank_bits.h"
#include "position/value.h"

const char *const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

void board_clear(board_t *board) {
  for (int &cell : board->cells) cell = CellBorder;
  for (const int sq : SquareFrom64) board->cells[sq] = CellEmpty;
  board->side_to_move = BlackSide;
  board->castle_flags = 0;
  board->ep_target = NoSquare;
  board->reversible_plies = 0;
}

void board_copy(board_t *dst, const board_t *src) { std::memcpy(dst, src, sizeof(board_t)); }

[[noreturn]] static void illegal_position() { my_fatal("board_init_list(): illegal position\n"); }

// Stable insertion sort of piece_list[colour] by descending kind: king, queens, rooks,
// bishops, knights, each kind in scan order.
static void sort_piece_list(board_t *board, int colour) {
  int *list = board->piece_list[colour];
  for (int i = 1; i < board->piece_count[colour]; i++) {
    const int sq = list[i];
    const int order = PieceOrder[board->cells[sq]];
    int j = i;
    for (; j > 0 && order > PieceOrder[board->cells[list[j - 1]]]; j--) {
      list[j] = list[j - 1];
      board->list_index[list[j]] = j;
    }
    list[j] = sq;
    board->list_index[sq] = j;
  }
}

static void count_man(board_t *board, int piece) {
  board->total_pieces++;
  board->piece12_count[PieceTo12[piece]]++;
  if (!piece_is_king(piece)) board->material_sum[piece_colour(piece)] += ValuePiece[piece];
}

static void init_pieces(board_t *board, int colour) {
  int count = 0;
  for (const int sq : SquareFrom64) {
    const int piece = board->cells[sq];
    if (piece == CellEmpty) continue;
    if (!piece_is_ok(piece)) illegal_position();
    if (!piece_is_colour(piece, colour) || piece_is_pawn(piece)) continue;
    if (count >= 16) illegal_position();
    board->piece_list[colour][count] = sq;
    board->list_index[sq] = count;
    count++;
    count_man(board, piece);
  }
  if (board->piece12_count[PieceTo12[KingBit | colour_bit(colour)]] != 1) illegal_position();
  board->piece_list[colour][count] = NoSquare;
  board->piece_count[colour] = count;
  sort_piece_list(board, colour);
}

static void init_pawns(board_t *board, int colour) {
  int count = 0;
  for (int &bits : board->pawn_file_bits[colour]) bits = 0;
  for (const int sq : SquareFrom64) {
    const int piece = board->cells[sq];
    if (piece != PawnMake[colour]) continue;
    if (count >= 8 || SquareIsPromote[sq]) illegal_position();
    board->pawn_list[colour][count] = sq;
    board->list_index[sq] = count;
    count++;
    board->pawn_file_bits[colour][square_file(sq)] |= BitEQ[square_rank(sq) ^ RankMask[colour]];
    count_man(board, piece);
  }
  board->pawn_list[colour][count] = NoSquare;
  board->pawn_count[colour] = count;
  if (board->pawn_count[colour] + board->piece_count[colour] > 16) illegal_position();
}

void board_init_list(board_t *board) {
  for (int &index : board->list_index) index = -1;
  board->total_pieces = 0;
  for (int &count : board->piece12_count) count = 0;

  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    board->material_sum[colour] = 0;
    init_pieces(board, colour);
    init_pawns(board, colour);
  }

  board->last_capture_square = NoSquare;
  board->pst_opening = board_opening(board);
  board->pst_endgame = board_endgame(board);

  // The plies before a set-up position are unknown: zero keys stand in for them so that the
  // history always covers the fifty-move window.
  if (board->reversible_plies < 0) board->reversible_plies = 0;
  if (board->reversible_plies > FenHalfmoveMax) board->reversible_plies = FenHalfmoveMax;
  for (int i = 0; i < board->reversible_plies; i++) board->key_stack[i] = 0;
  board->key_stack_top = board->reversible_plies;

  board->position_key = hash_key(board);
  board->pawn_structure_key = hash_pawn_key(board);
  board->material_mix_key = hash_material_key(board);

  if (!board_is_legal(board)) illegal_position();
  // attack_t has room for two checkers, the most legal play can produce.
  if (attack_checker_count(board) > 2) illegal_position();
}

static int pst_sum(const board_t *board, int stage) {
  int sum = 0;
  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    for (const int *sq = board->piece_list[colour]; *sq != NoSquare; sq++)
      sum += Pst[PieceTo12[board->cells[*sq]]][SquareTo64[*sq]][stage];
    for (const int *sq = board->pawn_list[colour]; *sq != NoSquare; sq++)
      sum += Pst[PieceTo12[board->cells[*sq]]][SquareTo64[*sq]][stage];
  }
  return sum;
}

int board_opening(const board_t *board) { return pst_sum(board, StageOpening); }

int board_endgame(const board_t *board) { return pst_sum(board, StageEndgame); }

bool board_is_check(const board_t *board) {
  const int me = board->side_to_move;
  return is_attacked(board, board_king(board, me), colour_opp(me));
}

bool board_is_legal(const board_t *board) {
  const int me = board->side_to_move;
  return !is_attacked(board, board_king(board, colour_opp(me)), me);
}

// ---------------------------------------------------------------------------------------------
// FEN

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
