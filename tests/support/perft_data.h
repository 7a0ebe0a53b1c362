// Reference perft counts read from tests/data/perft.epd.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct perft_case_t {
  std::string fen;
  std::vector<uint64_t> counts;  // counts[d - 1] = leaves at depth d
};

// Every position of the data file, in file order.
std::vector<perft_case_t> perft_cases();

// True in sanitizer builds, where deep walks must scale down.
bool perft_under_sanitizer();
