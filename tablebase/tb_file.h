// Checks of Syzygy table files (.rtbw win-draw-loss, .rtbz distance-to-zero) made before the
// probing library sees them. The library trusts its files: a truncated or garbled table can
// make it read past its mapping, fail an assertion or end the process. This check walks the
// file's header the way the library will (encoding of each sub-table, Huffman symbol tables,
// value maps) and refuses any file whose header is out of bounds, whose size differs from the
// size the header implies, or, for files of moderate size, whose block index does not agree
// with its block sizes. The compressed blocks themselves are not decoded.
#pragma once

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
