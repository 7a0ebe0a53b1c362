/*
 * Fills the table that gives each piece code its material value, the same for both colours.
 */
#include "position/value.h"

#include "position/piece.h"

int ValuePiece[256];

void value_init() {
  // Must come first: the lines below overwrite the known codes and leave -1 at the rest.
  for (int code = 0; code < 256; code++) ValuePiece[code] = -1;
  ValuePiece[CellEmpty] = 0;
  ValuePiece[CellBorder] = 0;
  ValuePiece[WhitePawn] = ValuePiece[BlackPawn] = ValuePawn;
  ValuePiece[WhiteKnight] = ValuePiece[BlackKnight] = ValueKnight;
  ValuePiece[WhiteBishop] = ValuePiece[BlackBishop] = ValueBishop;
  ValuePiece[WhiteRook] = ValuePiece[BlackRook] = ValueRook;
  ValuePiece[WhiteQueen] = ValuePiece[BlackQueen] = ValueQueen;
  ValuePiece[WhiteKing] = ValuePiece[BlackKing] = ValueKing;
}
