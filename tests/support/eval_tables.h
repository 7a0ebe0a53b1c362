// Prepares the evaluation for unit tests the way the engine's lazy initialiser does.
#pragma once

#include "eval/eval_settings.h"

#include <initializer_list>
#include <utility>

// Start-up tables, every option at its default except the (name, value) pairs given, then the
// pawn, material, piece-square and evaluation tables built from those options (the two hash
// tables empty). Boards must be set up after this call: their piece-square sums come from it.
void eval_tables_init(std::initializer_list<std::pair<const char *, const char *>> options = {});

struct eval_context_t;
struct eval_settings_t;

// The evaluation settings of every option at its default except the (name, value) pairs given;
// the options themselves are left at their defaults.
eval_settings_t eval_settings_with(
    std::initializer_list<std::pair<const char *, const char *>> options = {});

// An evaluation context for tests, emptied by every eval_tables_init (the draw score 0).
eval_context_t *test_eval_context();
