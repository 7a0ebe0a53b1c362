#pragma once

#include <atomic>
#include <cstdint>

#include "position/board.h"
#include "position/list.h"

// Deepest tree counted; far beyond any count that could finish, it bounds the recursion.
constexpr int PerftMaxDepth = 64;

// Number of leaves of the legal-move tree of depth plies below the position,
// every move made and taken back on the board; depth 0 counts 1.
uint64_t perft(board_t *board, int depth);

// The root moves in legal generation order with the leaf count below each
// (counts has room for 256 entries); returns the total. Depth at least 1.
uint64_t perft_divide(board_t *board, int depth, list_t *moves, uint64_t *counts);

// perft_divide that can be ended from another thread: the count stops soon after *stop is set.
// counts[i] holds the leaves counted below root move i (the last one possibly cut short) for
// the first *done root moves; returns their sum.
uint64_t perft_divide_until(board_t *board, int depth, list_t *moves, uint64_t *counts, int *done,
                            const std::atomic<bool> *stop);
