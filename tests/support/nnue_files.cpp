/*
 * Builds a network file in memory: magic, seven header words, a bucket count unless the version is
 * plain, 16-bit weights, 32-bit output biases and a checksum. Values are stored low byte first by
 * shifting, whatever the host's byte order. The same seed and shape repeat the same draws in the
 * same order, so reordering the loops changes the contents.
 */
#include "tests/support/nnue_files.h"

#include <cstdio>
#include <random>

#include "nnue/network.h"

void nnue_file_put_u32(std::vector<uint8_t> *file, size_t offset, uint32_t value) {
  // The four bytes must already exist, as nothing here grows the vector; 0x01020304 is stored as
  // 04 03 02 01.
  for (int i = 0; i < 4; i++) (*file)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

static void append_u32(std::vector<uint8_t> *file, uint32_t value) {
  file->resize(file->size() + 4);
  nnue_file_put_u32(file, file->size() - 4, value);
}

static void append_i16(std::vector<uint8_t> *file, int value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  file->push_back(static_cast<uint8_t>(bits));
  file->push_back(static_cast<uint8_t>(bits >> 8));
}

std::vector<uint8_t> nnue_random_file(const nnue_random_shape_t &shape) {
  std::mt19937 random(shape.seed);
  auto draw = [&random](int range) {
    // Clips the bounds to int16, which is not symmetric: 32768 gives -32768 to 32767, while 32767
    // gives -32767 to 32767.
    const int low = range > 32768 ? -32768 : -range;
    const int high = range > 32767 ? 32767 : range;
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<uint8_t> file(NnueMagic, NnueMagic + sizeof NnueMagic);
  for (const uint32_t field :
       {shape.version, static_cast<uint32_t>(NnueInputs), static_cast<uint32_t>(shape.hidden),
        shape.activation, static_cast<uint32_t>(NnueQa), static_cast<uint32_t>(NnueQb),
        static_cast<uint32_t>(NnueScaleDefault)}) {
    append_u32(&file, field);
  }
  const bool plain = shape.version == NnueVersionPlain;
  const int buckets = plain ? 1 : shape.buckets;
  if (!plain) append_u32(&file, static_cast<uint32_t>(buckets));
  const int n = shape.hidden;
  for (int i = 0; i < (NnueInputs + 1) * n; i++) append_i16(&file, draw(shape.weight_range));
  for (int i = 0; i < 2 * n * buckets; i++) append_i16(&file, draw(shape.output_range));
  for (int b = 0; b < buckets; b++) {
    append_u32(&file, static_cast<uint32_t>(std::uniform_int_distribution<int>(
                          -NnueQa * NnueQb * 20, NnueQa * NnueQb * 20)(random)));
  }
  // Reserves the checksum's place, since resealing overwrites the last four bytes.
  append_u32(&file, 0);
  nnue_file_reseal(&file);
  return file;
}

void nnue_file_reseal(std::vector<uint8_t> *file) {
  // For a shorter file the unsigned size() - 4 would wrap around.
  if (file->size() < 4) return;
  nnue_file_put_u32(file, file->size() - 4, nnue_fnv1a(file->data(), file->size() - 4));
}

bool nnue_file_write(const std::string &path, const std::vector<uint8_t> &file) {
  FILE *out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // The close comes first in the condition so that it also runs after a short write; it can fail
  // too, when buffered bytes are flushed.
  return std::fclose(out) == 0 && written;
}
