// The evaluation's parameters: everything it derives from its settings (the engine options),
// built once by eval_params_build into a record its owner keeps (the engine, a test, a tool) and
// read through a const pointer by every evaluation context (eval_context_t::params). The boards
// a search evaluates carry the record's piece-square table (board_t::pst).
#pragma once

#include "eval/eval_settings.h"
#include "eval/material.h"
#include "position/psq_table.h"

struct eval_params_t {
  psq_table_t pst;             // piece-square values (eval/pst.h)
  material_params_t material;  // piece values and bonuses (eval/material.h)
  int pawn_weight;             // "Pawn Structure", fixed point (eval/weight.h)
  // Weights of the terms of eval/eval.cpp, fixed point, and the lazy exit's margin.
  int activity_weight;
  int passed_weight;
  int shelter_weight;
  int storm_weight;
  int king_attack_weight;
  int lazy_margin;
};

// Builds every part of *params from settings: the piece-square table, the material values, the
// pawn-structure weight and the weights of the evaluation terms. Caches filled under other
// parameters must be emptied before they serve these (eval_context_use does it).
void eval_params_build(eval_params_t *params, const eval_settings_t &settings);
