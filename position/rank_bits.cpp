/*
 * Fills lookup tables that answer questions about a set of ranks without a loop at the point of
 * use. pawn_init_bit must run before a table is read, since they hold zeros until then. Its two
 * halves share no data, so their order is free.
 */
#include "position/rank_bits.h"

int BitEQ[16];
int BitLT[16];
int BitLE[16];
int BitGT[16];
int BitGE[16];
int BitAhead1[16];
int BitAhead2[16];
int BitAhead3[16];

int BitFirst[256];
int BitLast[256];
int BitCount[256];
int BitRev[256];

static void init_rank_tables() {
  for (int r = 0; r < 16; r++) {
    BitEQ[r] = BitLT[r] = BitLE[r] = BitGT[r] = BitGE[r] = 0;
    BitAhead1[r] = BitAhead2[r] = BitAhead3[r] = 0;
  }
  for (int r = 4; r <= 11; r++) BitEQ[r] = 1 << (r - 4);
  // A second loop, because the BitAhead lines read BitEQ up to three entries further on.
  for (int r = 4; r <= 11; r++) {
    // For r = 6, BitEQ is 4, which gives BitLT 3, BitLE 7, BitGT 248 and BitGE 252.
    BitLT[r] = BitEQ[r] - 1;
    BitLE[r] = BitLT[r] | BitEQ[r];
    BitGT[r] = BitLE[r] ^ 255;
    BitGE[r] = BitGT[r] | BitEQ[r];
    // BitEQ is 0 beyond rank index 11, so these stop at rank 8 (r + 3 <= 14).
    BitAhead1[r] = BitEQ[r + 1];
    BitAhead2[r] = BitEQ[r + 1] | BitEQ[r + 2];
    BitAhead3[r] = BitEQ[r + 1] | BitEQ[r + 2] | BitEQ[r + 3];
  }
}

static void init_set_tables() {
  for (int set = 0; set < 256; set++) {
    BitFirst[set] = 11;
    BitLast[set] = 4;
    BitCount[set] = 0;
    BitRev[set] = 0;
    for (int bit = 7; bit >= 0; bit--) {
      if ((set & (1 << bit)) == 0) continue;
      BitFirst[set] = 4 + bit;  // the last one written is the lowest
      BitCount[set]++;
      // Set 6 has bits 1 and 2, which move to bits 6 and 5: 64 + 32 = 96.
      BitRev[set] |= 1 << (7 - bit);
    }
    for (int bit = 0; bit <= 7; bit++) {
      if ((set & (1 << bit)) != 0) BitLast[set] = 4 + bit;
    }
  }
}

void pawn_init_bit() {
  init_rank_tables();
  init_set_tables();
}
