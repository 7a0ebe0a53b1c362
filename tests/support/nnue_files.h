// Network files for the learned evaluation's tests: random but valid files in the format of
// nnue/network.h, and the checksum fix-up for files a test has changed on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The shape of a random network for tests: seed, file version, hidden size, output buckets
// (version 2 only) and activation. Feature weights
// and biases are drawn from [-weight_range, weight_range], output weights
// from [-output_range, output_range]; ranges up to 32768 give the whole int16 range.
struct nnue_random_shape_t {
  uint32_t seed = 1;
  uint32_t version = 2;
  int hidden = 256;
  int buckets = 8;
  uint32_t activation = 1;  // SCReLU
  int weight_range = 48;
  int output_range = 32;
};

std::vector<uint8_t> nnue_random_file(const nnue_random_shape_t &shape);
// Rewrites the trailing checksum after the bytes before it.
void nnue_file_reseal(std::vector<uint8_t> *file);
void nnue_file_put_u32(std::vector<uint8_t> *file, size_t offset, uint32_t value);
// Writes the bytes to path; false on any error.
bool nnue_file_write(const std::string &path, const std::vector<uint8_t> &file);
