// The two commands of salvex-book. Each takes the arguments after the command word
// and returns the process exit status (0 success, 1 failure, 2 usage error).
#pragma once

#include <string>
#include <vector>

// make --out FILE [--max-ply N] [--min-games K] INPUT...
int command_make(const std::vector<std::string> &args);

// probe --book FILE [--fen FEN | --moves UCI...]
int command_probe(const std::vector<std::string> &args);
