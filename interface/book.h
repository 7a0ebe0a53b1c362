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

// No book: called once at start-up.
void book_init();

// Opens the book once; a file that cannot be opened leaves the engine without a book. Returns
// null when the book is open, else why it is not (a system error or "not a regular file").
const char *book_open(const char *file_name);

void book_close();

// A legal move for the board drawn from its book entries in proportion to their
// weights, or NoMove.
int book_move(board_t *board);

// Number of whole entries in the open book (0 when none is open).
int64_t book_size();

// Index of the first entry with this key, or -1 when the book has none.
int64_t book_find(uint64_t key);

// Reads entry index (0 <= index < book_size()); false, with the entry zeroed, when no whole
// entry can be read there.
bool read_entry(book_entry_t *entry, int64_t index);
