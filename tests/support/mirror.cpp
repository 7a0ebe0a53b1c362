/*
 * Rebuilds a FEN field by field as its colour-flipped twin: the ranks are written in reverse order
 * with the case of each letter swapped, the side, castling rights and en-passant rank are
 * exchanged, and both move counters are kept.
 */
#include "tests/support/mirror.h"

#include <cctype>
#include <sstream>
#include <vector>

static char swap_case(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
}

std::string mirror_fen(const std::string &fen) {
  std::istringstream in(fen);
  std::string placement, side, castle, ep, halfmove = "0", fullmove = "1";
  in >> placement >> side >> castle >> ep >> halfmove >> fullmove;

  std::vector<std::string> ranks;
  std::istringstream rows(placement);
  for (std::string rank; std::getline(rows, rank, '/');) ranks.push_back(rank);

  std::ostringstream out;
  // FEN lists rank 8 first, so writing the ranks last to first flips the board; files keep their
  // order.
  for (size_t i = ranks.size(); i-- > 0;) {
    for (char c : ranks[i]) out.put(swap_case(c));
    if (i > 0) out.put('/');
  }
  out << ' ' << (side == "w" ? 'b' : 'w') << ' ';
  bool any_right = false;
  // Looking up the swapped letter while writing in KQkq order keeps the output in standard order:
  // "Kq" becomes "Qk".
  for (char right : {'K', 'Q', 'k', 'q'}) {
    if (castle.find(swap_case(right)) == std::string::npos) continue;
    out.put(right);
    any_right = true;
  }
  if (!any_right) out.put('-');
  out << ' ';
  if (ep == "-") {
    out << '-';
  } else {
    out.put(ep[0]);
    out.put(ep[1] == '3' ? '6' : '3');
  }
  out << ' ' << halfmove << ' ' << fullmove;
  return out.str();
}
