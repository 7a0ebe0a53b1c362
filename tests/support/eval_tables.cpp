/*
 * Builds evaluation parameters, a context and settings for tests from default options plus given
 * changes. The parameters and the context are single shared objects, so a new eval_tables_init
 * changes what earlier pointers show.
 */
#include "tests/support/eval_tables.h"

#include "eval/eval.h"
#include "interface/engine_settings.h"
#include "interface/option.h"
#include "interface/startup.h"
#include "tests/support/tables.h"

// Every option at its default except the (name, value) pairs given.
static option_values_t options_with(
    std::initializer_list<std::pair<const char *, const char *>> options) {
  option_values_t values;
  for (const auto &[name, value] : options) option_set(&values, name, value);
  return values;
}

// Made on first use and never freed, so the pointer stays valid for the whole run.
static eval_params_t *test_params() {
  static eval_params_t *params = new eval_params_t();
  return params;
}

void eval_tables_init(std::initializer_list<std::pair<const char *, const char *>> options) {
  tables_init();
  startup_eval_params(options_with(options), test_params());
  eval_context_t *context = test_eval_context();
  eval_context_clear(context, 0);
  // Set after the clear, so the context ends up with the test parameters whatever the clear does
  // to this field.
  context->params = test_params();
}

const eval_params_t *test_eval_params() { return test_params(); }

eval_context_t *test_eval_context() {
  static eval_context_t *context = new eval_context_t();
  return context;
}

// Works on fresh option values and leaves the shared parameters and context alone.
eval_settings_t eval_settings_with(
    std::initializer_list<std::pair<const char *, const char *>> options) {
  return settings_eval(options_with(options));
}
