/*
 * Builds the text in two parts: the tag pairs, then the move text as a list of tokens. Move
 * numbers, moves, comment words and the result all go into that one list, so a single loop at the
 * end wraps them alike.
 */
#include "tools/match/pgn_writer.h"

#include <algorithm>
#include <sstream>

namespace {

std::string tag(const char *name, const std::string &value) {
  std::string escaped;
  for (const char c : value) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return std::string("[") + name + " \"" + escaped + "\"]\n";
}

// Field n (0-based) of a FEN, or empty.
std::string fen_field(const std::string &fen, int n) {
  std::istringstream in(fen);
  std::string field;
  for (int i = 0; i <= n; i++) {
    if (!(in >> field)) return "";
  }
  return field;
}

}  // namespace

std::string pgn_format_game(const pgn_record_t &game) {
  std::string text = tag("Event", game.event) + tag("Site", game.site) + tag("Date", game.date) +
                     tag("Round", game.round) + tag("White", game.white) +
                     tag("Black", game.black) + tag("Result", game.result);
  if (game.chess960) text += tag("Variant", "chess960");
  // A Chess960 game gets the FEN tag even when the field is empty.
  if (!game.fen.empty() || game.chess960) {
    text += tag("SetUp", "1") + tag("FEN", game.fen);
  }
  if (!game.time_control.empty()) text += tag("TimeControl", game.time_control);
  if (!game.termination.empty()) text += tag("Termination", game.termination);
  // The extra newline leaves the blank line that parts tags from moves.
  text += tag("PlyCount", std::to_string(game.san.size())) + "\n";

  // Move numbers go on from the FEN's, Black's first move as "12...".
  const std::string fullmove = fen_field(game.fen, 5);
  // Without a sixth field counting starts at 1, and a 0 is raised to 1. std::stoi throws when the
  // field does not start with a number.
  int number = fullmove.empty() ? 1 : std::max(1, std::stoi(fullmove));
  bool black = fen_field(game.fen, 1) == "b";
  std::vector<std::string> tokens;
  for (size_t i = 0; i < game.san.size(); i++) {
    if (!black) {
      tokens.push_back(std::to_string(number) + ".");
    } else if (i == 0) {
      tokens.push_back(std::to_string(number) + "...");
    }
    tokens.push_back(game.san[i]);
    // The number rises after Black's move: from "b" and 12 the tokens run "12...", move, "13.",
    // move, move, "14.".
    if (black) number++;
    black = !black;
  }
  if (!game.comment.empty()) {
    // Split into words so that the comment wraps with the moves; a brace would end it early.
    std::istringstream words(game.comment);
    std::vector<std::string> comment;
    for (std::string word; words >> word;) {
      std::replace(word.begin(), word.end(), '}', ')');
      comment.push_back(word);
    }
    // A comment of spaces alone yields no words, and front() needs one. A single word takes both
    // braces.
    if (!comment.empty()) {
      comment.front() = "{" + comment.front();
      comment.back() += "}";
      tokens.insert(tokens.end(), comment.begin(), comment.end());
    }
  }
  tokens.push_back(game.result);

  std::string line;
  for (const std::string &token : tokens) {
    // The 1 counts the joining space: 75 + 1 + 3 = 79 still fits. A token is never split, even one
    // longer than the limit.
    if (!line.empty() && line.size() + 1 + token.size() > 79) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + token;
  }
  return text + line + "\n\n";
}
