// The network record, its file format and the loader.
//
// File format, every number little-endian. Version 2 (what the trainer writes) adds output
// buckets to version 1, which the loader still reads as a network of one bucket:
//   offset  size        field
//   0       8           magic "SLVXNNUE"
//   8       4  uint32   version, 1 or 2
//   12      4  uint32   inputs, 768
//   16      4  uint32   hidden size N (a multiple of 16, 16 to 1024)
//   20      4  uint32   activation: 0 CReLU, 1 SCReLU
//   24      4  int32    QA, 255
//   28      4  int32    QB, 64
//   32      4  int32    SCALE (1 to 4096; 400 for the trained networks)
//   36      4  uint32   output buckets B, 1 to 8 (version 2 only; version 1 has B = 1)
//   H       768*N*2     int16 feature weights W[768][N], input-major: row f is feature f's
//                       contribution to the N accumulator entries, scaled by QA (H, the
//                       header's size, is 40 in version 2 and 36 in version 1)
//   ..      N*2         int16 feature biases B[N], scaled by QA
//   ..      B*2N*2      int16 output weights O[B][2N], scaled by QB: O[b][0..N) for the side
//                       to move's accumulator, O[b][N..2N) for the other side's
//   ..      B*4  int32  output biases, scaled by QA * QB
//   ..      4  uint32   checksum: FNV-1a 32 (basis 2166136261, prime 16777619) of every
//                       byte before it
// so a file of hidden size N and B buckets has exactly H + 2 * (769 N + 2 B N) + 4 B + 4 bytes.
//
// A position with m men (kings included) takes the output bucket
//   b = min((m - 2) / ceil(32 / B), B - 1),
// so with eight buckets each covers four men: the fewer men, the lower the bucket.
//
// Features: for perspective p (0 White, 1 Black), a man of colour c and kind k (pawn 0,
// knight 1, bishop 2, rook 3, queen 4, king 5) on square s (a1 = 0, b1 = 1, ..., h8 = 63) is
//   feature = (c == p ? 0 : 384) + 64 * k + (p == White ? s : s ^ 56),
// so each perspective sees its own men as "ours" on a board turned to its own side.
//
// Evaluation, exact integer arithmetic (every division truncates toward zero):
//   A_p[j] = B[j] + sum of W[f][j] over the features f of perspective p, in int16 arithmetic
//            that wraps modulo 2^16 (so the order of additions never matters);
//   us = A_{side to move}, them = A_{other side}; v(x) = min(max(x, 0), QA);
//   CReLU:  out = sum_j v(us_j) * O[b][j] + sum_j v(them_j) * O[b][N + j] + bias[b]
//   SCReLU: out = (sum_j v(us_j)^2 * O[b][j] + sum_j v(them_j)^2 * O[b][N + j]) / QA + bias[b]
//   score  = out * SCALE / (QA * QB)   centipawns, for the side to move,
// which the engine then clamps to +-29487 (nnue/evaluate.h).
// The sums are exact (64-bit); nnue/reference.py computes the same numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nnue/arch.h"

constexpr uint32_t NnueVersionPlain = 1;    // one output
constexpr uint32_t NnueVersionBuckets = 2;  // output buckets by the count of men
inline constexpr char NnueMagic[8] = {'S', 'L', 'V', 'X', 'N', 'N', 'U', 'E'};
constexpr int NnueBucketsMax = 8;

// Bytes of the header of a file of this version.
constexpr size_t nnue_header_bytes(uint32_t version) {
  return version == NnueVersionPlain ? 36 : 40;
}

struct nnue_network_t {
  int hidden = 0;  // N; 0 while no network is loaded
  uint32_t version = NnueVersionBuckets;
  int buckets = 1;  // B
  uint32_t activation = NnueActivationCrelu;
  int32_t scale = NnueScaleDefault;
  std::vector<int16_t> feature_weights;  // [NnueInputs][hidden]
  std::vector<int16_t> feature_biases;   // [hidden]
  std::vector<int16_t> output_weights;   // [buckets][2 * hidden], side to move's half first
  std::vector<int32_t> output_biases;    // [buckets]
  uint32_t checksum = 0;                 // the file's, to tell networks apart
};

// Bytes of a file of this version, hidden size and count of buckets.
constexpr size_t nnue_file_size(uint32_t version, int hidden, int buckets) {
  const size_t n = static_cast<size_t>(hidden), b = static_cast<size_t>(buckets);
  return nnue_header_bytes(version) + 2 * ((NnueInputs + 1) * n + 2 * b * n) + 4 * b + 4;
}
// The largest file the loader takes.
constexpr size_t NnueFileSizeMax =
    nnue_file_size(NnueVersionBuckets, NnueHiddenMax, NnueBucketsMax);

// The output bucket of a position with this many men (kings included).
constexpr int nnue_bucket(int buckets, int men) {
  const int per_bucket = (32 + buckets - 1) / buckets;
  const int b = men < 2 ? 0 : (men - 2) / per_bucket;
  return b < buckets ? b : buckets - 1;
}

uint32_t nnue_fnv1a(const uint8_t *data, size_t size);

// Reads a network from the bytes of a file. Every header field, the size and the checksum are
// checked before a weight is read; on failure error says why and network is left as it was.
bool nnue_network_from_memory(nnue_network_t *network, const uint8_t *data, size_t size,
                              std::string *error);
// The same from a file; a file that cannot be read, or larger than any valid network, fails.
bool nnue_network_from_file(nnue_network_t *network, const char path[], std::string *error);

// The network every evaluation reads. Shared by the search threads: replace it only while no
// search runs. Its hidden size is 0 until a load succeeds.
const nnue_network_t &nnue_shared_network();
bool nnue_load_file(const char path[], std::string *error);
// The network embedded in the binary at build time (CMake's SALVEX_NNUE_FILE).
bool nnue_default_available();
bool nnue_load_default(std::string *error);
// The embedded bytes (size 0 when the build had no network file).
const uint8_t *nnue_default_data();
size_t nnue_default_size();
