// The options turned into the records the layers below are given: the search settings at every
// go, the evaluation settings when the evaluation tables are built. Every number is read with
// option_spin(), held to the range its option row gives.
#pragma once

#include "eval/eval_settings.h"
#include "interface/option.h"
#include "search/search_settings.h"

search_settings_t settings_search(const option_values_t &options);
eval_settings_t settings_eval(const option_values_t &options);
// The go searches with the modern search: Engine Mode is "Modern" (any case), or the strength
// level (UCI_LimitStrength and UCI_Elo) is one of the modern ones; else the classic engine.
bool settings_modern(const option_values_t &options);
