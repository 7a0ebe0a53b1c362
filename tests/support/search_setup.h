// In-process search for unit tests: a context of its own, with its own small table.
#pragma once

#include "search/context.h"
#include "search/search.h"
#include "search/search_settings.h"
#include "search/trans.h"

// The start-up tables and the evaluation built from every option at its default. Runs once per
// process.
void search_tables_init();

// The search settings of the options at their defaults.
search_settings_t default_settings();

// One search thread's worth of state: a context, a 4 MB table and the shared flags.
class TestSearch {
 public:
  TestSearch();
  ~TestSearch();
  TestSearch(const TestSearch &) = delete;
  TestSearch &operator=(const TestSearch &) = delete;

  // Searches the position to the given depth as "go depth N" does, from an empty table.
  const search_result_t &run(const char fen[], int depth,
                             const search_settings_t &settings = default_settings(),
                             search_listener_t *listener = nullptr);
  // Prepares the context for calling the searches directly on board, as a search start does:
  // parameters and draw score from the settings, empty ordering tables, an empty table at a
  // fresh date, the root moves ordered, extensions allowed up to height 80.
  void prepare(board_t *board, const search_settings_t &settings = default_settings());

  search_context_t *ctx;
  trans_t table;
  search_shared_t shared;
  search_result_t result;
};
