// The value scale: centipawns from the side to move's point of view, within +-ValueLimit.
// Scores beyond +-ValueMateBound are mates: ValueLimit - n is a mate given n plies from the
// root. Search heights stay below 256, so mate scores and evaluations never overlap.
#pragma once

constexpr int ValueLimit = 30000;
constexpr int ValueMateBound = 29744;  // ValueLimit - 256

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

// Root-relative mate score to node-relative, for storing in the transposition table.
constexpr int value_to_trans(int value, int height) {
  if (value < -ValueMateBound) return value - height;
  if (value > ValueMateBound) return value + height;
  return value;
}

constexpr int value_from_trans(int value, int height) {
  if (value < -ValueMateBound) return value + height;
  if (value > ValueMateBound) return value - height;
  return value;
}

// Moves to mate as reported over UCI (negative when being mated), 0 for other scores.
constexpr int value_to_mate(int value) {
  if (value > ValueMateBound) return (ValueLimit + 1 - value) / 2;
  if (value < -ValueMateBound) return -((value + ValueLimit) / 2);
  return 0;
}
