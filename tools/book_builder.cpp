/*
 * Builds an opening book from PGN games in three stages that share a book_builder_t. Each game is
 * replayed on a board and, once its moves have been checked, tallied by position key and move
 * code. The tallies are then filtered, scaled to 16-bit weights and sorted into entries, which are
 * encoded and written to disk. The entries are a snapshot, so games added later are not in them.
 */
#include "tools/book_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "movegen/move_do.h"
#include "position/fen.h"
#include "position/move.h"
#include "tools/san.h"

constexpr uint64_t WeightMax = 0xFFFF;

int builder_book_move(int move) {
  int code = move & 0x0FFF;
  // The index counts from 0 for a knight, so 1 is added to keep 0 for "no promotion"; a queen
  // gives 4 << 12 = 0x4000.
  if (move_is_promote(move)) code |= (move_promote_index(move) + 1) << 12;
  return code;
}

// Points of a move played by colour in a game with this result.
static int result_points(const std::string &result, int colour) {
  // Seen from the side that moved: after "0-1" Black's moves earn 3 and White's 1. Any other text,
  // such as "*", counts as a draw.
  if (result == "1-0") return colour == WhiteSide ? WinPoints : LossPoints;
  if (result == "0-1") return colour == BlackSide ? WinPoints : LossPoints;
  return DrawPoints;
}

struct played_t {
  uint64_t key;
  uint16_t move;
  int points;
};

bool builder_add_game(book_builder_t *builder, const pgn_game_t &game, std::string *bad_move) {
  if (pgn_tag(game, "FEN") != nullptr) {
    *bad_move = "the game starts from a set-up position (FEN tag), which is not supported";
    return false;
  }
  board_t board;
  board_from_fen(&board, StartFen);
  // Every move is checked (up to BuilderMaxPly) before any is recorded, so that a
  // broken game leaves no trace in the book.
  std::vector<played_t> played;
  const int plies = std::min<int>(int(game.moves.size()), BuilderMaxPly);
  for (int ply = 0; ply < plies; ply++) {
    const std::string &token = game.moves[ply];
    // A NUL byte would cut the text short; no move contains one.
    const int move =
        token.find('\0') == std::string::npos ? san_to_move(token.c_str(), &board) : NoMove;
    // The message uses PGN numbering: ply 5 gives 5 / 2 + 1 = 3 and is odd, so it reads "3... ".
    if (move == NoMove) {
      *bad_move = "illegal or unreadable move " + std::to_string(ply / 2 + 1) +
                  (ply % 2 == 0 ? ". " : "... ") + token;
      return false;
    }
    // Later plies are still replayed: with max_ply 40, an illegal move at ply 50 rejects the whole
    // game.
    if (ply < builder->max_ply) {
      // Key and side to move must be read before move_do changes the board.
      played.push_back({board.position_key, uint16_t(builder_book_move(move)),
                        result_points(game.result, board.side_to_move)});
    }
    undo_t undo;
    move_do(&board, move, &undo);
  }
  for (const played_t &p : played) {
    builder_stats_t &stats = builder->moves[p.key][p.move];
    stats.points += uint64_t(p.points);
    stats.games++;
  }
  builder->positions += int64_t(played.size());
  return true;
}

// Weights of one position's moves: their points, scaled so that the largest fits.
static void add_position(std::vector<book_entry_t> *entries, uint64_t key,
                         const std::unordered_map<uint16_t, builder_stats_t> &moves,
                         int min_games) {
  // Only moves with enough games set the top, so one that is left out cannot shrink the others.
  uint64_t top = 0;
  for (const auto &[move, stats] : moves) {
    if (stats.games >= uint64_t(min_games)) top = std::max(top, stats.points);
  }
  for (const auto &[move, stats] : moves) {
    if (stats.games < uint64_t(min_games)) continue;
    uint64_t weight = stats.points;
    // Adding top / 2 rounds to nearest: with top 131070, 3 points become 262140 / 131070 = 2. The
    // floor of 1 keeps rare moves from ending with weight 0.
    if (top > WeightMax) weight = std::max<uint64_t>(1, (weight * WeightMax + top / 2) / top);
    entries->push_back({key, move, uint16_t(weight), 0, 0});
  }
}

std::vector<book_entry_t> builder_entries(const book_builder_t &builder) {
  std::vector<book_entry_t> entries;
  for (const auto &[key, moves] : builder.moves)
    add_position(&entries, key, moves, builder.min_games);
  // The maps have no fixed order; comparing the move last makes the result the same for equal
  // tallies.
  std::sort(entries.begin(), entries.end(), [](const book_entry_t &a, const book_entry_t &b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.move < b.move;
  });
  return entries;
}

static void put_big_endian(unsigned char *bytes, uint64_t value, int size) {
  for (int i = size - 1; i >= 0; i--) {
    bytes[i] = static_cast<unsigned char>(value & 0xFF);
    value >>= 8;
  }
}

void builder_encode(const book_entry_t &entry, unsigned char bytes[BookEntrySize]) {
  put_big_endian(bytes, entry.key, 8);
  put_big_endian(bytes + 8, entry.move, 2);
  put_big_endian(bytes + 10, entry.weight, 2);
  put_big_endian(bytes + 12, entry.unused_a, 2);
  put_big_endian(bytes + 14, entry.unused_b, 2);
}

static bool write_all(std::FILE *file, const std::vector<book_entry_t> &entries) {
  unsigned char bytes[BookEntrySize];
  for (const book_entry_t &entry : entries) {
    builder_encode(entry, bytes);
    if (std::fwrite(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
  }
  // The data must reach the disk before the rename puts it in place of the old book.
  return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool builder_write(const std::vector<book_entry_t> &entries, const std::string &path,
                   std::string *error) {
  // Kept beside the target, so that the rename stays within one file system.
  std::string temp = path + ".tmp.XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd == -1) {
    *error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  fchmod(fd, 0644);  // a book is meant to be read by others, unlike mkstemp's 0600
  std::FILE *file = fdopen(fd, "wb");
  bool ok = file != nullptr && write_all(file, entries);
  // Saved now because fclose, close and remove may overwrite errno.
  int saved_errno = errno;
  if (file != nullptr) {
    // Closing can still report a write error, but an earlier failure keeps its own errno.
    if (std::fclose(file) != 0 && ok) {
      ok = false;
      saved_errno = errno;
    }
  } else {
    close(fd);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved_errno = errno;
  }
  if (!ok) {
    *error = "cannot write " + path + ": " + std::strerror(saved_errno);
    std::remove(temp.c_str());
  }
  return ok;
}
