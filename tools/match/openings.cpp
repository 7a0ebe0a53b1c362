/*
 * Supplies start positions as FEN strings, either from a file or from a Chess960 number.
 * openings_read passes each line to openings_fen_of_line, which returns an empty string for a line
 * to skip, and throws if no position remains. openings_chess960_start needs no file and computes
 * the back rank from the number.
 */
#include "tools/match/openings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string openings_fen_of_line(const std::string &line) {
  std::istringstream in(line.substr(0, line.find(';')));
  std::string fields[6];
  int count = 0;
  while (count < 6 && in >> fields[count]) count++;
  if (count == 0 || fields[0][0] == '#') return "";
  const auto is_number = [](const std::string &text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  std::string fen = fields[0];
  for (int i = 1; i < 4; i++) fen += " " + fields[i];
  // An EPD line may have an operation such as "bm e4" in these places, so the counters are kept
  // only when both are numbers.
  if (count == 6 && is_number(fields[4]) && is_number(fields[5]))
    return fen + " " + fields[4] + " " + fields[5];
  return fen + " 0 1";
}

std::vector<std::string> openings_read(const std::string &path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> openings;
  for (std::string line; std::getline(in, line);) {
    std::string fen = openings_fen_of_line(line);
    if (!fen.empty()) openings.push_back(fen);
  }
  if (openings.empty()) throw std::runtime_error("no positions in " + path);
  return openings;
}

// The number must be 0 to 959, since 4 * 4 * 6 * 10 = 960. For 518 the bishops go to f and c, the
// queen to d and the knights to b and g, which is the usual RNBQKBNR.
std::string openings_chess960_start(int number) {
  char rank[9] = "        ";
  int n = number;
  const auto place_on_free = [&](int index, char piece) {
    for (int file = 0; file < 8; file++) {
      // index counts down on free squares only, because && skips the decrement on occupied ones.
      if (rank[file] == ' ' && index-- == 0) {
        rank[file] = piece;
        return;
      }
    }
  };
  rank[2 * (n % 4) + 1] = 'B';  // light-squared bishop on b, d, f or h
  n /= 4;
  rank[2 * (n % 4)] = 'B';  // dark-squared bishop on a, c, e or g
  n /= 4;
  place_on_free(n % 6, 'Q');
  n /= 6;
  // The ten ways to set two knights on the five squares left, the second counted after the
  // first is placed.
  static const int Knights[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1},
                                     {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}};
  place_on_free(Knights[n][0], 'N');
  place_on_free(Knights[n][1], 'N');
  // Filling the last three squares from the left puts the king between the rooks.
  place_on_free(0, 'R');
  place_on_free(0, 'K');
  place_on_free(0, 'R');

  std::string white = rank, black = rank, castling;
  for (char &c : black) c = char(c - 'A' + 'a');
  // Going from h to a puts the king's side rook first, for example "HAha".
  for (int file = 7; file >= 0; file--) {
    if (rank[file] == 'R') castling += char('A' + file);
  }
  castling += char(castling[0] - 'A' + 'a');
  castling += char(castling[1] - 'A' + 'a');
  return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + white + " w " + castling + " - 0 1";
}
