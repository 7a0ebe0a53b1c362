// The UCI command loop: reads the GUI's commands from standard input one line at a time, carries
// them out and answers on standard output. It also keeps the protocol state that gates the
// commands arriving while a search runs.
#pragma once

// Protocol state; all false when the loop starts.
extern bool init_done;         // the lazy initialisation has run
extern bool search_running;    // a "go" search is running
extern bool hold_bestmove;     // the running search's best move waits for stop or ponderhit
extern bool bestmove_pending;  // a finished search's best move waits for stop or ponderhit

// Starts from the initial position and carries out commands until the process ends.
[[noreturn]] void loop();
// Reads one line from standard input and carries out the command in it; end of input ends the
// process with status 0.
void dispatch_command();
// Carries out the commands that have arrived while a search runs, until none is waiting or a
// stop has come; the search calls it when it polls.
void event();
// Writes one formatted line, followed by a newline, to standard output in a single write.
void send(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Reads one line of at most size - 1 characters into text; end of input ends the process.
void get(char text[], int size);
// Prepares the tables shaped by options (book, transposition, evaluation) the first time it
// is called; later calls do nothing.
void ensure_initialised();
