#include "interface/book.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "movegen/move_legal.h"
#include "position/list.h"
#include "position/move.h"
#include "util/util.h"

// Offsets are 64-bit (off_t), so books of any size are read correctly.
static_assert(sizeof(off_t) >= 8, "book offsets need a 64-bit off_t");
// Entries are read straight from the file, without a buffer that could hold what the file
// no longer says.

// Bits 0-11 of a move code: destination and origin.
constexpr int MoveSquaresMask = 0x0FFF;

const char *book_open(book_t *book, const char *file_name) {
  book_close(book);
  // Only a regular file can be a book: a folder would open but fail at the first read, and
  // a FIFO would block the engine (it opens without waiting and is then refused).
  book->fd = open(file_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (book->fd < 0) {
    *book = book_t{};
    return std::strerror(errno);
  }
  struct stat info;
  if (fstat(book->fd, &info) != 0) {
    const int error = errno;
    book_close(book);
    return std::strerror(error);
  }
  if (!S_ISREG(info.st_mode)) {
    book_close(book);
    return "not a regular file";
  }
  book->entry_count = int64_t(info.st_size) / BookEntrySize;
  return nullptr;
}

void book_close(book_t *book) {
  if (book->fd >= 0) close(book->fd);
  *book = book_t{};
}

int64_t book_size(const book_t *book) { return book->entry_count; }

// The big-endian integer of size bytes.
static uint64_t decode(const unsigned char *bytes, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; i++) value = (value << 8) | bytes[i];
  return value;
}

// The file can change under the open book (cut short, rewritten, failing): an entry that
// cannot be read whole is no entry, and the probe that wanted it finds no book move.
bool read_entry(const book_t *book, book_entry_t *entry, int64_t index) {
  *entry = book_entry_t{};
  if (book->fd < 0 || index < 0 || index >= book->entry_count) return false;
  unsigned char bytes[BookEntrySize];
  size_t have = 0;
  while (have < sizeof bytes) {
    const ssize_t got = pread(book->fd, bytes + have, sizeof bytes - have,
                              off_t(index) * BookEntrySize + off_t(have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // the file ends or fails here
    have += size_t(got);
  }
  entry->key = decode(bytes, 8);
  entry->move = uint16_t(decode(bytes + 8, 2));
  entry->weight = uint16_t(decode(bytes + 10, 2));
  entry->unused_a = uint16_t(decode(bytes + 12, 2));
  entry->unused_b = uint16_t(decode(bytes + 14, 2));
  return true;
}

int64_t book_find(const book_t *book, uint64_t key) {
  if (book->fd < 0 || book->entry_count == 0) return -1;
  // Lower bound: the first entry whose key is not below key.
  int64_t lo = 0;
  int64_t hi = book->entry_count - 1;
  book_entry_t entry;
  while (lo < hi) {
    int64_t mid = lo + (hi - lo) / 2;
    if (!read_entry(book, &entry, mid)) return -1;
    if (entry.key < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (!read_entry(book, &entry, lo)) return -1;
  return entry.key == key ? lo : -1;
}

// A draw in 0 .. n - 1 (0 for n = 0), the same as my_random for every n that fits an int.
static int64_t random_below(int64_t n) {
  if (n <= INT_MAX) return my_random(int(n));
  return int64_t(double(std::rand()) * (1.0 / 2147483648.0) * double(n));
}

// Draws one entry of the key in proportion to its weight (reservoir style: each entry
// replaces the choice with probability weight / running sum). 0 when none is chosen or an
// entry of the key cannot be read.
static int book_choose(const book_t *book, uint64_t key, int64_t first) {
  int chosen = 0;
  int64_t sum = 0;
  book_entry_t entry;
  for (int64_t index = first; index < book->entry_count; index++) {
    if (!read_entry(book, &entry, index)) return 0;
    if (entry.key != key) break;
    sum += entry.weight;
    if (random_below(sum) < entry.weight) chosen = entry.move;
  }
  return chosen;
}

int book_move(const book_t *book, board_t *board) {
  int64_t first = book_find(book, board->position_key);
  if (first < 0) return NoMove;
  int chosen = book_choose(book, board->position_key, first);
  if (chosen == NoMove) return NoMove;
  // The book's bits 12-15 play no part: the first legal move with the same squares
  // wins, which makes a promotion the queen promotion and castling the king's
  // two-square move.
  list_t legal;
  gen_legal_moves(&legal, board);
  for (int i = 0; i < legal.count; i++) {
    if ((legal.moves[i] & MoveSquaresMask) == (chosen & MoveSquaresMask)) return legal.moves[i];
  }
  return NoMove;
}
