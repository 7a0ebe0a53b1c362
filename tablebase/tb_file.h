// Checks of Syzygy table files (.rtbw win-draw-loss, .rtbz distance-to-zero) made before the
// probing library sees them. The library trusts its files: a truncated or garbled table can
// make it read past its mapping, fail an assertion or end the process. This check walks the
// file's header the way the library will (the men of each sub-table against the file's name,
// its encoding, Huffman code and symbol tables, value maps) and refuses any file whose header
// is out of bounds, whose size differs from the size the header implies, whose code can name a
// symbol that does not exist or yield a value the probe cannot use, or, for files of moderate
// size, whose block index does not agree with its block sizes. A check of the whole file in
// memory also walks every compressed block as a lookup would; what the blocks decode to is not
// checked (a changed bit there gives wrong answers, not a crash).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The material of a table from its file name ("KQvKR"): pieces per side as letters, king first.
struct tb_material_t {
  int men;             // both sides, kings included
  int pawns[2];        // White's and Black's pawns
  bool unique_pieces;  // more than the two kings occur once each (the encoding depends on it)
  std::string white;   // "KQ"
  std::string black;   // "KR"
};

// A table name: 'K', then Q, R, B, N, P in that order, 'v', the same for Black; at most seven
// men in all. False for any other text.
bool tb_material_from_name(const std::string &name, tb_material_t *material);

// One table file found in a folder.
struct tb_file_t {
  std::string path;  // folder + "/" + file name
  std::string name;  // material, "KQvKR"
  bool dtz;          // .rtbz
};

// Appends the table files of folder (entries whose names are table names with suffix .rtbw or
// .rtbz), sorted by name. Returns "" or why the folder cannot be listed.
std::string tb_file_scan(const std::string &folder, std::vector<tb_file_t> *files);

// "" for a sound file, else why it is refused, as a phrase to follow the file's name: "cannot
// be read (...)", "is not a regular file", "is damaged: size 20432 bytes, 20496 expected".
// Index tables longer than deep_limit bytes are not read.
std::string tb_file_check(const tb_file_t &file, long long deep_limit = 16 << 20);

// The same check of a file's bytes, all of them in memory: the block index whatever its size,
// and every compressed block walked as a lookup would walk it.
std::string tb_file_check_bytes(const tb_file_t &file, const uint8_t *bytes, uint64_t size);
