// Board geometry over square differences, and the attack queries built on it.
// A delta is t - f for two on-board squares (-119..119); delta tables use the index delta + 119.
// An increment is one of the eight king steps; increment tables use the index inc + 17.
#pragma once

#include "position/board.h"

constexpr int DeltaOffset = 119;
constexpr int DeltaNb = 239;
constexpr int IncOffset = 17;
constexpr int IncNb = 35;

extern int Distance[DeltaNb];      // king distance of each delta; -1 for impossible deltas
extern int DeltaIncLine[DeltaNb];  // step from f toward f + delta along a line, else 0
extern int DeltaIncAll[DeltaNb];   // as DeltaIncLine, and the knight deltas map to themselves
extern int DeltaMask[DeltaNb];     // piece bits of the men on f that attack f + delta
extern int IncMask[IncNb];         // slider bit moving along each increment

// The checkers of the side to move; both lists end with 0 after the last checker.
struct attack_t {
  int checker_count;
  int checker_square[3];
  int checker_inc[3];  // step from the king toward a slider checker; 0 for pawn and knight
};

void vector_init();
void attack_init();

constexpr bool delta_is_ok(int delta) { return delta >= -119 && delta <= 119 && (delta & 15) != 8; }
bool inc_is_ok(int inc);

inline int delta_distance(int from, int to) { return Distance[to - from + DeltaOffset]; }
inline int delta_inc_line(int from, int to) { return DeltaIncLine[to - from + DeltaOffset]; }
inline int delta_inc_all(int from, int to) { return DeltaIncAll[to - from + DeltaOffset]; }
inline int delta_mask(int from, int to) { return DeltaMask[to - from + DeltaOffset]; }
inline int inc_mask(int inc) { return IncMask[inc + IncOffset]; }

// Some man of colour attacks square, blockers respected; square's own cell is never read.
bool is_attacked(const board_t *board, int square, int colour);
// Every square strictly between from and to is empty; they must share a line or a knight delta.
bool line_is_empty(const board_t *board, int from, int to);
// The man on square is the only one between the king of colour and an enemy slider on that line.
bool is_pinned(const board_t *board, int square, int colour);
void attack_set(attack_t *attack, const board_t *board);
// Number of men of the other side attacking the king of the side to move (unbounded).
int attack_checker_count(const board_t *board);
// The knight, bishop, rook or queen piece on from reaches a square next to king (king-zone table).
bool piece_attack_king(const board_t *board, int piece, int from, int king);
bool attack_is_ok(const attack_t *attack);
// King-zone entry of a knight, bishop, rook or queen code for king - from = delta:
// its displacements (at most two), 0-terminated.
const int *king_zone_moves(int piece, int delta);

// The side to move is in check.
bool board_is_check(const board_t *board);
// The side not to move is not in check.
bool board_is_legal(const board_t *board);

inline bool attack_is_check(const attack_t *attack) { return attack->checker_count > 0; }
