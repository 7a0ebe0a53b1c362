// Arbitrary bytes as a PGN file for the book builder's game reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tools/pgn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  pgn_reader_t reader;
  pgn_open(reader, file);
  pgn_game_t game;
  while (pgn_next_game(reader, game)) {
  }
  std::fclose(file);
  return 0;
}
