// The header walk mirrors the library's loader: magic number, flags, per sub-table piece order
// and encoding (its index-space size), then per sub-table a pair-compression header, the value
// maps of a DTZ file, the index tables, the block-size tables and the 64-byte aligned blocks,
// and a 16-byte trailer. A pawnless table has one sub-table per side to move, a table with
// pawns four (leading pawn on files a to d) per side; a DTZ table stores one side.
#include "tablebase/tb_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t WdlMagic = 0x5d23e871;
constexpr uint32_t DtzMagic = 0xa50c66d7;
constexpr int SymbolMax = 4096;  // the library asserts fewer symbols than this
constexpr int TrailerSize = 16;
constexpr int MenMax = 7;

// Squares of the files a-d, ranks 2-7, in the order the pawn encoding counts them.
constexpr int PawnTwist[64] = {
    0,  0,  0,  0,  0,  0,  0,  0,  47, 35, 23, 11, 10, 22, 34, 46, 45, 33, 21, 9,  8,  20,
    32, 44, 43, 31, 19, 7,  6,  18, 30, 42, 41, 29, 17, 5,  4,  16, 28, 40, 39, 27, 15, 3,
    2,  14, 26, 38, 37, 25, 13, 1,  0,  12, 24, 36, 0,  0,  0,  0,  0,  0,  0,  0,
};

uint64_t binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  uint64_t f = 1;
  for (int i = 0; i < k; i++) f = f * static_cast<uint64_t>(n - i) / static_cast<uint64_t>(i + 1);
  return f;
}

// Placements of the leading pawns (count - 1 besides the leading one) with the leading pawn on
// file `file` (0..3).
uint64_t pawn_factor(int count, int file) {
  uint64_t sum = 0;
  for (int rank = 1; rank <= 6; rank++) sum += binomial(PawnTwist[rank * 8 + file], count - 1);
  return sum;
}

// Ways to place k like men on n squares.
uint64_t subfactor(int k, int n) { return binomial(n, k); }

// The bytes of a file: all of them in memory (whole), or the first ones, read on demand.
struct reader_t {
  int fd = -1;
  uint64_t size = 0;
  std::vector<uint8_t> bytes;
  const uint8_t *whole = nullptr;

  // Makes bytes[0, end) available; false when end lies past the file or reading fails.
  bool ensure(uint64_t end) {
    if (whole != nullptr) return end <= size;
    if (end <= bytes.size()) return true;
    if (end > size) return false;
    const uint64_t old = bytes.size();
    const uint64_t want = std::min<uint64_t>(size, std::max<uint64_t>(end, old * 2 + 65536));
    bytes.resize(want);
    uint64_t done = old;
    while (done < want) {
      const ssize_t got = pread(fd, bytes.data() + done, want - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        bytes.resize(done);
        return false;
      }
      done += static_cast<uint64_t>(got);
    }
    return true;
  }
  const uint8_t *at() const { return whole != nullptr ? whole : bytes.data(); }
  uint32_t u8(uint64_t pos) const { return at()[pos]; }
  uint32_t u16(uint64_t pos) const { return at()[pos] | (at()[pos + 1] << 8); }
  uint32_t u32(uint64_t pos) const {
    return at()[pos] | (at()[pos + 1] << 8) | (at()[pos + 2] << 16) |
           (static_cast<uint32_t>(at()[pos + 3]) << 24);
  }
  uint32_t be32(uint64_t pos) const {
    return (static_cast<uint32_t>(at()[pos]) << 24) | (at()[pos + 1] << 16) | (at()[pos + 2] << 8) |
           at()[pos + 3];
  }
};

// One sub-table's pair-compression header: the sizes of its three regions and what the deep
// checks need of its Huffman code.
struct pairs_t {
  bool constant = false;
  uint32_t const_value = 0;  // of a constant sub-table
  uint64_t index_bytes = 0;  // 6 bytes per index entry
  uint64_t size_bytes = 0;   // 2 bytes per block
  uint64_t data_bytes = 0;   // blocks
  uint64_t positions = 0;    // index-space size
  int index_bits = 0;
  int block_bits = 0;
  uint64_t blocks = 0;       // with the padding blocks
  uint64_t real_blocks = 0;  // holding positions
  uint32_t flags = 0;
  int min_len = 0;
  uint64_t offset_pos = 0;       // first symbol of each code length, 16 bits each
  std::vector<uint64_t> base;    // the library's code bounds, per code length
  std::vector<uint8_t> sym_len;  // values per symbol less one, as the library keeps them
  uint32_t max_value = 0;        // largest value a lookup can return
};

// Index-space size of one sub-table: the encoding groups like men and places them in the order
// the header gives.
uint64_t encoding_size(const reader_t &r, uint64_t pos, int shift, int file,
                       const tb_material_t &m) {
  const bool pawns = m.pawns[0] + m.pawns[1] > 0;
  int lead = 0, other = 0;
  if (pawns) {
    lead = m.pawns[0], other = m.pawns[1];
    if (other > 0 && (lead == 0 || other < lead)) std::swap(lead, other);
  }
  const bool more_pawns = pawns && other > 0;
  const int num = m.men;
  int pieces[MenMax];
  int norm[MenMax] = {};
  for (int i = 0; i < num; i++) pieces[i] = (r.u8(pos + i + 1 + more_pawns) >> shift) & 0x0f;
  const int order = (r.u8(pos) >> shift) & 0x0f;
  const int order2 = more_pawns ? (r.u8(pos + 1) >> shift) & 0x0f : 0x0f;
  if (order == order2) return 0;

  int k = norm[0] = pawns ? lead : m.unique_pieces ? 3 : 2;
  if (more_pawns) {
    norm[k] = other;
    k += norm[k];
  }
  for (int i = k; i < num; i += norm[i]) {
    for (int j = i; j < num && pieces[j] == pieces[i]; j++) norm[i]++;
  }
  int n = 64 - k;
  uint64_t f = 1;
  for (int i = 0; k < num || i == order || i == order2; i++) {
    if (i == order) {
      f *= pawns ? pawn_factor(norm[0], file) : m.unique_pieces ? 31332 : 462;
    } else if (i == order2) {
      f *= subfactor(norm[norm[0]], 48 - norm[0]);
    } else {
      if (k >= num) return 0;  // an order nibble past the last group of men
      f *= subfactor(norm[k], n);
      n -= norm[k];
      k += norm[k];
    }
  }
  return f;
}

// Piece codes of the library: 1 pawn, 2 knight, 3 bishop, 4 rook, 5 queen, 6 king; +8 Black.
int piece_code(char letter, int side) {
  return static_cast<int>(std::strchr("PNBRQK", letter) - "PNBRQK") + 1 + 8 * side;
}

// The men a sub-table's header lists must be the men of the file's name: the library looks up
// each listed kind on the board and fills the squares of all men of that kind in one go, so a
// kind missing from the board ends it, and a count that differs puts squares out of place.
// Like men stand together; a pawnless table lists first the men it encodes together (two kings,
// or three men that occur once each); a table with pawns lists first the leading pawns (the
// side with fewer pawns, White when equal), then the other side's pawns. *lead: the leading
// pawns' code of the first sub-table (the library reads it from there alone), or -1.
bool pieces_match_name(const reader_t &r, uint64_t pos, int shift, const tb_material_t &m,
                       int *lead) {
  const bool pawns = m.pawns[0] + m.pawns[1] > 0;
  const bool more_pawns = pawns && m.pawns[0] > 0 && m.pawns[1] > 0;
  int expected[16] = {};
  for (const char c : m.white) expected[piece_code(c, 0)]++;
  for (const char c : m.black) expected[piece_code(c, 1)]++;
  int pieces[MenMax];
  int seen[16] = {};
  for (int i = 0; i < m.men; i++) {
    pieces[i] = static_cast<int>((r.u8(pos + i + 1 + more_pawns) >> shift) & 0x0f);
    if (i > 0 && pieces[i] != pieces[i - 1] && seen[pieces[i]] > 0) return false;
    seen[pieces[i]]++;
  }
  for (int code = 0; code < 16; code++) {
    if (seen[code] != expected[code]) return false;
  }
  if (!pawns) {
    const int together = m.unique_pieces ? 3 : 2;
    for (int i = 0; i < together; i++) {
      if (expected[pieces[i]] != 1) return false;
    }
    return true;
  }
  int lead_count = m.pawns[0], other = m.pawns[1];
  if (other > 0 && (lead_count == 0 || other < lead_count)) std::swap(lead_count, other);
  const int lead_code = pieces[0];
  if ((lead_code & 7) != 1 || expected[lead_code] != lead_count) return false;
  if (*lead < 0) *lead = lead_code;
  if (lead_code != *lead) return false;
  for (int i = 0; i < lead_count; i++) {
    if (pieces[i] != lead_code) return false;
  }
  for (int i = lead_count; i < lead_count + other; i++) {
    if (pieces[i] != (lead_code ^ 8)) return false;
  }
  return true;
}

// Symbols are literals or pairs of symbols; a pair must name existing symbols and no symbol may
// contain itself (the library expands them recursively).
bool symbols_are_sound(const reader_t &r, uint64_t pos, int count) {
  std::vector<uint8_t> state(count, 0);  // 0 new, 1 on the path, 2 done
  std::vector<std::pair<int, int>> stack;
  for (int root = 0; root < count; root++) {
    if (state[root] == 2) continue;
    stack.push_back({root, 0});
    state[root] = 1;
    while (!stack.empty()) {
      auto &[sym, step] = stack.back();
      const uint64_t w = pos + 3 * static_cast<uint64_t>(sym);
      const int s1 = static_cast<int>(((r.u8(w + 1) & 0x0f) << 8) | r.u8(w));
      const int s2 = static_cast<int>((r.u8(w + 2) << 4) | (r.u8(w + 1) >> 4));
      if (s2 == 0xfff || step == 2) {
        state[sym] = 2;
        stack.pop_back();
        continue;
      }
      const int next = step == 0 ? s1 : s2;
      step++;
      if (next >= count || state[next] == 1) return false;
      if (state[next] == 0) {
        state[next] = 1;
        stack.push_back({next, 0});
      }
    }
  }
  return true;
}

// Values per symbol less one, as the library computes them: in 8 bits, wrapping.
std::vector<uint8_t> symbol_lengths(const reader_t &r, uint64_t pos, int count) {
  std::vector<uint8_t> length(count, 0);
  std::vector<uint8_t> done(count, 0);
  std::vector<int> stack;
  for (int root = 0; root < count; root++) {
    stack.push_back(root);
    while (!stack.empty()) {
      const int sym = stack.back();
      const uint64_t w = pos + 3 * static_cast<uint64_t>(sym);
      const int s1 = static_cast<int>(((r.u8(w + 1) & 0x0f) << 8) | r.u8(w));
      const int s2 = static_cast<int>((r.u8(w + 2) << 4) | (r.u8(w + 1) >> 4));
      if (done[sym]) {
        stack.pop_back();
      } else if (s2 == 0xfff) {
        done[sym] = 1;
        stack.pop_back();
      } else if (!done[s1]) {
        stack.push_back(s1);
      } else if (!done[s2]) {
        stack.push_back(s2);
      } else {
        length[sym] = static_cast<uint8_t>(length[s1] + length[s2] + 1);
        done[sym] = 1;
        stack.pop_back();
      }
    }
  }
  return length;
}

// Reads one pair-compression header at *pos; "" or the fault. A lookup decodes a code word of
// min_len.. bits and turns it into a symbol through the code bounds: every code word must name
// an existing symbol, and every value a lookup returns must be one the probe can use (a
// win-draw-loss value, or a distance whose place in the value maps lies in the file).
std::string read_pairs(reader_t *r, uint64_t *pos, uint64_t positions, bool dtz, pairs_t *p) {
  if (!r->ensure(*pos + 2)) return "header cut short";
  p->flags = r->u8(*pos);
  p->positions = positions;
  if (p->flags & 0x80) {
    p->constant = true;
    p->const_value = dtz ? 0 : r->u8(*pos + 1);
    if (p->const_value > 4) return "bad value";
    *pos += 2;
    return "";
  }
  if (!r->ensure(*pos + 12)) return "header cut short";
  const int block_bits = static_cast<int>(r->u8(*pos + 1));
  p->index_bits = static_cast<int>(r->u8(*pos + 2));
  p->real_blocks = r->u32(*pos + 4);
  p->blocks = p->real_blocks + r->u8(*pos + 3);
  const int max_len = static_cast<int>(r->u8(*pos + 8));
  const int min_len = static_cast<int>(r->u8(*pos + 9));
  if (block_bits > 24 || p->index_bits < 1 || p->index_bits > 40) return "bad block parameters";
  if (min_len < 1 || max_len < min_len || max_len > 32) return "bad code lengths";
  const int h = max_len - min_len + 1;
  if (!r->ensure(*pos + 12 + 2 * h)) return "header cut short";
  const int symbols = static_cast<int>(r->u16(*pos + 10 + 2 * h));
  if (symbols >= SymbolMax) return "too many symbols";
  const uint64_t sym_pos = *pos + 12 + 2 * h;
  const uint64_t end = sym_pos + 3 * static_cast<uint64_t>(symbols) + (symbols & 1);
  if (!r->ensure(end)) return "header cut short";
  if (!symbols_are_sound(*r, sym_pos, symbols)) return "bad symbol table";
  p->block_bits = block_bits;
  p->min_len = min_len;
  p->offset_pos = *pos + 10;
  p->sym_len = symbol_lengths(*r, sym_pos, symbols);
  p->base.assign(h, 0);
  for (int i = h - 2; i >= 0; i--) {
    p->base[i] =
        (p->base[i + 1] + r->u16(p->offset_pos + 2 * i) - r->u16(p->offset_pos + 2 * (i + 1))) / 2;
  }
  for (int i = 0; i < h; i++) p->base[i] <<= 64 - (min_len + i);
  // The code words of length min_len + j are those at or above base[j] and below every bound of
  // a shorter length (the decoder takes the first length whose bound the word reaches).
  uint64_t below = ~uint64_t{0};
  bool top = true;  // below stands for 2^64
  for (int j = 0; j < h; j++) {
    if (top || below > p->base[j]) {
      const uint64_t last = top ? below : below - 1;
      const uint64_t sym =
          r->u16(p->offset_pos + 2 * j) + ((last - p->base[j]) >> (64 - (min_len + j)));
      if (sym >= static_cast<uint64_t>(symbols)) return "bad code bounds";
    }
    if (top || p->base[j] < below) below = p->base[j], top = false;
  }
  for (int sym = 0; sym < symbols; sym++) {
    if (p->sym_len[sym] != 0) continue;  // the library expands it into others
    const uint64_t w = sym_pos + 3 * static_cast<uint64_t>(sym);
    const uint32_t value = dtz ? r->u8(w) | ((r->u8(w + 1) & 0x0f) << 8) : r->u8(w);
    if (!dtz && value > 4) return "bad value";
    p->max_value = std::max(p->max_value, value);
  }
  *pos = end;
  const uint64_t entries = (positions + (1ULL << p->index_bits) - 1) >> p->index_bits;
  p->index_bytes = 6 * entries;
  p->size_bytes = 2 * p->blocks;
  p->data_bytes = p->real_blocks << block_bits;
  return "";
}

// The index table of a sub-table names, for the middle position of every stretch of
// 2^index_bits positions, its block and its place in that block; the block sizes add up to
// the sub-table's positions.
std::string check_index(reader_t *r, uint64_t index_pos, uint64_t size_pos, const pairs_t &p) {
  if (!r->ensure(index_pos + p.index_bytes) || !r->ensure(size_pos + p.size_bytes)) {
    return "index cut short";
  }
  std::vector<uint64_t> before(p.blocks + 1, 0);  // positions in the blocks before each block
  for (uint64_t b = 0; b < p.blocks; b++) before[b + 1] = before[b] + r->u16(size_pos + 2 * b) + 1;
  if (before[p.real_blocks] != p.positions) return "block sizes do not add up";
  const uint64_t entries = p.index_bytes / 6;
  const uint64_t half = 1ULL << (p.index_bits - 1);
  for (uint64_t i = 0; i < entries; i++) {
    const uint64_t block = r->u32(index_pos + 6 * i);
    const uint64_t offset = r->u16(index_pos + 6 * i + 4);
    if (block >= p.blocks || before[block] + offset != (i << p.index_bits) + half) {
      return "bad block index";
    }
  }
  return "";
}

// Walks every block's code words the way a lookup of the block's last position does: the
// reads must stay inside the file, whatever the bits say.
std::string check_blocks(const reader_t &r, uint64_t data_pos, uint64_t size_pos,
                         const pairs_t &p) {
  for (uint64_t b = 0; b < p.real_blocks; b++) {
    uint64_t ptr = data_pos + (b << p.block_bits);
    if (ptr + 8 > r.size) return "block out of bounds";
    uint64_t code = (static_cast<uint64_t>(r.be32(ptr)) << 32) | r.be32(ptr + 4);
    ptr += 8;
    int left = static_cast<int>(r.u16(size_pos + 2 * b));
    int bits = 0;
    for (;;) {
      int j = 0;
      while (code < p.base[j]) j++;
      const int length = p.min_len + j;
      const uint64_t sym = r.u16(p.offset_pos + 2 * j) + ((code - p.base[j]) >> (64 - length));
      if (left < p.sym_len[sym] + 1) break;
      left -= p.sym_len[sym] + 1;
      code <<= length;
      bits += length;
      if (bits >= 32) {
        bits -= 32;
        if (ptr + 4 > r.size) return "block runs past the end of the file";
        code |= static_cast<uint64_t>(r.be32(ptr)) << bits;
        ptr += 4;
      }
    }
  }
  return "";
}

std::string check_open_file(const tb_file_t &file, const tb_material_t &m, reader_t *r,
                            long long deep_limit) {
  if (r->size < 5 + TrailerSize || r->size % 64 != TrailerSize) {
    return "size " + std::to_string(r->size) + " bytes: not a complete table";
  }
  if (!r->ensure(5)) return "read error";
  if (r->u32(0) != (file.dtz ? DtzMagic : WdlMagic)) return "not a Syzygy table (magic number)";
  const uint32_t flags = r->u8(4);
  const bool pawns = m.pawns[0] + m.pawns[1] > 0;
  if (((flags & 2) != 0) != pawns) return "header does not match the file name";
  const bool split = !file.dtz && (flags & 1);
  const int tables = pawns ? 4 : 1;
  const int sides = split ? 2 : 1;

  uint64_t pos = 5;
  uint64_t positions[4][2] = {};
  const bool more_pawns = pawns && m.pawns[0] > 0 && m.pawns[1] > 0;
  int lead = -1;
  for (int t = 0; t < tables; t++) {
    if (!r->ensure(pos + m.men + 1 + more_pawns)) return "header cut short";
    for (int s = 0; s < sides; s++) {
      if (!pieces_match_name(*r, pos, 4 * s, m, &lead)) return "men do not match the file name";
      positions[t][s] = encoding_size(*r, pos, 4 * s, t, m);
      if (positions[t][s] == 0) return "bad piece order";
    }
    pos += m.men + 1 + more_pawns;
  }
  pos += pos & 1;

  std::vector<pairs_t> pairs;  // sub-table t, side s at t * sides + s
  for (int t = 0; t < tables; t++) {
    for (int s = 0; s < sides; s++) {
      pairs.emplace_back();
      const std::string fault = read_pairs(r, &pos, positions[t][s], file.dtz, &pairs.back());
      if (!fault.empty()) return fault;
    }
  }

  if (file.dtz) {  // value maps: four per sub-table, of bytes or of 16-bit words
    // The library reads a distance at map + index + value, in bytes or in 16-bit words, with
    // index the 16-bit offset of a map's first entry (in bytes for both kinds, as it counts).
    const uint64_t map = pos;
    for (int t = 0; t < tables; t++) {
      const uint32_t f = pairs[t].flags;
      if (!(f & 2)) continue;
      const uint64_t value = pairs[t].constant ? 0 : pairs[t].max_value;
      for (int i = 0; i < 4; i++) {
        if (!(f & 16)) {
          if (!r->ensure(pos + 1)) return "value map cut short";
          const uint64_t index = static_cast<uint16_t>(pos + 1 - map);
          if (map + index + value >= r->size) return "value map out of bounds";
          pos += 1 + r->u8(pos);
        } else {
          pos += pos & 1;
          if (!r->ensure(pos + 2)) return "value map cut short";
          const uint64_t index = static_cast<uint16_t>(pos + 1 - map);
          if (map + 2 * (index + value) + 2 > r->size) return "value map out of bounds";
          pos += 2 + 2 * static_cast<uint64_t>(r->u16(pos));
        }
      }
    }
    pos += pos & 1;
  }

  std::vector<uint64_t> index_pos, size_pos;
  for (const pairs_t &p : pairs) index_pos.push_back(pos), pos += p.index_bytes;
  for (const pairs_t &p : pairs) size_pos.push_back(pos), pos += p.size_bytes;
  const uint64_t tables_end = pos;
  std::vector<uint64_t> data_pos;
  for (const pairs_t &p : pairs) {
    pos = (pos + 63) & ~uint64_t{63};
    data_pos.push_back(pos);
    pos += p.data_bytes;
  }
  pos = (pos + 63) & ~uint64_t{63};
  const uint64_t expected = pos + TrailerSize;
  if (expected != r->size) {
    return "size " + std::to_string(r->size) + " bytes, " + std::to_string(expected) + " expected";
  }

  if (static_cast<long long>(tables_end) <= deep_limit) {
    for (size_t i = 0; i < pairs.size(); i++) {
      if (pairs[i].constant) continue;
      const std::string fault = check_index(r, index_pos[i], size_pos[i], pairs[i]);
      if (!fault.empty()) return fault;
    }
  }
  if (r->whole != nullptr) {
    for (size_t i = 0; i < pairs.size(); i++) {
      if (pairs[i].constant) continue;
      const std::string fault = check_blocks(*r, data_pos[i], size_pos[i], pairs[i]);
      if (!fault.empty()) return fault;
    }
  }
  return "";
}

}  // namespace

bool tb_material_from_name(const std::string &name, tb_material_t *material) {
  const size_t v = name.find('v');
  if (v == std::string::npos || name.size() > MenMax + 1) return false;
  tb_material_t m;
  m.white = name.substr(0, v);
  m.black = name.substr(v + 1);
  m.men = static_cast<int>(m.white.size() + m.black.size());
  int counts[2][5] = {};
  for (int side = 0; side < 2; side++) {
    const std::string &s = side == 0 ? m.white : m.black;
    if (s.empty() || s[0] != 'K') return false;
    int last = -1;
    for (size_t i = 1; i < s.size(); i++) {
      const char *kinds = "QRBNP";
      const char *at = std::strchr(kinds, s[i]);
      if (s[i] == '\0' || at == nullptr) return false;
      const int kind = static_cast<int>(at - kinds);
      if (kind < last) return false;
      last = kind;
      counts[side][kind]++;
    }
  }
  if (m.men < 3 || m.men > MenMax) return false;
  m.pawns[0] = counts[0][4];
  m.pawns[1] = counts[1][4];
  int singles = 2;  // the kings
  for (int side = 0; side < 2; side++) {
    for (int kind = 0; kind < 5; kind++) singles += counts[side][kind] == 1;
  }
  m.unique_pieces = singles > 2;
  *material = m;
  return true;
}

std::string tb_file_scan(const std::string &folder, std::vector<tb_file_t> *files) {
  DIR *dir = opendir(folder.c_str());
  if (dir == nullptr) return std::strerror(errno);
  std::vector<tb_file_t> found;
  while (const dirent *entry = readdir(dir)) {
    const std::string entry_name = entry->d_name;
    if (entry_name.size() < 6) continue;
    const std::string suffix = entry_name.substr(entry_name.size() - 5);
    if (suffix != ".rtbw" && suffix != ".rtbz") continue;
    const std::string name = entry_name.substr(0, entry_name.size() - 5);
    tb_material_t material;
    if (!tb_material_from_name(name, &material)) continue;
    found.push_back({folder + "/" + entry_name, name, suffix == ".rtbz"});
  }
  closedir(dir);
  std::sort(found.begin(), found.end(),
            [](const tb_file_t &a, const tb_file_t &b) { return a.path < b.path; });
  files->insert(files->end(), found.begin(), found.end());
  return "";
}

std::string tb_file_check(const tb_file_t &file, long long deep_limit) {
  tb_material_t material;
  if (!tb_material_from_name(file.name, &material)) return "is not named as a table";
  struct stat info;
  if (stat(file.path.c_str(), &info) != 0) {
    return std::string("cannot be read (") + std::strerror(errno) + ")";
  }
  if (!S_ISREG(info.st_mode)) return "is not a regular file";
  reader_t reader;
  reader.fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader.fd < 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
  reader.size = static_cast<uint64_t>(info.st_size);
  const std::string fault = check_open_file(file, material, &reader, deep_limit);
  close(reader.fd);
  return fault.empty() ? "" : "is damaged: " + fault;
}

std::string tb_file_check_bytes(const tb_file_t &file, const uint8_t *bytes, uint64_t size) {
  tb_material_t material;
  if (!tb_material_from_name(file.name, &material)) return "is not named as a table";
  reader_t reader;
  reader.whole = bytes;
  reader.size = size;
  const std::string fault =
      check_open_file(file, material, &reader, std::numeric_limits<long long>::max());
  return fault.empty() ? "" : "is damaged: " + fault;
}
