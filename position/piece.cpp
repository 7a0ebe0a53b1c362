/*
 * Fills the lookup tables indexed by piece code and converts between codes and letters; piece_init
 * must run before piece_is_ok or piece_to_char, while piece_from_char needs only constants.
 */
#include "position/piece.h"

int PieceTo12[256];
int PieceOrder[256];
const int *PieceInc[256];

void piece_init() {
  // Codes outside the twelve, CellBorder among them, keep these no-piece values, as pawns keep the
  // null step table.
  for (int code = 0; code < 256; code++) {
    PieceTo12[code] = -1;
    PieceOrder[code] = -1;
    PieceInc[code] = nullptr;
  }
  for (int i = 0; i < PieceNb; i++) {
    PieceTo12[PieceFrom12[i]] = i;
    PieceOrder[PieceFrom12[i]] = i / 2;
  }
  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    const int bit = colour_bit(colour);
    PieceInc[KnightBit | bit] = KnightInc;
    PieceInc[BishopBit | bit] = BishopInc;
    PieceInc[RookBit | bit] = RookInc;
    PieceInc[QueenBits | bit] = QueenInc;
    PieceInc[KingBit | bit] = KingInc;
  }
}

bool piece_is_ok(int piece) { return piece >= 0 && piece <= 255 && PieceTo12[piece] >= 0; }

int piece_to_char(int piece) { return PieceString[PieceTo12[piece]]; }

int piece_from_char(int c) {
  for (int i = 0; i < PieceNb; i++) {
    if (PieceString[i] == c) return PieceFrom12[i];
  }
  return 0;
}
