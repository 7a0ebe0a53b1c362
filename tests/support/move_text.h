// Moves as UCI text, for readable test expectations.
#pragma once

#include <string>
#include <vector>

#include "position/board.h"
#include "position/list.h"

// The moves of the list in order, as UCI text ("e2e4", "b7b8q").
std::vector<std::string> move_texts(const list_t &list);

// The move code of a UCI text on this board (kind taken from the men on it).
int move_of(const char text[], const board_t &board);

// The position of a FEN text, built after the start-up tables.
board_t board_of(const char fen[]);
