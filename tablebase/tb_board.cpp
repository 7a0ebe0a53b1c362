/*
 * Turns the piece lists of a board into bitboards, and finds the list move that fits a from, to
 * and promotion triple. Both work on 0..63 square indexes.
 */
#include "tablebase/tb_board.h"

#include "position/move.h"
#include "position/piece.h"
#include "position/square.h"

void tb_board_from_board(const board_t *board, tb_board_t *tb) {
  *tb = tb_board_t{};
  for (int colour = 0; colour < ColourNb; colour++) {
    uint64_t &mine = colour == WhiteSide ? tb->white : tb->black;
    for (const int *sq = board->piece_list[colour]; *sq != NoSquare; sq++) {
      const uint64_t bit = uint64_t{1} << SquareTo64[*sq];
      const int piece = board->cells[*sq];
      mine |= bit;
      if (piece_is_king(piece)) {
        tb->kings |= bit;
      } else if (piece_is_queen(piece)) {
        tb->queens |= bit;
      } else if (piece_is_rook(piece)) {
        tb->rooks |= bit;
      } else if (piece_is_bishop(piece)) {
        tb->bishops |= bit;
      } else {
        // Whatever is no king, queen, rook or bishop lands here, so pawns must stand in pawn_list
        // alone.
        tb->knights |= bit;
      }
    }
    for (const int *sq = board->pawn_list[colour]; *sq != NoSquare; sq++) {
      const uint64_t bit = uint64_t{1} << SquareTo64[*sq];
      mine |= bit;
      tb->pawns |= bit;
    }
  }
  tb->rule50 = static_cast<unsigned>(board->reversible_plies);
  tb->castling = static_cast<unsigned>(board->castle_flags);
  // Index 0 is a1, never an en-passant target, so it can mean none.
  tb->ep = board->ep_target == NoSquare ? 0 : static_cast<unsigned>(SquareTo64[board->ep_target]);
  tb->white_to_move = board->side_to_move == WhiteSide;
}

int tb_board_find_move(const list_t *list, int from, int to, int promotes) {
  for (int i = 0; i < list->count; i++) {
    const int move = list->moves[i];
    if (((move >> 6) & 63) != from || (move & 63) != to) continue;
    // The index counts the other way from the library's codes: 3 gives 1 (queen), 0 gives 4
    // (knight).
    const int move_promotes = move_is_promote(move) ? 4 - move_promote_index(move) : 0;
    if (move_promotes == promotes) return move;
  }
  return NoMove;
}
