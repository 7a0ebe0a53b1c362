// The native engine reads its commands from standard input.
#include <cstdio>

#include "interface/input.h"
#include "util/util.h"

int64_t input_read_line(char text[], int size) { return my_file_read_line(stdin, text, size); }

bool input_line_waiting() { return false; }
