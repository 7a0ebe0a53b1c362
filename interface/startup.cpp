/*
 * Runs the table initialisers in one fixed order, and builds the evaluation's parameters by way of
 * the settings record that settings_eval makes from the option texts.
 */
#include "interface/startup.h"

#include "eval/eval_params.h"
#include "interface/engine_settings.h"
#include "position/attack.h"
#include "position/hash.h"
#include "position/piece.h"
#include "position/rank_bits.h"
#include "position/square.h"
#include "position/value.h"
#include "util/util.h"

void startup_tables_init() {
  square_init();
  piece_init();
  pawn_init_bit();
  value_init();
  vector_init();
  attack_init();
  hash_init();
}

void startup_eval_params(const option_values_t &options, eval_params_t *params) {
  eval_params_build(params, settings_eval(options));
}
