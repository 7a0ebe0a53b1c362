/*
 * Builds the inverse of SquareFrom64 and the table of end ranks, and converts squares to and from
 * text. The tables need square_init first; the text functions do not use them.
 */
#include "position/square.h"

int SquareTo64[256];
bool SquareIsPromote[256];

void square_init() {
  for (int sq = 0; sq < 256; sq++) {
    SquareTo64[sq] = -1;
    SquareIsPromote[sq] = false;
  }
  for (int i = 0; i < 64; i++) {
    const int sq = SquareFrom64[i];
    SquareTo64[sq] = i;
    SquareIsPromote[sq] = square_rank(sq) == Rank1 || square_rank(sq) == Rank8;
  }
}

bool square_to_string(int square, char text[], int size) {
  if (size < 3) return false;
  text[0] = static_cast<char>(file_to_char(square_file(square)));
  text[1] = static_cast<char>(rank_to_char(square_rank(square)));
  text[2] = '\0';
  return true;
}

int square_from_string(const char text[]) {
  // A short string fails at its terminator, so nothing beyond it is read.
  if (text[0] < 'a' || text[0] > 'h') return NoSquare;
  if (text[1] < '1' || text[1] > '8') return NoSquare;
  if (text[2] != '\0') return NoSquare;
  // "e4" gives file 8 and rank 7: 7 * 16 + 8 = 120.
  return square_make(file_from_char(text[0]), rank_from_char(text[1]));
}
