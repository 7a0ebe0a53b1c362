/*
 * Validates, copies, joins and prints NoMove-terminated lines, keeping every write within PvSize
 * slots or the given text size.
 */
#include "position/pv.h"

#include <cstring>

#include "position/move.h"

bool pv_is_ok(const uint16_t pv[]) {
  if (pv == nullptr) return false;
  for (int i = 0; i < PvSize; i++) {
    if (pv[i] == NoMove) return true;
    if (!move_is_ok(pv[i])) return false;
  }
  // No terminator was found in PvSize slots.
  return false;
}

void pv_copy(uint16_t dst[], const uint16_t src[]) {
  int i = 0;
  for (; i < PvMax && src[i] != NoMove; i++) dst[i] = src[i];
  dst[i] = NoMove;
}

void pv_cat(uint16_t dst[], const uint16_t src[], int move) {
  dst[0] = static_cast<uint16_t>(move);
  int i = 0;
  for (; i < PvMax - 1 && src[i] != NoMove; i++) dst[i + 1] = src[i];
  dst[i + 1] = NoMove;
}

bool pv_to_string(const uint16_t pv[], char text[], int size) {
  // The null board is never read, because move_to_uci uses the board only with chess960 set.
  return pv_to_uci(pv, nullptr, false, text, size);
}

bool pv_to_uci(const uint16_t pv[], const board_t *board, bool chess960, char text[], int size) {
  if (size < PvStringSize) return false;
  int length = 0;
  text[0] = '\0';
  for (int i = 0; i < PvSize && pv[i] != NoMove; i++) {
    char move_text[8];
    move_to_uci(pv[i], board, chess960, move_text, sizeof move_text);
    const int blank = length > 0 ? 1 : 0;
    const int need = blank + static_cast<int>(std::strlen(move_text));
    // The extra 1 is the terminator; a move that does not fit whole ends the text, and the result
    // is still true.
    if (length + need + 1 > size) break;
    if (blank) text[length++] = ' ';
    std::memcpy(&text[length], move_text, std::strlen(move_text) + 1);
    length += need - blank;
  }
  return true;
}
