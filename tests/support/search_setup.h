// In-process search for unit tests.
#pragma once

// The start-up tables and the tables of the lazy initialiser, every option at its default
// except "OwnBook" (off, so no book file is looked for), with a small transposition table.
// Runs once per process.
void search_tables_init();
// Stops the search from polling standard input (which a test process must never read: at its
// end the engine would exit) until the next search_clear.
void search_poll_off();
// Searches the position to the given depth as "go depth N" does, from an empty transposition
// table and without polling standard input; the result is in SearchBest and SearchCurrent.
void search_fen(const char fen[], int depth);
