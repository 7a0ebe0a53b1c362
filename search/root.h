// The root set-up, once per search before any thread starts: the legal root moves with the
// searchmoves of the limits applied, the root as the endgame tables rank it, and a new date in
// the transposition table.
#pragma once

#include "position/board.h"
#include "search/search_settings.h"
#include "search/types.h"

// Prepares shared->root and shared->tb_root for a search of position, and begins the search in
// shared->table when the position has a legal move. False when there is none: nothing is
// searched and the table keeps its date.
bool search_start(search_shared_t *shared, const board_t *position, const search_limits_t &limits,
                  const search_settings_t &settings);
