// The output layer: the score of a position from its two accumulators and the side to move.
#pragma once

#include <cstdint>

#include "nnue/accumulator.h"
#include "nnue/network.h"
#include "position/board.h"
#include "position/value.h"

// Scores are clamped to stay clear of the table and mate bands (position/value.h).
constexpr int NnueScoreLimit = ValueTbBound - 1;

// Every call needs a loaded network (hidden size above 0) but nnue_evaluate_board, which gives
// 0 without one.

// The network's output "out" of network.h, in units of 1 / (QA * QB) before the scale, for a
// position with this many men (which choose the output bucket).
int64_t nnue_output(const nnue_network_t &network, const nnue_accumulator_t &accumulator,
                    int side_to_move, int men);
// Centipawns for the side to move: out * SCALE / (QA * QB), clamped to +-NnueScoreLimit.
int nnue_evaluate(const nnue_network_t &network, const nnue_accumulator_t &accumulator,
                  int side_to_move, int men);
// The same from a fresh refresh of the board (slow: for commands and tests).
int nnue_evaluate_board(const nnue_network_t &network, const board_t *board);
