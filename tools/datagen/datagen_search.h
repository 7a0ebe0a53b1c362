// The generator's one window onto the engine's search: a searcher per thread (its own context,
// table and shared flags) that searches a position to a node budget, silently. Only this file
// and its .cpp know the search API.
#pragma once

#include <cstdint>
#include <string>

#include "position/board.h"

// The engine's start-up tables and every option at its default. Once per process, before any
// searcher is made.
void datagen_engine_init();
// After datagen_engine_init, before any searcher is made: Engine Mode Modern, evaluating with the
// network of eval_file (empty: the one built in) when there is one, else with the hand-written
// evaluation. Returns what config.txt calls that engine ("modern network 1A2B3C4D" or
// "modern hce"); false with *error when eval_file cannot be used.
bool datagen_engine_use_modern(const std::string &eval_file, std::string *engine,
                               std::string *error);

struct datagen_searcher_t;

// A searcher with a transposition table of hash_mb megabytes and the evaluation's parameters
// built from the options; null when the memory cannot be had.
datagen_searcher_t *datagen_searcher_new(int hash_mb);
void datagen_searcher_delete(datagen_searcher_t *searcher);

// A new game: the table emptied, the evaluation caches and move-ordering history forgotten, so
// that every game is searched the same however many games came before.
void datagen_searcher_new_game(datagen_searcher_t *searcher);

struct datagen_move_t {
  int move;   // NoMove when the position has no legal move
  int score;  // centipawns from the side to move's view; mates beyond +-ValueMateBound
};

// The best move and score of a search of board limited to nodes (repeatable: the same table
// state, position and budget give the same answer).
datagen_move_t datagen_search(datagen_searcher_t *searcher, const board_t *board, int64_t nodes);
