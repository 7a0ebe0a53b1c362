/*
 * Draws random chess positions by rejection: men go onto random squares of a cleared board, and
 * the first clash or failed check discards it for a fresh one. Cells and state fields are filled
 * by hand; board_init_list runs once they are final, before the legality test and the FEN
 * conversion. Randomness comes from the caller's engine, so an equal seed repeats the sequence.
 */
#include "tools/tb_positions.h"

#include <vector>

#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/piece.h"
#include "position/square.h"

namespace {

// The result is 0 .. n - 1; n is the divisor and must be positive.
int draw(std::mt19937_64 *random, int n) { return static_cast<int>((*random)() % n); }

// Writes the cell alone, so board_init_list must follow once all men stand. A refusal leaves the
// board unchanged, and the callers then start over.
bool place(board_t *board, int square, int piece) {
  if (board->cells[square] != CellEmpty) return false;
  if (piece_is_pawn(piece) && (square_rank(square) == Rank1 || square_rank(square) == Rank8)) {
    return false;
  }
  board->cells[square] = piece;
  return true;
}

// Sets up a pawn of the side to move beside an enemy pawn that has just made a double step.
bool place_en_passant(board_t *board, std::mt19937_64 *random) {
  const int me = board->side_to_move;
  const int file = FileA + draw(random, 8);
  const int side_file = file == FileA   ? FileB
                        : file == FileH ? FileG
                                        : file + (draw(random, 2) ? 1 : -1);
  const int rank = me == WhiteSide ? Rank5 : Rank4;
  // Points back along the enemy pawn's path: with White to move and that pawn on e5, e6 becomes
  // the target and e7 is the start square.
  const int step = me == WhiteSide ? 16 : -16;
  const int pawn_sq = square_make(file, rank);
  // The target square and the enemy pawn's start square were empty.
  if (board->cells[pawn_sq + step] != CellEmpty || board->cells[pawn_sq + 2 * step] != CellEmpty) {
    return false;
  }
  if (!place(board, pawn_sq, PawnMake[colour_opp(me)])) return false;
  if (!place(board, square_make(side_file, rank), PawnMake[me])) return false;
  board->ep_target = pawn_sq + step;
  return true;
}

}  // namespace

std::string tb_random_material_fen(const std::string &material, std::mt19937_64 *random) {
  const size_t split = material.find('v');
  if (split == std::string::npos || material.size() > 8) return "";
  std::vector<int> pieces;
  for (size_t i = 0; i < material.size(); i++) {
    if (i == split) continue;
    const int colour = i < split ? WhiteSide : BlackSide;
    const char c = material[i];
    const int kind = c == 'K'   ? KingBit
                     : c == 'Q' ? QueenBits
                     : c == 'R' ? RookBit
                     : c == 'B' ? BishopBit
                     : c == 'N' ? KnightBit
                                : 0;
    // Refuses unknown letters, lower case and a second 'v'.
    if (kind == 0 && c != 'P') return "";
    pieces.push_back(c == 'P' ? PawnMake[colour] : (kind | colour_bit(colour)));
  }
  // In "KQvKR" split is 2 and the second K stands at 3, as required; "KKvK" fails because its
  // second K is at 1. With 'v' last, material[split + 1] reads the terminating NUL.
  if (material[0] != 'K' || material[split + 1] != 'K' || material.find('K', 1) != split + 1 ||
      material.find('K', split + 2) != std::string::npos) {
    return "";
  }
  for (;;) {
    board_t board;
    board_clear(&board);
    board.side_to_move = static_cast<uint8_t>(draw(random, 2));
    bool ok = true;
    for (size_t i = 0; ok && i < pieces.size(); i++) {
      ok = place(&board, SquareFrom64[draw(random, 64)], pieces[i]);
    }
    if (!ok) continue;
    board_init_list(&board);
    // No chess move leaves a king attacked by more than two men, so such boards are drawn again.
    if (!board_is_legal(&board) || attack_checker_count(&board) > 2) continue;
    char fen[128];
    if (!board_to_fen(&board, fen, sizeof fen)) continue;
    return fen;
  }
}

std::string tb_random_fen(std::mt19937_64 *random) {
  static constexpr int Kinds[5] = {QueenBits, RookBit, BishopBit, KnightBit, WhitePawnBit};
  for (;;) {
    board_t board;
    board_clear(&board);
    board.side_to_move = static_cast<uint8_t>(draw(random, 2));
    const bool en_passant = draw(random, 4) == 0;
    bool ok = true;
    if (en_passant) ok = place_en_passant(&board, random);
    ok = ok && place(&board, SquareFrom64[draw(random, 64)], WhiteKing);
    ok = ok && place(&board, SquareFrom64[draw(random, 64)], BlackKing);
    // The en passant pawns and the kings already make four men; otherwise one or two extras give
    // three or four.
    const int extra = en_passant ? 0 : 1 + draw(random, 2);
    for (int i = 0; ok && i < extra; i++) {
      const int colour = draw(random, 2);
      const int kind = Kinds[draw(random, 5)];
      const int piece = kind == WhitePawnBit ? PawnMake[colour] : (kind | colour_bit(colour));
      ok = place(&board, SquareFrom64[draw(random, 64)], piece);
    }
    // Nothing may stand where the double step passed.
    const int step = board.side_to_move == WhiteSide ? 16 : -16;
    // The kings were placed after the pawns and may have landed on the target or the start square.
    if (ok && en_passant &&
        (board.cells[board.ep_target] != CellEmpty ||
         board.cells[board.ep_target + step] != CellEmpty)) {
      ok = false;
    }
    if (!ok) continue;
    // En passant boards are left out because a double step, like any pawn move, resets this count.
    if (!en_passant && draw(random, 10) == 0) board.reversible_plies = 1 + draw(random, 99);
    board_init_list(&board);
    if (!board_is_legal(&board) || attack_checker_count(&board) > 2) continue;
    char fen[128];
    if (!board_to_fen(&board, fen, sizeof fen)) continue;
    return fen;
  }
}
