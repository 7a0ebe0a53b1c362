// FEN text into a board, read in standard and in Chess960 mode. A refused text must be refused
// through the fatal exit, never by a crash; an accepted one must give a board whose FEN text,
// with the castling rights as KQkq/files or as Shredder-FEN files, reads back to the same
// position with the same castling rooks in either mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/board_check.h"
#include "fuzz/support/engine_driver.h"
#include "position/board.h"
#include "position/fen.h"
#include "util/util.h"

static board_t Board;
static board_t Again;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_tables_init();
  return 0;
}

static bool same_castling(const board_t &a, const board_t &b) {
  if (a.castle_flags != b.castle_flags) return false;
  for (int index = 0; index < CastleRightNb; index++) {
    if ((a.castle_flags & (1 << index)) == 0) continue;
    if (a.castle_path[index].king_from != b.castle_path[index].king_from ||
        a.castle_path[index].rook_from != b.castle_path[index].rook_from)
      return false;
  }
  return true;
}

static void read_back(const char *text, bool chess960) {
  try {
    board_from_fen(&Board, text, chess960);
  } catch (const my_fatal_error_t &) {
    return;
  }
  if (!fuzz_board_matches_rebuild(Board)) std::abort();
  for (const bool shredder : {false, true}) {
    char fen[92];
    if (!board_to_fen(&Board, fen, sizeof fen, shredder)) std::abort();
    for (const bool again_chess960 : {false, true}) {
      try {
        board_from_fen(&Again, fen, again_chess960);
      } catch (const my_fatal_error_t &) {
        std::abort();  // the engine refuses its own FEN text
      }
      if (Again.position_key != Board.position_key ||
          std::memcmp(Again.cells, Board.cells, sizeof Board.cells) != 0 ||
          !same_castling(Again, Board)) {
        std::abort();
      }
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  read_back(text.c_str(), false);
  read_back(text.c_str(), true);
  return 0;
}
