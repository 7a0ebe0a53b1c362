// The engine inside a fuzz target. It is started once, as main starts it, with its standard
// input replaced by a pipe that the driver keeps open; command lines are written into that pipe
// one at a time and read and carried out by the real command loop, while searches run on the
// search thread as they do in the engine.
#pragma once

#include <string>

// The constant tables, built in start-up order, as main builds them.
void fuzz_tables_init();
// Full start-up with the input pipe in place and standard output sent to /dev/null. Runs once.
void fuzz_engine_start();
// Back to an idle engine at the start position with every option at its default.
void fuzz_engine_reset();
// Rewrites arbitrary text into a session that ends quickly and keeps the process alive: "quit"
// and "bench" lines are dropped, "perft" depths are capped, the first few "go" lines run to
// go_depth at most (a pondering or infinite one followed by "stop") and the others are dropped,
// and the hash size stays small.
std::string fuzz_engine_bound(const std::string &text, int go_depth);
// Writes the lines (a final newline is added when missing) to the engine's input one by one and
// carries them out; after a go line without ponder or infinite it waits for the search's best
// move, and after a perft line for its total, as a GUI does. At the end a search still running is
// stopped. False when a fatal error ended the session early; the rest of the input is then
// discarded, as the real process would have ended there.
bool fuzz_engine_run(const std::string &text);
