// The evaluation's piece-square values: pst_init fills the board's piece-square table
// (position/psq_table.h) from the profiles and the weights of the settings.
#pragma once

#include "eval/eval_settings.h"
#include "position/psq_table.h"

void pst_init(const eval_settings_t &settings);
