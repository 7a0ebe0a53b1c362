/*
 * Follows one chess game from a start position to its end: it turns move text into legal moves,
 * writes moves in SAN, plays them and tells when the rules finish the game. A FEN is checked as
 * text first, and only then handed to the library's board reader. The usual path is to find the
 * move from its UCI text, name it in SAN while the board still stands before it, play it, then ask
 * for the end. The board, the list of position keys and the Chess960 flag describe the same game,
 * so a new FEN or a copy sets all three together.
 */
#include "tools/match/rules.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/move.h"
#include "position/piece.h"
#include "position/square.h"

// Returns string literals, so the caller frees nothing; a value outside the enumeration gives "?".
const char *rules_end_name(rules_end_t end) {
  switch (end) {
    case RulesPlaying:
      return "playing";
    case RulesCheckmate:
      return "checkmate";
    case RulesStalemate:
      return "stalemate";
    case RulesRepetition:
      return "threefold repetition";
    case RulesFiftyMoves:
      return "fifty-move rule";
    case RulesNoMatingMaterial:
      return "insufficient material";
  }
  return "?";
}

namespace {

// The FEN fields up to the halfmove count, split and checked.
struct fen_fields_t {
  // halfmove stays empty when the FEN has only four fields. The fullmove number is checked but not
  // kept.
  std::string placement, side, castling, en_passant, halfmove;
};

// Lets a check store its reason and return false in one statement. The error pointer must not be
// null; it is written only on failure.
bool fail(std::string *error, const std::string &reason) {
  *error = reason;
  return false;
}

bool split_fen(const std::string &fen, fen_fields_t *fields, std::string *error) {
  std::istringstream in(fen);
  std::string fullmove, extra;
  if (!(in >> fields->placement >> fields->side >> fields->castling >> fields->en_passant))
    return fail(error, "a FEN needs at least four fields");
  in >> fields->halfmove >> fullmove;
  if (in >> extra) return fail(error, "text after the six FEN fields: " + extra);
  // Missing counts are empty strings, which pass the digit test. The limit of six digits keeps the
  // value well inside an int.
  for (const std::string *number : {&fields->halfmove, &fullmove}) {
    if (!std::all_of(number->begin(), number->end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        number->size() > 6)
      return fail(error, "bad move number " + *number);
  }

  // A FEN lists the eighth rank first, so rank runs from 7 down to 0 while file counts the squares
  // filled so far: "4P3" takes file to 4, 5 and then 8.
  int rank = 7, file = 0, men[2] = {0, 0}, pawns[2] = {0, 0}, kings[2] = {0, 0};
  for (const char c : fields->placement) {
    if (c == '/') {
      // A slash must close a full rank and may not follow the last one.
      if (file != 8 || rank == 0) return fail(error, "bad piece placement");
      rank--, file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return fail(error, "bad piece placement");
    } else if (std::string_view("PNBRQKpnbrqk").find(c) != std::string_view::npos) {
      if (file >= 8) return fail(error, "bad piece placement");
      const int colour = std::isupper(static_cast<unsigned char>(c)) ? 0 : 1;
      const char kind = char(std::toupper(static_cast<unsigned char>(c)));
      if (kind == 'P' && (rank == 0 || rank == 7)) return fail(error, "a pawn on the last rank");
      men[colour]++, pawns[colour] += kind == 'P', kings[colour] += kind == 'K';
      file++;
    } else {
      return fail(error, std::string("bad character '") + c + "' in the piece placement");
    }
  }
  // Catches too few ranks as well as a short last one, since the loop checks a rank's length only
  // at its slash.
  if (rank != 0 || file != 8) return fail(error, "bad piece placement");
  for (int colour = 0; colour < 2; colour++) {
    if (kings[colour] != 1) return fail(error, "each side needs exactly one king");
    if (men[colour] > 16 || pawns[colour] > 8) return fail(error, "too many men for one side");
  }
  if (fields->side != "w" && fields->side != "b") return fail(error, "side to move is not w or b");
  const std::string &ep = fields->en_passant;
  // The square lies behind a pawn that has just moved two squares, so it is on rank 6 with White
  // to move and on rank 3 with Black. Only the text is judged, not whether such a pawn is there.
  if (ep != "-" &&
      (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || ep[1] != (fields->side == "w" ? '6' : '3')))
    return fail(error, "bad en-passant square " + ep);
  return true;
}

// The castling field: "-", or letters the FEN reader takes (K, Q, k, q, and in Chess960 games
// the rook files of Shredder-FEN and X-FEN). A right without its king or rook at home is
// dropped by the reader, as in every FEN it reads.
bool castling_is_readable(const fen_fields_t &fields, bool chess960, std::string *error) {
  if (fields.castling == "-") return true;
  for (const char c : fields.castling) {
    const char upper = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper == 'K' || upper == 'Q' || (chess960 && upper >= 'A' && upper <= 'H')) continue;
    return fail(error, std::string("bad castling right '") + c + "'" +
                           (chess960 ? "" : " (rook files are for Chess960 games)"));
  }
  return true;
}

}  // namespace

rules_t::rules_t() : board_(std::make_unique<board_t>()) {
  board_from_fen(board_.get(), StartFen);
  // The start position is the first key, so it counts towards a threefold repetition.
  keys_ = {board_->position_key};
}

// Defined here, where board_t is a complete type, as destroying the unique_ptr requires.
rules_t::~rules_t() = default;

// The board is held by pointer, so a copy gets a board of its own and can be played on without
// changing the original.
rules_t::rules_t(const rules_t &other)
    : board_(std::make_unique<board_t>()), keys_(other.keys_), chess960_(other.chess960_) {
  board_copy(board_.get(), other.board_.get());
}

rules_t &rules_t::operator=(const rules_t &other) {
  board_copy(board_.get(), other.board_.get());
  keys_ = other.keys_;
  chess960_ = other.chess960_;
  return *this;
}

bool rules_t::set_fen(const std::string &fen, bool chess960, std::string *error) {
  fen_fields_t fields;
  if (!split_fen(fen, &fields, error) || !castling_is_readable(fields, chess960, error))
    return false;
  // The library ends the program on an impossible position (a side not to move in check, three
  // checkers); the checks above catch malformed text.
  const std::string text = fields.placement + " " + fields.side + " " + fields.castling + " " +
                           fields.en_passant + " " +
                           (fields.halfmove.empty() ? "0" : fields.halfmove) + " 1";
  // Reached only after the checks pass, so a rejected FEN leaves the current game as it was.
  board_from_fen(board_.get(), text.c_str(), chess960);
  keys_ = {board_->position_key};
  chess960_ = chess960;
  return true;
}

// Compares the text with each legal move written out, so malformed and illegal text alike give
// NoMove. The spelling follows the game type: castling short from e1 is "e1h1" in a Chess960 game
// with the rook on h1, and that text finds no castling move in a standard one.
int rules_t::move_from_uci(const std::string &text) {
  list_t list;
  gen_legal_moves(&list, board_.get());
  for (int i = 0; i < list.count; i++) {
    if (move_to_uci(list.moves[i]) == text) return list.moves[i];
  }
  return NoMove;
}

std::string rules_t::move_to_uci(int move) const {
  char text[8];
  // In Chess960 games castling is written as the king taking its own rook.
  ::move_to_uci(move, board_.get(), chess960_, text, sizeof text);
  return text;
}

// Needs a legal move that has not been played yet, because the moving man and any capture are read
// from the current board.
std::string rules_t::move_to_san(int move) {
  const board_t &board = *board_;
  const int from = move_from(move), to = move_to(move);
  const int piece = board.cells[from];
  std::string san;
  char square[3];
  square_to_string(to, square, sizeof square);
  if (move_is_castle(move)) {
    san = square_file(to) == FileG ? "O-O" : "O-O-O";  // the king ends on g or c
  } else if (piece_is_pawn(piece)) {
    if (move_is_capture(move, &board))
      san = std::string(1, char(file_to_char(square_file(from)))) + "x";
    san += square;
    if (move_is_promote(move)) san += std::string("=") + "NBRQ"[move_promote_index(move)];
  } else {
    san = "PNBRQK"[PieceOrder[piece]];
    // Other moves of the same kind of man to the same square ask for the origin's file, rank,
    // or both.
    list_t list;
    // Legal moves are used so that a pinned man of the same kind, unable to reach the square, adds
    // no origin.
    gen_legal_moves(&list, board_.get());
    bool ambiguous = false, same_file = false, same_rank = false;
    for (int i = 0; i < list.count; i++) {
      const int other = list.moves[i];
      if (other == move || move_to(other) != to || board.cells[move_from(other)] != piece) continue;
      ambiguous = true;
      same_file |= square_file(move_from(other)) == square_file(from);
      same_rank |= square_rank(move_from(other)) == square_rank(from);
    }
    // The file alone is preferred: knights on b1 and f3 give "Nbd2". Rooks on a1 and a5 share a
    // file, so the rank is used, "R1a3". A queen on h4 with others on e4 and h1 needs both,
    // "Qh4e1".
    if (ambiguous && (!same_file || same_rank)) san += char(file_to_char(square_file(from)));
    if (ambiguous && same_file) san += char(rank_to_char(square_rank(from)));
    if (move_is_capture(move, &board)) san += "x";
    san += square;
  }
  // The move is tried on a copy to see whether it gives check, and mate if no reply is legal; the
  // game's own board stays unchanged.
  board_t after;
  board_copy(&after, &board);
  undo_t undo;
  move_do(&after, move, &undo);
  if (board_is_check(&after)) {
    list_t replies;
    gen_legal_moves(&replies, &after);
    san += replies.count == 0 ? "#" : "+";
  }
  return san;
}

// Does not test legality, so the move should come from move_from_uci on this same position.
void rules_t::play(int move) {
  undo_t undo;
  move_do(board_.get(), move, &undo);
  // One key per position reached; the rebuild below leaves this list alone, so earlier positions
  // are still there to be counted.
  keys_.push_back(board_->position_key);
  // The board's own key history is bounded; the game's is kept here, so a very long game goes
  // on from a fresh board of the same position (halfmove count included).
  if (board_->key_stack_top > KeyStackSize - 512) {
    char fen[128];
    board_to_fen(board_.get(), fen, sizeof fen, chess960_);
    board_from_fen(board_.get(), fen, chess960_);
  }
}

int rules_t::side_to_move() const { return board_->side_to_move; }

rules_end_t rules_t::end() {
  board_t &board = *board_;
  list_t legal;
  gen_legal_moves(&legal, &board);
  // Tested before the draws, so a mate given on the hundredth reversible ply is still a mate.
  if (legal.count == 0) return board_is_check(&board) ? RulesCheckmate : RulesStalemate;
  // Counted in plies: 100 are fifty moves by each side.
  if (board.reversible_plies >= 100) return RulesFiftyMoves;
  // The current position is already in the list, so 3 means it occurred twice before.
  if (std::count(keys_.begin(), keys_.end(), board.position_key) >= 3) return RulesRepetition;

  // Bare kings, a single knight, or bishops all on squares of one colour.
  if (board.pawn_count[WhiteSide] + board.pawn_count[BlackSide] > 0) return RulesPlaying;
  int knights = 0, others = 0, bishop_colours = 0;
  for (int colour = WhiteSide; colour <= BlackSide; colour++) {
    // Starts past entry 0, the king's, which would otherwise be counted among the others and rule
    // out every dead position.
    for (const int *sq = &board.piece_list[colour][1]; *sq != NoSquare; sq++) {
      const int piece = board.cells[*sq];
      if (piece_is_knight(piece)) {
        knights++;
      } else if (piece_is_bishop(piece)) {
        // One bit for each square colour, taken from the parity of file plus rank; 3 means bishops
        // on both colours.
        bishop_colours |= 1 << ((square_file(*sq) + square_rank(*sq)) & 1);
      } else {
        others++;
      }
    }
  }
  // Bishops of either side may be any number if they share a colour. One knight is dead only
  // without bishops, and two knights play on.
  const bool dead = others == 0 && ((knights == 0 && bishop_colours != 3) ||
                                    (knights == 1 && bishop_colours == 0));
  return dead ? RulesNoMatingMaterial : RulesPlaying;
}
