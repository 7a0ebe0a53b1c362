#include "interface/startup.h"

#include "eval/eval.h"
#include "eval/material.h"
#include "eval/pawn.h"
#include "eval/pst.h"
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
  random_init();
  hash_init();
}

void startup_eval_init() {
  pawn_init();
  pawn_alloc();
  material_init();
  material_alloc();
  pst_init();
  eval_init();
}
