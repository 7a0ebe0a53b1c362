// The engine's standard output: every line the engine writes goes through send, one write per
// line, so lines written by the command loop and by the search thread never interleave.
#pragma once

// Writes one formatted line, followed by a newline, to standard output in a single write.
void send(const char *format, ...) __attribute__((format(printf, 1, 2)));
