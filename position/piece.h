// Colours, bit-coded piece codes and the per-kind tables.
// A piece code combines a colour bit (White 1, Black 2) with kind bits; a board cell holds a
// code, CellEmpty, or CellBorder off the board. CellBorder carries the knight bit but no colour
// bit, so every colour or capture test fails on it and every ray scan stops there.
#pragma once

constexpr int WhiteSide = 0;
constexpr int BlackSide = 1;
constexpr int ColourNb = 2;

constexpr int WhiteBit = 1;
constexpr int BlackBit = 2;
constexpr int WhitePawnBit = 4;
constexpr int BlackPawnBit = 8;
constexpr int KnightBit = 16;
constexpr int BishopBit = 32;
constexpr int RookBit = 64;
constexpr int QueenBits = 96;
constexpr int KingBit = 128;

constexpr int CellEmpty = 0;
constexpr int CellBorder = 16;

constexpr int WhitePawn = 5, BlackPawn = 10;
constexpr int WhiteKnight = 17, BlackKnight = 18;
constexpr int WhiteBishop = 33, BlackBishop = 34;
constexpr int WhiteRook = 65, BlackRook = 66;
constexpr int WhiteQueen = 97, BlackQueen = 98;
constexpr int WhiteKing = 129, BlackKing = 130;

// Twelve-index: the index of every per-kind table; even = White, odd = Black.
constexpr int WhitePawn12 = 0, BlackPawn12 = 1;
constexpr int WhiteKnight12 = 2, BlackKnight12 = 3;
constexpr int WhiteBishop12 = 4, BlackBishop12 = 5;
constexpr int WhiteRook12 = 6, BlackRook12 = 7;
constexpr int WhiteQueen12 = 8, BlackQueen12 = 9;
constexpr int WhiteKing12 = 10, BlackKing12 = 11;
constexpr int PieceNb = 12;

inline constexpr int PieceFrom12[PieceNb] = {5, 10, 17, 18, 33, 34, 65, 66, 97, 98, 129, 130};
inline constexpr char PieceString[] = "PpNnBbRrQqKk";

inline constexpr int PawnMake[ColourNb] = {WhitePawn, BlackPawn};
inline constexpr int PawnMoveInc[ColourNb] = {16, -16};

// Step tables, 0-terminated.
inline constexpr int KnightInc[] = {-33, -31, -18, -14, 14, 18, 31, 33, 0};
inline constexpr int BishopInc[] = {-17, -15, 15, 17, 0};
inline constexpr int RookInc[] = {-16, -1, 1, 16, 0};
inline constexpr int QueenInc[] = {-17, -16, -15, -1, 1, 15, 16, 17, 0};
inline constexpr int KingInc[] = {-17, -16, -15, -1, 1, 15, 16, 17, 0};

extern int PieceTo12[256];        // twelve-index of each code, -1 for other values
extern int PieceOrder[256];       // pawn 0, knight 1, bishop 2, rook 3, queen 4, king 5; else -1
extern const int *PieceInc[256];  // step table of each non-pawn code, null otherwise

void piece_init();

constexpr int colour_opp(int colour) { return colour ^ 1; }
constexpr int colour_bit(int colour) { return colour + 1; }

constexpr bool piece_is_pawn(int piece) { return (piece & (WhitePawnBit | BlackPawnBit)) != 0; }
constexpr bool piece_is_knight(int piece) {
  return (piece & KnightBit) != 0 && piece != CellBorder;
}
constexpr bool piece_is_bishop(int piece) { return (piece & QueenBits) == BishopBit; }
constexpr bool piece_is_rook(int piece) { return (piece & QueenBits) == RookBit; }
constexpr bool piece_is_queen(int piece) { return (piece & QueenBits) == QueenBits; }
constexpr bool piece_is_slider(int piece) { return (piece & QueenBits) != 0; }
constexpr bool piece_is_king(int piece) { return (piece & KingBit) != 0; }
// The code carries the colour bit of colour (never true for CellEmpty or CellBorder).
constexpr bool piece_is_colour(int piece, int colour) { return (piece & colour_bit(colour)) != 0; }
// Colour of a real piece code.
constexpr int piece_colour(int piece) { return (piece & 3) - 1; }

bool piece_is_ok(int piece);
inline int piece_from_12(int index) { return PieceFrom12[index]; }
int piece_to_char(int piece);  // only defined for the twelve codes
int piece_from_char(int c);    // 0 for any other character
