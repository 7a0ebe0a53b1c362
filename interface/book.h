// Opening book reader. A book file is a headerless sequence of 16-byte big-endian
// entries sorted by position key (unsigned, ascending), entries of one key adjacent:
//   key (8 bytes)    the position key of the board (hash_key layout)
//   move (2 bytes)   bits 0-5 destination, bits 6-11 origin (64-index); bits 12-15
//                    carry the promotion piece (1 knight ... 4 queen) and are not
//                    used when matching
//   weight (2 bytes) relative frequency of the move (0 = never chosen)
//   two 2-byte words read but not used
// A trailing partial entry is ignored. The file stays open and entries are read on
// demand; nothing of it is held in memory. The entry count is taken when the book is
// opened: a read that fails later (the file cut short or failing) means "not in the book".

#pragma once

#include <cstdint>

#include "position/board.h"

struct book_entry_t {
  uint64_t key;
  uint16_t move;
  uint16_t weight;
  uint16_t unused_a;
  uint16_t unused_b;
};

constexpr int BookEntrySize = 16;

// An opening book as opened: the file stays open while the book is in use. Owned by whoever
// plays from it (the engine record); a value-initialised book is no book.
struct book_t {
  int fd = -1;
  int64_t entry_count = 0;
};

// Opens file_name as the book, closing the book it had first; a file that cannot be opened
// leaves no book. Returns null when the book is open, else why it is not (a system error or
// "not a regular file").
const char *book_open(book_t *book, const char *file_name);

void book_close(book_t *book);

// A legal move for the board drawn from its book entries in proportion to their
// weights, or NoMove.
int book_move(const book_t *book, board_t *board);

// Number of whole entries in the open book (0 when none is open).
int64_t book_size(const book_t *book);

// Index of the first entry with this key, or -1 when the book has none.
int64_t book_find(const book_t *book, uint64_t key);

// Reads entry index (0 <= index < book_size()); false, with the entry zeroed, when no whole
// entry can be read there.
bool read_entry(const book_t *book, book_entry_t *entry, int64_t index);
