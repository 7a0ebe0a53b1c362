/*
 * Gives each generator thread a private searcher and hides the engine's search API behind it. One
 * process-wide set of option values feeds all searchers: datagen_engine_use_modern changes it, and
 * datagen_searcher_new derives evaluation parameters and search settings from it once, so a later
 * change would not reach a searcher already made. From then on a thread alternates
 * datagen_searcher_new_game and datagen_search.
 */
#include "tools/datagen/datagen_search.h"

#include <cstdio>

#include "eval/eval_params.h"
#include "interface/engine_settings.h"
#include "interface/option.h"
#include "interface/startup.h"
#include "nnue/network.h"
#include "search/search.h"
#include "search/search_settings.h"
#include "search/trans.h"

// shared points at table and eval_params inside this same object, so a searcher must stay at its
// address and not be copied.
struct datagen_searcher_t {
  search_context_t *ctx = nullptr;
  trans_t table{};
  search_shared_t shared;
  search_settings_t settings{};
  eval_params_t eval_params;  // from the options at their defaults
};

void datagen_engine_init() { startup_tables_init(); }

// The options every searcher of this run is built from: the defaults, and Engine Mode when the
// run is a Modern one (set before the first searcher is made).
static option_values_t &datagen_options() {
  static option_values_t options;
  return options;
}

bool datagen_engine_use_modern(const std::string &eval_file, std::string *engine,
                               std::string *error) {
  option_set(&datagen_options(), "Engine Mode", "Modern");
  if (!eval_file.empty()) {
    if (!nnue_load_file(eval_file.c_str(), error)) return false;
  } else if (nnue_default_available() && !nnue_load_default(error)) {
    // A build without a built-in network is no error here; the run goes on with the hand-written
    // evaluation.
    return false;
  }
  const nnue_network_t &network = nnue_shared_network();
  char text[64];
  if (network.hidden > 0 && option_bool(datagen_options(), OptionUseNnue)) {
    // The checksum makes the name differ between networks, so config.txt can tell a folder begun
    // with another one.
    std::snprintf(text, sizeof text, "modern network %08X", network.checksum);
  } else {
    std::snprintf(text, sizeof text, "modern hce");
  }
  *engine = text;
  return true;
}

datagen_searcher_t *datagen_searcher_new(int hash_mb) {
  auto *searcher = new datagen_searcher_t;
  trans_init(&searcher->table);
  if (!trans_alloc(&searcher->table, hash_mb)) {
    // The context does not exist yet, so there is nothing else to release.
    delete searcher;
    return nullptr;
  }
  searcher->ctx = search_context_new();
  searcher->shared.table = &searcher->table;
  const option_values_t &options = datagen_options();
  startup_eval_params(options, &searcher->eval_params);
  searcher->shared.eval_params = &searcher->eval_params;
  searcher->settings = settings_search(options);
  return searcher;
}

void datagen_searcher_delete(datagen_searcher_t *searcher) {
  if (searcher == nullptr) return;
  search_context_delete(searcher->ctx);
  trans_free(&searcher->table);
  delete searcher;
}

void datagen_searcher_new_game(datagen_searcher_t *searcher) {
  trans_clear(&searcher->table);
  search_context_forget(searcher->ctx);
}

datagen_move_t datagen_search(datagen_searcher_t *searcher, const board_t *board, int64_t nodes) {
  search_limits_t limits{};
  limits.has_node_limit = true;
  // Nodes are the only limit set, so the speed of the machine does not decide where a search ends.
  limits.node_limit = nodes;
  search_result_t result;
  search_run(searcher->ctx, board, limits, searcher->settings, &searcher->shared, nullptr, &result);
  return {result.best.move, result.best.value};
}
