// Move ordering: the staged move iterator of the main and quiescence searches, the killer
// moves and the history tables, and the scoring of whole move lists.
#pragma once

#include <cstdint>

#include "position/attack.h"
#include "position/board.h"
#include "position/list.h"

constexpr int HistorySize = 12 * 64;  // twelve-index of the mover x destination square
constexpr int HistoryMax = 16384;     // history counts are halved when they reach this
constexpr int KillerHeights = 256;

using history_table_t = uint16_t[HistorySize];

// The ordering statistics of one search thread, cleared at every search start.
struct sort_tables_t {
  uint16_t killers[KillerHeights][2];  // per height the two latest quiet best moves, [0] newer
  history_table_t score;               // sum of depth squared of quiet best moves
  history_table_t hits;                // quiet move was the cut-off move
  history_table_t tries;               // quiet move was searched at a node that failed high
};

// The staged iterator of one node. It lives in the node's frame and is used for that node only.
struct sort_t {
  int node_depth;
  int node_height;
  int trans_move;
  int killer1, killer2;   // killers[height], copied at initialisation
  int killer3, killer4;   // killers[height - 2] from height 3 on, else NoMove
  const int *next_stage;  // the next stage of the node's stage sequence
  int stage;              // the stage whose list is being delivered
  int cursor;             // next position to deliver in list
  int history_value;      // 16384 x hits / tries of the last quiet move delivered, else 16384
  board_t *board_ref;
  const attack_t *attack_ref;
  const sort_tables_t *tables;
  list_t list;
  list_t bad_list;  // losing captures, delivered after the quiet moves
};

// Resets killers and history; called at every search start.
void sort_clear(sort_tables_t *tables);
void sort_init(sort_t *sort, const sort_tables_t *tables, board_t *board, const attack_t *attack,
               int depth, int height, int trans_move);
int sort_next(sort_t *sort);
void sort_init_qs(sort_t *sort, board_t *board, const attack_t *attack, bool checks);
int sort_next_qs(sort_t *sort);

void sort_note_moves(const sort_tables_t *tables, list_t *list, board_t *board, int height,
                     int trans_move);
void sort_score_captures(list_t *list, const board_t *board);
void sort_good_move(sort_tables_t *tables, int move, const board_t *board, int depth, int height);
void history_good(sort_tables_t *tables, int move, const board_t *board);
void history_bad(sort_tables_t *tables, int move, const board_t *board);
