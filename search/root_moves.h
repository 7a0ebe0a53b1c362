// The root moves a go allows.
#pragma once

#include "position/list.h"
#include "search/types.h"

// Keeps of the moves those the limits' searchmoves name, in their order; all of them when none
// is named or none of the named is among them.
void search_restrict_root_moves(list_t *moves, const search_limits_t &limits);
