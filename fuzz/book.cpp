// Arbitrary bytes as an opening book. Whatever the file holds, a book move must be one of the
// legal moves of the position asked about; and so it must after the open file is cut short (at
// a length the last byte chooses), when most reads fail.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/engine_driver.h"
#include "interface/book.h"
#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/move.h"
#include "util/util.h"

// Positions whose keys the seed books hold, with castling, en passant and promotions to offer.
static const char *const Fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "8/1P4k1/8/8/8/8/1p4K1/8 w - - 0 1",
};
constexpr int FenCount = sizeof Fens / sizeof Fens[0];

static board_t Boards[FenCount];
static int BookFd = -1;
static std::string BookPath;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_tables_init();
  for (int i = 0; i < FenCount; i++) board_from_fen(&Boards[i], Fens[i]);
  BookFd = memfd_create("book", 0);
  if (BookFd < 0) std::abort();
  BookPath = "/proc/self/fd/" + std::to_string(BookFd);
  return 0;
}

static bool move_is_legal(int move, board_t *board) {
  list_t list;
  gen_legal_moves(&list, board);
  for (int i = 0; i < list.count; i++) {
    if (list.moves[i] == move) return true;
  }
  return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (ftruncate(BookFd, 0) != 0 || pwrite(BookFd, data, size, 0) != ssize_t(size)) std::abort();
  try {
    static book_t book;
    book_open(&book, BookPath.c_str());
    if (book_size(&book) != int64_t(size / BookEntrySize)) std::abort();
    for (board_t &board : Boards) {
      const int move = book_move(&book, &board);
      if (move != NoMove && !move_is_legal(move, &board)) std::abort();
    }
    if (size == 0) return 0;
    if (ftruncate(BookFd, off_t(size * data[size - 1] / 256)) != 0) std::abort();
    for (board_t &board : Boards) {
      const int move = book_move(&book, &board);
      if (move != NoMove && !move_is_legal(move, &board)) std::abort();
    }
    if (book_size(&book) != int64_t(size / BookEntrySize)) std::abort();  // counted at opening
  } catch (const my_fatal_error_t &) {
    std::abort();  // no file contents, nor a file cut under the reader, may end the engine
  }
  return 0;
}
