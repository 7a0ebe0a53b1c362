// Checks every derived field of a board against a from-scratch computation from its cells
// and state fields (lists, indexes, counts, pawn file bits, sums and keys).
#pragma once

#include <gtest/gtest.h>

#include "position/board.h"

::testing::AssertionResult board_is_consistent(const board_t &board);
