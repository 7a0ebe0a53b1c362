#include "tools/san.h"

#include <cstring>
#include <string>

#include "movegen/move_legal.h"
#include "position/list.h"
#include "position/move.h"
#include "position/piece.h"
#include "position/square.h"

// What a SAN text asks for; -1 in a field means "not given".
struct san_query_t {
  int order = 0;  // PieceOrder of the moving man (pawn 0 ... king 5)
  int to = NoSquare;
  int from_file = -1;
  int from_rank = -1;
  int promote = -1;      // promotion index: knight 0, bishop 1, rook 2, queen 3
  int castle_file = -1;  // FileG or FileC for castling
};

static int piece_letter_order(char c) {
  const char *letters = "PNBRQK";
  const char *found = c != '\0' ? std::strchr(letters, c) : nullptr;
  return found != nullptr ? int(found - letters) : -1;
}

static int promote_letter_index(char c) {
  const char *letters = "NBRQ";
  const char *upper = c != '\0' ? std::strchr(letters, c & ~0x20) : nullptr;
  return upper != nullptr ? int(upper - letters) : -1;
}

// Removes check, mate and annotation suffixes and an "e.p." mark.
static std::string strip_suffixes(const char text[]) {
  std::string san = text;
  while (!san.empty() && std::strchr("+#!?", san.back()) != nullptr) san.pop_back();
  if (san.size() > 4 && san.compare(san.size() - 4, 4, "e.p.") == 0) san.resize(san.size() - 4);
  return san;
}

static bool parse_castle(const std::string &san, san_query_t *query) {
  if (san == "O-O" || san == "0-0") query->castle_file = FileG;
  if (san == "O-O-O" || san == "0-0-0") query->castle_file = FileC;
  return query->castle_file != -1;
}

// Fills the query from a non-castling SAN text; false when it is unreadable.
static bool parse_move(std::string san, san_query_t *query) {
  size_t start = 0;
  if (!san.empty() && san[0] != 'P' && piece_letter_order(san[0]) > 0) {
    query->order = piece_letter_order(san[0]);
    start = 1;
  }
  // Promotion: "e8=Q", or "e8Q" as some writers put it.
  if (query->order == 0 && san.size() >= 3 && promote_letter_index(san.back()) >= 0 &&
      (san[san.size() - 2] == '=' || (san[san.size() - 2] >= '1' && san[san.size() - 2] <= '8'))) {
    query->promote = promote_letter_index(san.back());
    san.pop_back();
    if (san.back() == '=') san.pop_back();
  }
  if (san.size() < start + 2) return false;
  query->to = square_from_string(san.substr(san.size() - 2).c_str());
  if (query->to == NoSquare) return false;
  std::string middle = san.substr(start, san.size() - 2 - start);
  if (!middle.empty() && (middle.back() == 'x' || middle.back() == ':')) middle.pop_back();
  for (char c : middle) {
    if (c >= 'a' && c <= 'h' && query->from_file == -1 && query->from_rank == -1) {
      query->from_file = file_from_char(c);
    } else if (c >= '1' && c <= '8' && query->from_rank == -1) {
      query->from_rank = rank_from_char(c);
    } else {
      return false;
    }
  }
  return true;
}

static bool move_fits(int move, const san_query_t &query, const board_t *board) {
  const int from = move_from(move);
  const int to = move_to(move);
  if (query.castle_file != -1) return move_is_castle(move) && square_file(to) == query.castle_file;
  if (move_is_castle(move) || to != query.to) return false;
  if (PieceOrder[board->cells[from]] != query.order) return false;
  if (query.from_file != -1 && square_file(from) != query.from_file) return false;
  if (query.from_rank != -1 && square_rank(from) != query.from_rank) return false;
  // A pawn named without its file moves straight ahead; captures always name the file.
  if (query.order == 0 && query.from_file == -1 && square_file(from) != square_file(to))
    return false;
  if (move_is_promote(move)) return move_promote_index(move) == query.promote;
  return query.promote == -1;
}

int san_to_move(const char text[], board_t *board) {
  const std::string san = strip_suffixes(text);
  san_query_t query;
  if (!parse_castle(san, &query) && !parse_move(san, &query)) return NoMove;
  list_t legal;
  gen_legal_moves(&legal, board);
  int found = NoMove;
  for (int i = 0; i < legal.count; i++) {
    if (!move_fits(legal.moves[i], query, board)) continue;
    if (found != NoMove) return NoMove;  // ambiguous
    found = legal.moves[i];
  }
  return found;
}
