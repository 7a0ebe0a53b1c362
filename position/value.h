// The value scale: centipawns from the side to move's point of view, within +-ValueLimit.
// Scores beyond +-ValueMateBound are mates: ValueLimit - n is a mate given n plies from the
// root. Below them lies the endgame-table band, beyond +-ValueTbBound: ValueTbWin - n is a
// position n plies from the root that the tables call won. Search heights stay below 256, so
// mate scores, table scores and evaluations never overlap.
#pragma once

constexpr int ValueLimit = 30000;
constexpr int ValueMateBound = 29744;           // ValueLimit - 256
constexpr int ValueTbWin = ValueMateBound - 1;  // a table win at the root
constexpr int ValueTbBound = ValueTbWin - 255;  // 29488: evaluations stay within it

constexpr int ValuePawn = 100;
constexpr int ValueKnight = 325;
constexpr int ValueBishop = 325;
constexpr int ValueRook = 500;
constexpr int ValueQueen = 1000;
constexpr int ValueKing = 10000;

extern int ValuePiece[256];  // fixed material scale per code; 0 for empty and border, -1 else

void value_init();

constexpr bool value_is_ok(int value) { return value >= -ValueLimit && value <= ValueLimit; }
constexpr bool range_is_ok(int lo, int hi) { return value_is_ok(lo) && value_is_ok(hi) && lo < hi; }
constexpr bool value_is_mate(int value) {
  return value < -ValueMateBound || value > ValueMateBound;
}
// A mate or a table win or loss: a score that counts plies from the root.
constexpr bool value_is_decisive(int value) {
  return value < -ValueTbBound || value > ValueTbBound;
}

// Root-relative mate or table score to node-relative, for storing in the transposition table.
constexpr int value_to_trans(int value, int height) {
  if (value < -ValueTbBound) return value - height;
  if (value > ValueTbBound) return value + height;
  return value;
}

constexpr int value_from_trans(int value, int height) {
  if (value < -ValueTbBound) return value + height;
  if (value > ValueTbBound) return value - height;
  return value;
}

// Moves to mate as reported over UCI (negative when being mated), 0 for other scores.
constexpr int value_to_mate(int value) {
  if (value > ValueMateBound) return (ValueLimit + 1 - value) / 2;
  if (value < -ValueMateBound) return -((value + ValueLimit) / 2);
  return 0;
}
