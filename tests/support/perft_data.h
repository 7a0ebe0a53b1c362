// Reference perft counts read from tests/data/perft.epd (standard chess) and
// tests/data/perft960.epd (Chess960, castling rights as rook files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct perft_case_t {
  std::string fen;
  std::vector<uint64_t> counts;  // counts[d - 1] = leaves at depth d
};

// Every position of a data file of tests/data, in file order.
std::vector<perft_case_t> perft_cases(const std::string &file = "perft.epd");

// True in sanitizer builds, where deep walks must scale down.
bool perft_under_sanitizer();
