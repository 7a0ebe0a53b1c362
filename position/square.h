// Squares on the 16x16 mailbox: square = rank index * 16 + file index, with files a..h and
// ranks 1..8 at indexes 4..11. The four-square border on every side keeps every knight or
// king step from an on-board square inside 0..255.
#pragma once

constexpr int NoSquare = 0;

constexpr int FileA = 4, FileB = 5, FileC = 6, FileD = 7, FileE = 8, FileF = 9, FileG = 10,
              FileH = 11;
constexpr int Rank1 = 4, Rank2 = 5, Rank3 = 6, Rank4 = 7, Rank5 = 8, Rank6 = 9, Rank7 = 10,
              Rank8 = 11;

constexpr int square_make(int file, int rank) { return rank * 16 + file; }
constexpr int square_file(int square) { return square & 0xF; }
constexpr int square_rank(int square) { return square >> 4; }
// True for the 64 playing squares; (square - a1) may only use the bits 0x77.
constexpr bool square_is_ok(int square) { return ((square - 68) & ~0x77) == 0; }

enum : int {
  A1 = 68,
  B1,
  C1,
  D1,
  E1,
  F1,
  G1,
  H1,
  A2 = 84,
  B2,
  C2,
  D2,
  E2,
  F2,
  G2,
  H2,
  A3 = 100,
  B3,
  C3,
  D3,
  E3,
  F3,
  G3,
  H3,
  A4 = 116,
  B4,
  C4,
  D4,
  E4,
  F4,
  G4,
  H4,
  A5 = 132,
  B5,
  C5,
  D5,
  E5,
  F5,
  G5,
  H5,
  A6 = 148,
  B6,
  C6,
  D6,
  E6,
  F6,
  G6,
  H6,
  A7 = 164,
  B7,
  C7,
  D7,
  E7,
  F7,
  G7,
  H7,
  A8 = 180,
  B8,
  C8,
  D8,
  E8,
  F8,
  G8,
  H8,
};

// Square of each 64-index (a1 = 0, b1 = 1, ..., h8 = 63).
inline constexpr int SquareFrom64[64] = {
    68,  69,  70,  71,  72,  73,  74,  75,  84,  85,  86,  87,  88,  89,  90,  91,
    100, 101, 102, 103, 104, 105, 106, 107, 116, 117, 118, 119, 120, 121, 122, 123,
    132, 133, 134, 135, 136, 137, 138, 139, 148, 149, 150, 151, 152, 153, 154, 155,
    164, 165, 166, 167, 168, 169, 170, 171, 180, 181, 182, 183, 184, 185, 186, 187,
};

// Rank index XOR RankMask[colour] is the rank seen from that colour's side.
inline constexpr int RankMask[2] = {0, 15};
// Rank index * 16 of each colour's promotion rank (White rank 8, Black rank 1).
inline constexpr int PromoteRank[2] = {176, 64};

extern int SquareTo64[256];        // 64-index of each on-board square, -1 elsewhere
extern bool SquareIsPromote[256];  // ranks 1 and 8

void square_init();

constexpr int file_from_char(int c) { return c - 'a' + FileA; }
constexpr int rank_from_char(int c) { return c - '1' + Rank1; }
constexpr int file_to_char(int file) { return 'a' + file - FileA; }
constexpr int rank_to_char(int rank) { return '1' + rank - Rank1; }

// Writes "e4"; false (nothing written) when size < 3.
bool square_to_string(int square, char text[], int size);
// The square named by exactly two characters, else NoSquare.
int square_from_string(const char text[]);
