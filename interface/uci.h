// The UCI command loop: reads the GUI's commands from standard input one line at a time on the
// main thread and carries them out; searches run on the search thread meanwhile, so stop,
// ponderhit, isready, uci and quit are answered while one runs.
#pragma once

// Carries out commands until the end of input or quit, then ends the process with status 0.
[[noreturn]] void uci_loop();
// Reads one line and carries out the command in it; false at the end of input. A line of 65535
// characters or more is ignored whole.
bool uci_read_and_execute();
// Carries out the command in one line (a final CR is dropped).
void uci_execute(char line[]);
