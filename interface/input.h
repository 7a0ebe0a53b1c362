// Where the command loop's lines come from: standard input in the native engine, a queue that
// JavaScript fills in the WebAssembly build (web/engine/input_web.cpp).
#pragma once

#include <cstdint>

// Waits for the next command line and keeps its first size - 1 bytes in text, NUL-terminated,
// without the newline: returns the number of bytes the line holds (NUL bytes counted), -1 at the
// end of the input.
int64_t input_read_line(char text[], int size);
// True when input_read_line would return without waiting (a line, or the end of the input, is
// there). Asked only where the search runs on the command loop's thread (threads_parallel()
// false), by its poll: the single-threaded WebAssembly build first lets JavaScript deliver the
// lines posted meanwhile, every few milliseconds. The native engine reads on a thread of its own
// and never asks: false.
bool input_line_waiting();
