// Start positions of a match: FEN or EPD lines of a file, or the Chess960 start positions.
#pragma once

#include <string>
#include <vector>

// The six-field FEN of an EPD or FEN line: the first four fields, then the halfmove and
// fullmove numbers when the line has both, else "0 1". EPD operations are dropped. Empty for
// a blank line or a comment (#).
std::string openings_fen_of_line(const std::string &line);

// The positions of a file, one a line; throws std::runtime_error when it cannot be read or
// holds none.
std::vector<std::string> openings_read(const std::string &path);

// Chess960 start position number 0 to 959 in the usual numbering (518 is the standard
// array), castling rights in Shredder-FEN ("HAha" for 518).
std::string openings_chess960_start(int number);
