// Arbitrary bytes as a PGN file for the book builder: every game is read and its moves decoded
// and recorded, and the entries of the resulting book must come out sorted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "interface/startup.h"
#include "tools/book_builder.h"
#include "tools/pgn.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  startup_tables_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
  if (file == nullptr) return 0;
  pgn_reader_t reader;
  pgn_open(reader, file);
  book_builder_t builder;
  pgn_game_t game;
  while (pgn_next_game(reader, game)) {
    std::string bad_move;
    builder_add_game(&builder, game, &bad_move);
  }
  std::fclose(file);
  const std::vector<book_entry_t> entries = builder_entries(builder);
  for (size_t i = 1; i < entries.size(); i++) {
    if (entries[i - 1].key > entries[i].key) std::abort();
  }
  return 0;
}
