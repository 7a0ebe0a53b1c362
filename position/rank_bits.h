// Rank bit sets: bit (rank index - 4) stands for one rank. The board keeps each colour's pawns
// per file as such a set in that colour's relative ranks (bit 0 = its own first rank).
#pragma once

// Indexed by rank index 0..15; zero outside 4..11.
extern int BitEQ[16];
extern int BitLT[16];
extern int BitLE[16];
extern int BitGT[16];
extern int BitGE[16];
extern int BitAhead1[16];
extern int BitAhead2[16];
extern int BitAhead3[16];

// Indexed by a rank bit set 0..255.
extern int BitFirst[256];  // rank index of the lowest set bit; 11 for the empty set
extern int BitLast[256];   // rank index of the highest set bit; 4 for the empty set
extern int BitCount[256];
extern int BitRev[256];  // the set seen from the other side

void pawn_init_bit();
