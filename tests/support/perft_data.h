// Reference perft counts read from the .epd files of tests/data: perft.epd (standard chess),
// perft_en_passant_checks.epd, perft960.epd (Chess960, castling rights as rook files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct perft_case_t {
  std::string fen;
  std::vector<uint64_t> counts;  // counts[d - 1] = leaves at depth d
};

// Every position of the data file (perft.epd, the general reference positions, by default), in
// file order.
std::vector<perft_case_t> perft_cases(const std::string &file_name = "perft.epd");

// Positions where en passant meets a check.
constexpr const char *PerftEnPassantChecks = "perft_en_passant_checks.epd";

// True in sanitizer builds, where deep walks must scale down.
bool perft_under_sanitizer();
