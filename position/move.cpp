#include "position/move.h"

bool move_to_string(int move, char text[], int size) {
  if (size <= 5) return false;
  if (move == NullMove) {
    text[0] = 'n', text[1] = 'u', text[2] = 'l', text[3] = 'l', text[4] = '\0';
    return true;
  }
  square_to_string(move_from(move), &text[0], 3);
  square_to_string(move_to(move), &text[2], 3);
  if (move_is_promote(move)) {
    text[4] = "nbrq"[move_promote_index(move)];
    text[5] = '\0';
  }
  return true;
}

// Reads two characters as an isolated square name.
static int square_at(const char text[]) {
  const char name[3] = {text[0], text[0] == '\0' ? '\0' : text[1], '\0'};
  return square_from_string(name);
}

int move_from_string(const char text[], const board_t *board) {
  const int from = square_at(&text[0]);
  if (from == NoSquare) return NoMove;
  const int to = square_at(&text[2]);
  if (to == NoSquare) return NoMove;

  int move = move_make(from, to);
  // Promotion letters are lower case in UCI; some GUIs send capitals.
  switch (text[4]) {
    case '\0':
      break;
    case 'n':
    case 'N':
      move |= MovePromoteKnight;
      break;
    case 'b':
    case 'B':
      move |= MovePromoteBishop;
      break;
    case 'r':
    case 'R':
      move |= MovePromoteRook;
      break;
    case 'q':
    case 'Q':
      move |= MovePromoteQueen;
      break;
    default:
      return NoMove;
  }

  const int piece = board->cells[from];
  if (piece_is_pawn(piece)) {
    if (to == board->ep_target) move |= MoveKindEnPassant;
  } else if (piece_is_king(piece) && (to - from == 2 || to - from == -2)) {
    move |= MoveKindCastle;
  }
  return move;
}
