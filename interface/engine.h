// The engine between commands: the current position, the transposition table, the search
// threads, and the protocol state of a search (running, its best move held back or waiting).
// The command loop calls these from its own thread; a search reports from the search thread.
#pragma once

#include "interface/option.h"
#include "position/board.h"
#include "search/search.h"
#include "search/trans.h"

struct eval_params_t;

// Creates the table record and the parked search threads. Once, at start-up.
void engine_init();

// The position the next search starts from.
board_t *engine_board();
// The option values, set by "setoption" (idle only), read by the command loop.
option_values_t *engine_options();
trans_t *engine_table();
// The evaluation's parameters, built from the options by engine_ensure_initialised (not before).
const eval_params_t *engine_eval_params();
// Gives the current position the parameters' piece-square table (after it was set up afresh).
void engine_board_attach();

// Prepares the tables shaped by options (book, transposition, evaluation) the first time it is
// called; later calls do nothing.
void engine_ensure_initialised();
bool engine_initialised();
// Opens or closes the opening book when OwnBook or BookFile changed since it was last opened
// (idle only; isready and go call it): one info line when the file cannot be opened.
void engine_sync_book();

// Loads the network EvalFile names when it changed since it was last loaded (idle only; isready
// and go call it): "<built-in>" is the network embedded at build time, another text a file,
// checked before use. A file that cannot be used leaves the current network and says why in one
// info line. A new network empties the transposition table.
void engine_sync_network();

// A search runs, or its best move waits for stop or ponderhit.
bool engine_busy();

// The go command (idle only): a book move is answered at once, anything else starts a search
// on the search thread and returns. The clock counts from received, now_real() when the line
// arrived.
void engine_go(const char *line, double received);
// "perft depth" (idle only, depth 1 or more) on a copy of the current position, counted on the
// search thread like a search: isready is answered meanwhile, stop ends the count and prints
// what was counted, quit ends the process. Prints a line per root move, then the total.
void engine_perft(int depth);
// Ends the running search (its best move is printed) and waits for it; a best move held back
// after a finished ponder or infinite search is printed.
void engine_stop();
// The opponent played the expected move: the pondering search goes on under its limits.
void engine_ponderhit();
// Waits until the running search, if any, has ended by itself and reported.
void engine_wait_search();
// Ends the running search without a best move, then the process with status 0.
[[noreturn]] void engine_quit();
// The end of the input: a search running to its limits finishes, a ponder or infinite one ends
// as stop would end it, a best move held back is printed; then the process ends with status 0.
[[noreturn]] void engine_end_of_input();
// The first half of engine_end_of_input, without the wait and the end: what the end of the input
// tells a running search (or a best move held back).
void engine_input_ended();

// Without search threads (threads_parallel() false) a search runs inside the command that starts
// it, on the command loop's thread: its poll, and the wait of a limited search, call hear, with
// which the command loop hears the lines that come meanwhile. With threads the command loop
// reads on its own thread and this does nothing. Once, before the first command.
void engine_hear_input_with(void (*hear)());
// A go or perft runs and has not been told to stop or quit: a line that comes now is carried out
// as the command loop carries it out beside a running search. After a stop or quit the next
// lines wait for the search's end.
bool engine_search_hears_input();

// Forgets everything learnt in earlier searches (idle only): empties the transposition table,
// the evaluation's pawn and material caches and the move-ordering history.
void engine_new_game();
// Re-allocates the transposition table at the size of "Hash" (idle only); when that much memory
// cannot be had, says so in an info line and keeps the table it has.
void engine_resize_table();
// Loads the endgame tables of "SyzygyPath" in place of the tables in use (idle only) and says
// in one info line how many men they cover, or why none were loaded. An empty path (or
// "<empty>") drops the tables without a word.
void engine_load_tablebases();

// A search with the given number of threads from start to end, for bench: returns with its
// result.
void engine_search(const board_t *position, const search_limits_t &limits,
                   const search_settings_t &settings, int threads, search_listener_t *listener,
                   search_result_t *result);
