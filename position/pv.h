// Principal variations: NoMove-terminated arrays of move codes, at most PvMax moves.
#pragma once

#include <cstdint>

#include "position/board.h"

constexpr int PvSize = 256;
constexpr int PvMax = PvSize - 1;
constexpr int PvStringSize = 512;  // least buffer size of pv_to_string

inline void pv_clear(uint16_t pv[]) { pv[0] = 0; }

bool pv_is_ok(const uint16_t pv[]);
void pv_copy(uint16_t dst[], const uint16_t src[]);
// dst = move followed by src; a src already PvMax long loses its last move.
void pv_cat(uint16_t dst[], const uint16_t src[], int move);
// Moves separated by single blanks; false when size < PvStringSize.
bool pv_to_string(const uint16_t pv[], char text[], int size);
// The same with the moves as move_to_uci writes them; any board of the game will do (only its
// castling set-up is read), the root's for instance.
bool pv_to_uci(const uint16_t pv[], const board_t *board, bool chess960, char text[], int size);
