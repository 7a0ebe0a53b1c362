/*
 * Converts between move codes and UCI text, and builds boards from FEN, through the engine's own
 * position functions.
 */
#include "tests/support/move_text.h"

#include "position/fen.h"
#include "position/move.h"
#include "tests/support/tables.h"

std::vector<std::string> move_texts(const list_t &list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count; i++) {
    // Room for the longest text, a promotion such as "b7b8q", and its terminating zero.
    char text[6];
    move_to_string(list.moves[i], text, sizeof text);
    texts.emplace_back(text);
  }
  return texts;
}

int move_of(const char text[], const board_t &board) { return move_from_string(text, &board); }

board_t board_of(const char fen[]) {
  tables_init();
  board_t board;
  board_from_fen(&board, fen);
  return board;
}
