// The move picker of the modern search: a staged iterator over the moves of one node, built on
// the engine's own generators. Main search: the table move, the good captures (most valuable
// victim plus capture history, kept when the exchange does not lose), the two killers, the
// counter-move, the quiet moves by butterfly and continuation histories, then the bad captures
// and under-promotions. In check: every legal evasion, the table move first, captures by victim,
// quiets by history. Quiescence: the table move and the captures and queen promotions by victim.
//
// Moves are pseudo-legal except evasions, which are legal; the search tests the others.
#pragma once

#include <cstdint>

#include "position/attack.h"
#include "position/board.h"
#include "position/list.h"
#include "search/modern_history.h"

struct pick_t {
  board_t *board;
  const modern_history_t *history;
  const int16_t *cont1;  // continuation history rows of the moves one and two plies back
  const int16_t *cont2;
  int trans_move;
  int killer1, killer2, counter;
  int stage;
  int cursor;
  int count;
  int bad_count;
  bool evasions;  // in check: moves[] holds every legal evasion
  bool quiescence;
  uint16_t moves[ListCapacity];
  int scores[ListCapacity];
  uint16_t bad[ListCapacity];
};

// Main-search picker; cont rows may be null.
void pick_init(pick_t *pick, board_t *board, const attack_t *attack,
               const modern_history_t *history, int trans_move, int killer1, int killer2,
               int counter, const int16_t *cont1, const int16_t *cont2);
// Quiescence picker.
void pick_init_qs(pick_t *pick, board_t *board, const attack_t *attack,
                  const modern_history_t *history, int trans_move);
// The next move, NoMove at the end. With skip_quiets the quiet stages deliver nothing more
// (killers, counter-move and quiets; evasions still come).
int pick_next(pick_t *pick, bool skip_quiets);
