/*
 * Edits and orders move lists in place, keeping moves and scores paired at the same index.
 * list_note followed by list_sort puts the moves with the lowest move_order first.
 */
#include "position/list.h"

#include "position/move.h"

bool list_is_ok(const list_t *list) {
  // The count stays below capacity because list_sort writes its sentinel at scores[count].
  return list != nullptr && list->count >= 0 && list->count < ListCapacity;
}

void list_remove(list_t *list, int pos) {
  assert(pos >= 0 && pos < list->count);
  for (int i = pos; i < list->count - 1; i++) {
    list->moves[i] = list->moves[i + 1];
    list->scores[i] = list->scores[i + 1];
  }
  list->count--;
}

void list_copy(list_t *dst, const list_t *src) {
  dst->count = src->count;
  for (int i = 0; i < src->count; i++) {
    dst->moves[i] = src->moves[i];
    dst->scores[i] = src->scores[i];
  }
}

void list_sort(list_t *list) {
  const int count = list->count;
  list->scores[count] = -32768;  // sentinel: no score is lower, so every shift stops here
  for (int i = count - 2; i >= 0; i--) {
    const uint16_t move = list->moves[i];
    const int16_t score = list->scores[i];
    int j = i;
    // Sorts from highest to lowest; the strict comparison keeps equal scores in their existing
    // order. Scores 3, 9, 5 become 9, 5, 3.
    for (; score < list->scores[j + 1]; j++) {
      list->moves[j] = list->moves[j + 1];
      list->scores[j] = list->scores[j + 1];
    }
    list->moves[j] = move;
    list->scores[j] = score;
  }
}

bool list_contain(const list_t *list, int move) {
  for (int i = 0; i < list->count; i++) {
    if (list->moves[i] == move) return true;
  }
  return false;
}

void list_filter(list_t *list, board_t *board, bool (*test)(int move, board_t *board), bool keep) {
  int kept = 0;
  for (int i = 0; i < list->count; i++) {
    const int move = list->moves[i];
    if (test(move, board) == keep) {
      // Because kept never exceeds i, this overwrites only entries already tested, and survivors
      // keep their order.
      list->moves[kept] = list->moves[i];
      list->scores[kept] = list->scores[i];
      kept++;
    }
  }
  list->count = kept;
}

void list_note(list_t *list) {
  for (int i = 0; i < list->count; i++)
    list->scores[i] = static_cast<int16_t>(-move_order(list->moves[i]));
}
