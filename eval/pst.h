// The evaluation's piece-square values: pst_build fills a piece-square table (position/psq_table.h)
// from the profiles and the weights of the settings.
#pragma once

#include "eval/eval_settings.h"
#include "position/psq_table.h"

void pst_build(psq_table_t *table, const eval_settings_t &settings);
