// The network record, its file format and the loader.
//
// File format "salvex-nnue-1", every number little-endian:
//   offset  size        field
//   0       8           magic "SLVXNNUE"
//   8       4  uint32   version, 1
//   12      4  uint32   inputs, 768
//   16      4  uint32   hidden size N (a multiple of 16, 16 to 1024)
//   20      4  uint32   activation: 0 CReLU, 1 SCReLU
//   24      4  int32    QA, 255
//   28      4  int32    QB, 64
//   32      4  int32    SCALE (1 to 4096; 400 for the trained networks)
//   36      768*N*2     int16 feature weights W[768][N], input-major: row f is feature f's
//                       contribution to the N accumulator entries, scaled by QA
//   ..      N*2         int16 feature biases B[N], scaled by QA
//   ..      2N*2        int16 output weights O[2N], scaled by QB: O[0..N) for the side to
//                       move's accumulator, O[N..2N) for the other side's
//   ..      4  int32    output bias, scaled by QA * QB
//   ..      4  uint32   checksum: FNV-1a 32 (basis 2166136261, prime 16777619) of every
//                       byte before it
// so a file of hidden size N has exactly 44 + 1542 * N bytes.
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
//   CReLU:  out = sum_j v(us_j) * O[j] + sum_j v(them_j) * O[N + j] + bias
//   SCReLU: out = (sum_j v(us_j)^2 * O[j] + sum_j v(them_j)^2 * O[N + j]) / QA + bias
//   score  = out * SCALE / (QA * QB)   centipawns, for the side to move,
// which the engine then clamps to +-29487 (nnue/evaluate.h).
// The sums are exact (64-bit); nnue/reference.py computes the same numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nnue/arch.h"

constexpr uint32_t NnueVersion = 1;
inline constexpr char NnueMagic[8] = {'S', 'L', 'V', 'X', 'N', 'N', 'U', 'E'};
constexpr size_t NnueHeaderBytes = 36;

struct nnue_network_t {
  int hidden = 0;  // N; 0 while no network is loaded
  uint32_t activation = NnueActivationCrelu;
  int32_t scale = NnueScaleDefault;
  std::vector<int16_t> feature_weights;  // [NnueInputs][hidden]
  std::vector<int16_t> feature_biases;   // [hidden]
  std::vector<int16_t> output_weights;   // [2 * hidden], side to move's half first
  int32_t output_bias = 0;
  uint32_t checksum = 0;  // the file's, to tell networks apart
};

// Bytes of a file of hidden size n.
constexpr size_t nnue_file_size(int hidden) {
  return NnueHeaderBytes + 2 * (static_cast<size_t>(NnueInputs) * hidden + 3 * hidden) + 8;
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
