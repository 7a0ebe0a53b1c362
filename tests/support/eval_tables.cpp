#include "tests/support/eval_tables.h"

#include "eval/eval.h"
#include "eval/material.h"
#include "eval/pawn.h"
#include "eval/pst.h"
#include "interface/option.h"
#include "tests/support/tables.h"

void eval_tables_init(std::initializer_list<std::pair<const char*, const char*>> options) {
  tables_init();
  option_init();
  for (const auto& [name, value] : options) option_set(name, value);
  pawn_init();
  pawn_alloc();
  material_init();
  material_alloc();
  pst_init();
  eval_init();
}
