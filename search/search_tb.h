// The search's use of the endgame tables: the root moves ranked before the threads start, the
// scores of the root moves of a won or lost root, and the probes inside the tree.
//
// Table scores lie in their own band below the mates (position/value.h): a win the tables find
// at height h scores ValueTbWin - h, so that the search prefers the nearest one, and no mate
// report, mate pruning or table adjustment takes it for a mate. With the fifty-move rule, a
// win or loss that the rule turns into a draw scores one above or below a draw.
#pragma once

#include "position/board.h"
#include "position/list.h"
#include "search/search_settings.h"
#include "search/types.h"

struct search_context_t;

// Most men in a position the search may probe: the tables' largest, within the settings' limit.
int search_tb_men(const search_settings_t &settings);

// Ranks the root (moves: its legal moves that the search may play) when the tables hold it, into
// root; otherwise root is left unranked. Once per search, before any thread searches.
void search_tb_rank_root(search_tb_root_t *root, const board_t *position, const list_t &moves,
                         const search_settings_t &settings);

// The score of a table result (tablebase_wdl_t) at height, for the side to move.
int search_tb_value(int wdl, int height, bool use_50_rule, int draw_value);

// Probes a node of the tree; true with *value set (and stored in the table) when the tables
// know the position. The caller checks the men, the halfmove count and the depth first.
bool search_tb_probe(search_context_t *ctx, const board_t *board, int depth, int height,
                     int *value);

// A root move's score in a won or lost root: a mate the search found stays, any other score
// becomes the table score of the move's distance to zero, so the nearest conversion of a win
// and the longest resistance of a loss come first.
int search_tb_root_value(const search_context_t *ctx, int move, int value);
