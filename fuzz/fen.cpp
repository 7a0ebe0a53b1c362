// FEN text into a board. A refused text must be refused through the fatal exit, never by a
// crash; an accepted one must give a board whose FEN text reads back to the same position.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  try {
    board_from_fen(&Board, text.c_str());
  } catch (const my_fatal_error_t &) {
    return 0;
  }
  if (!fuzz_board_matches_rebuild(Board)) std::abort();
  char fen[92];
  if (!board_to_fen(&Board, fen, sizeof fen)) std::abort();
  try {
    board_from_fen(&Again, fen);
  } catch (const my_fatal_error_t &) {
    std::abort();  // the engine refuses its own FEN text
  }
  if (Again.position_key != Board.position_key ||
      std::memcmp(Again.cells, Board.cells, sizeof Board.cells) != 0) {
    std::abort();
  }
  return 0;
}
