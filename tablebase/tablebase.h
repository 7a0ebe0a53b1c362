// Syzygy endgame tables, probed through the system's probing library (libfathom). One set of
// tables per process: the library holds the loaded tables in its own global state.
//
// Threads: tablebase_probe_wdl may run on any number of search threads at once. Loading maps
// every table before it returns, so that these probes only read (the library has no locks of
// its own, and maps a table at its first probe otherwise). Tables of a set up to 2 GiB are
// kept in the engine's own memory: changes to their files after loading do not reach them. The root
// functions (tablebase_probe_dtz, tablebase_rank_root_moves) take one lock and belong at the root,
// once per search; tablebase_init and tablebase_free must not run while a search probes.
//
// Results are from the side to move's point of view. Positions with castling rights, with
// more men than the tables hold, or not in the loaded tables give TbFailed.
#pragma once

#include <string>

#include "position/board.h"
#include "position/list.h"

enum tablebase_wdl_t : int {
  TbLoss = -2,
  TbBlessedLoss = -1,  // lost, but the fifty-move rule saves the game with best play
  TbDraw = 0,
  TbCursedWin = 1,  // won, but the fifty-move rule draws the game with best defence
  TbWin = 2,
  TbFailed = 3,
};

struct tablebase_load_t {
  int largest;        // most men covered by the loaded tables; 0 when none are loaded
  std::string error;  // "" on success; why nothing was loaded otherwise
};

// Built with the probing library? Without it every load fails with a message saying so.
bool tablebase_supported();

// Drops the tables in use, then loads the tables of paths, folders separated by ':' (empty
// text: none). Every table file in the folders is checked first (tablebase/tb_file.h); a
// missing folder, a file named as a folder, a folder without tables or any faulty table file
// loads nothing and says why. Never ends the process.
tablebase_load_t tablebase_init(const std::string &paths);

// Drops the tables: every probe fails until the next load.
void tablebase_free();

// Most men in a position the tables can answer (0: none loaded).
int tablebase_largest();

// Win-draw-loss value of the position. Fails as well when the halfmove count is not 0: the
// value ignores the fifty-move rule's count, so it holds only right after a capture or pawn
// move. Thread-safe.
tablebase_wdl_t tablebase_probe_wdl(const board_t *board);

struct tablebase_dtz_t {
  tablebase_wdl_t wdl;  // counting the board's halfmoves toward the fifty-move rule
  int dtz;  // plies to the next capture or pawn move under best play: > 0 winning, < 0 losing,
            // 0 drawn or when the game is over (checkmated: TbLoss, stalemate: TbDraw)
};

// Distance-to-zero value of the position (any halfmove count). Root use only.
tablebase_dtz_t tablebase_probe_dtz(const board_t *board);

struct tablebase_root_t {
  bool ok;              // false: not in the tables, or no move to rank; list unchanged
  tablebase_wdl_t wdl;  // the best result of the root, with the fifty-move rule as asked
  int dtz;              // as in tablebase_dtz_t
};

// Keeps only the root moves of list (the legal moves of board) that give the best result, and
// orders them by distance to zero: the shortest win first, or the longest loss first; drawing
// moves keep the list's order, and so do moves of equal distance. The results rank win, cursed
// win, draw, blessed loss, loss when use_50_rule holds (a win that the halfmove count already
// on the board lets run past the fifty-move limit counts as a cursed win, so that the kept
// moves make progress in time), and win (cursed wins among them), draw, loss otherwise.
// Each kept move's score becomes its distance to zero from the root side's view (> 0 win,
// < 0 loss, 0 draw). Root use only (root calls are serialised by one lock).
tablebase_root_t tablebase_rank_root_moves(const board_t *board, list_t *list, bool use_50_rule);
