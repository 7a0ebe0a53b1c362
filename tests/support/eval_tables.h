// Prepares the evaluation for unit tests the way the engine's lazy initialiser does.
#pragma once

#include "eval/eval_params.h"
#include "eval/eval_settings.h"

#include <initializer_list>
#include <utility>

// Start-up tables, then the test parameters (test_eval_params) built from every option at its
// default except the (name, value) pairs given, and the test context emptied and given them.
void eval_tables_init(std::initializer_list<std::pair<const char *, const char *>> options = {});

struct eval_context_t;

// The evaluation settings of every option at its default except the (name, value) pairs given.
eval_settings_t eval_settings_with(
    std::initializer_list<std::pair<const char *, const char *>> options = {});

// The parameters the last eval_tables_init built, owned by the test support.
const eval_params_t *test_eval_params();

// An evaluation context for tests with the test parameters, emptied by every eval_tables_init
// (the draw score 0).
eval_context_t *test_eval_context();
