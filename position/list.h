// Move lists. A list holds at most ListMax (255) moves: sorting writes a sentinel score into
// slot count, so one of the 256 slots always stays free.
#pragma once

#include <cassert>
#include <cstdint>

#include "position/board.h"

constexpr int ListCapacity = 256;
constexpr int ListMax = ListCapacity - 1;

struct list_t {
  int count;
  uint16_t moves[ListCapacity];
  int16_t scores[ListCapacity];
};

inline void list_clear(list_t *list) { list->count = 0; }

// Appends a move. A full list (never reached by a legal position) drops the move rather than
// write past its end.
inline void list_add(list_t *list, int move) {
  assert(list->count < ListMax);
  if (list->count < ListMax) list->moves[list->count++] = static_cast<uint16_t>(move);
}

inline void list_add_score(list_t *list, int move, int score) {
  assert(list->count < ListMax);
  if (list->count < ListMax) {
    list->moves[list->count] = static_cast<uint16_t>(move);
    list->scores[list->count++] = static_cast<int16_t>(score);
  }
}

bool list_is_ok(const list_t *list);
void list_remove(list_t *list, int pos);
void list_copy(list_t *dst, const list_t *src);
// Stable insertion sort by descending score.
void list_sort(list_t *list);
bool list_contain(const list_t *list, int move);
// Keeps, in order, exactly the moves whose test result equals keep.
void list_filter(list_t *list, board_t *board, bool (*test)(int move, board_t *board), bool keep);
// Scores every move by -move_order, so that list_sort gives the canonical order.
void list_note(list_t *list);
