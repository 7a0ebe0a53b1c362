#include "interface/book.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "movegen/move_legal.h"
#include "position/list.h"
#include "position/move.h"
#include "util/util.h"

// Offsets are 64-bit (fseeko/off_t), so books of any size are read correctly.
static_assert(sizeof(off_t) >= 8, "book offsets need a 64-bit off_t");
static std::FILE *book_file = nullptr;
static int64_t book_entry_count = 0;

// Bits 0-11 of a move code: destination and origin.
constexpr int MoveSquaresMask = 0x0FFF;

void book_init() {
  book_file = nullptr;
  book_entry_count = 0;
}

void book_open(const char *file_name) {
  // Only a regular file can be a book: a folder would open but fail at the first read, and
  // opening a FIFO would block the engine.
  struct stat info;
  if (stat(file_name, &info) != 0 || !S_ISREG(info.st_mode)) return;
  book_file = std::fopen(file_name, "rb");
  if (book_file == nullptr) return;
  if (fseeko(book_file, 0, SEEK_END) == -1) {
    my_fatal("book_open(): fseek(): %s\n", std::strerror(errno));
  }
  off_t size = ftello(book_file);
  if (size == -1) my_fatal("book_open(): ftell(): %s\n", std::strerror(errno));
  book_entry_count = int64_t(size) / BookEntrySize;
}

void book_close() {
  if (book_file != nullptr && std::fclose(book_file) == EOF) {
    my_fatal("book_close(): fclose(): %s\n", std::strerror(errno));
  }
  book_init();
}

int64_t book_size() { return book_entry_count; }

// Reads size bytes, most significant first.
static uint64_t read_integer(std::FILE *file, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; i++) {
    int byte = std::fgetc(file);
    if (byte == EOF) {
      if (std::feof(file)) my_fatal("read_integer(): fgetc(): EOF reached\n");
      my_fatal("read_integer(): fgetc(): %s\n", std::strerror(errno));
    }
    value = (value << 8) | uint64_t(byte);
  }
  return value;
}

void read_entry(book_entry_t *entry, int64_t index) {
  if (fseeko(book_file, off_t(index) * BookEntrySize, SEEK_SET) == -1) {
    my_fatal("read_entry(): fseek(): %s\n", std::strerror(errno));
  }
  entry->key = read_integer(book_file, 8);
  entry->move = uint16_t(read_integer(book_file, 2));
  entry->weight = uint16_t(read_integer(book_file, 2));
  entry->unused_a = uint16_t(read_integer(book_file, 2));
  entry->unused_b = uint16_t(read_integer(book_file, 2));
}

int64_t book_find(uint64_t key) {
  if (book_file == nullptr || book_entry_count == 0) return -1;
  // Lower bound: the first entry whose key is not below key.
  int64_t lo = 0;
  int64_t hi = book_entry_count - 1;
  book_entry_t entry;
  while (lo < hi) {
    int64_t mid = lo + (hi - lo) / 2;
    read_entry(&entry, mid);
    if (entry.key < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  read_entry(&entry, lo);
  return entry.key == key ? lo : -1;
}

// A draw in 0 .. n - 1 (0 for n = 0), the same as my_random for every n that fits an int.
static int64_t random_below(int64_t n) {
  if (n <= INT_MAX) return my_random(int(n));
  return int64_t(double(std::rand()) * (1.0 / 2147483648.0) * double(n));
}

// Draws one entry of the key in proportion to its weight (reservoir style: each entry
// replaces the choice with probability weight / running sum). 0 when none is chosen.
static int book_choose(uint64_t key, int64_t first) {
  int chosen = 0;
  int64_t sum = 0;
  book_entry_t entry;
  for (int64_t index = first; index < book_entry_count; index++) {
    read_entry(&entry, index);
    if (entry.key != key) break;
    sum += entry.weight;
    if (random_below(sum) < entry.weight) chosen = entry.move;
  }
  return chosen;
}

int book_move(board_t *board) {
  int64_t first = book_find(board->position_key);
  if (first < 0) return NoMove;
  int chosen = book_choose(board->position_key, first);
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
