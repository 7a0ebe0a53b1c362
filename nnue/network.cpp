/*
 * Decodes the bytes of a network file into a network record and holds the one record shared by
 * evaluation. Loads from a path and from the embedded bytes both end in nnue_network_from_memory,
 * which checks the header, then the exact size, then the checksum, and only then reads weights. It
 * fills a local record and moves it to the destination as its last step, so a load that fails on
 * the way changes nothing.
 */
#include "nnue/network.h"

#include <cstdio>
#include <cstring>

// The embedded network (generated at build time, nnue/nnue.cmake).
extern const unsigned char NnueEmbeddedData[];
extern const size_t NnueEmbeddedSize;

static nnue_network_t SharedNetwork;

// Each byte is widened to unsigned before its shift, so a top byte of 128 or more can't run into a
// sign bit, and the result doesn't depend on the host's byte order: 0, 1, 0, 0 reads as 256.
static uint32_t read_u32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

static int32_t read_i32(const uint8_t *p) { return static_cast<int32_t>(read_u32(p)); }

// The bytes are joined as unsigned and then reinterpreted: 255, 255 gives 65535, which becomes -1.
static int16_t read_i16(const uint8_t *p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// Moves the caller's pointer past what it read, so consecutive calls walk through the file's
// sections. It does no bounds check; the size must have been verified before.
static void read_i16s(const uint8_t **p, std::vector<int16_t> *values, size_t count) {
  values->resize(count);
  for (size_t i = 0; i < count; i++, *p += 2) (*values)[i] = read_i16(*p);
}

uint32_t nnue_fnv1a(const uint8_t *data, size_t size) {
  uint32_t hash = 2166136261u;
  // The product wraps modulo 2^32, which is part of the hash.
  for (size_t i = 0; i < size; i++) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

// Returns false so that a check can report and leave in one statement; error may be null.
static bool fail(std::string *error, const std::string &text) {
  if (error != nullptr) *error = text;
  return false;
}

// The header's fields against the architecture; the version, hidden size and buckets through
// shape.
static bool check_header(const uint8_t *data, size_t size, nnue_network_t *shape,
                         std::string *error) {
  // The version decides the header's length but is itself in the header, so the shorter length is
  // checked first and the version's own length once it is known: 38 bytes pass here but fail below
  // as version 2.
  if (size < nnue_header_bytes(NnueVersionPlain)) {
    return fail(error, "truncated network file (no complete header)");
  }
  if (std::memcmp(data, NnueMagic, sizeof NnueMagic) != 0) {
    return fail(error, "not a salvex network file (wrong magic)");
  }
  const uint32_t version = read_u32(data + 8);
  if (version != NnueVersionPlain && version != NnueVersionBuckets) {
    return fail(error, "unsupported network version " + std::to_string(version) + " (expected " +
                           std::to_string(NnueVersionPlain) + " or " +
                           std::to_string(NnueVersionBuckets) + ")");
  }
  if (size < nnue_header_bytes(version)) {
    return fail(error, "truncated network file (no complete header)");
  }
  const uint32_t inputs = read_u32(data + 12);
  if (inputs != NnueInputs) {
    return fail(error, "wrong input count " + std::to_string(inputs) + " (expected 768)");
  }
  const uint32_t n = read_u32(data + 16);
  if (n == 0 || n > NnueHiddenMax || n % NnueHiddenStep != 0) {
    return fail(error, "unsupported hidden size " + std::to_string(n) + " (a multiple of " +
                           std::to_string(NnueHiddenStep) + " up to " +
                           std::to_string(NnueHiddenMax) + ")");
  }
  const uint32_t activation = read_u32(data + 20);
  if (activation >= NnueActivationNb) {
    return fail(error, "unknown activation " + std::to_string(activation));
  }
  if (read_i32(data + 24) != NnueQa || read_i32(data + 28) != NnueQb) {
    return fail(error, "wrong quantisation (QA " + std::to_string(read_i32(data + 24)) + ", QB " +
                           std::to_string(read_i32(data + 28)) + "; expected 255 and 64)");
  }
  const int32_t scale = read_i32(data + 32);
  if (scale < 1 || scale > NnueScaleMax) {
    return fail(error, "scale " + std::to_string(scale) + " out of range 1.." +
                           std::to_string(NnueScaleMax));
  }
  // In version 1 the weights already start at offset 36, so no count may be read from there.
  const uint32_t buckets = version == NnueVersionPlain ? 1 : read_u32(data + 36);
  if (buckets == 0 || buckets > NnueBucketsMax) {
    return fail(error, "unsupported output bucket count " + std::to_string(buckets) + " (1 to " +
                           std::to_string(NnueBucketsMax) + ")");
  }
  shape->version = version;
  shape->hidden = static_cast<int>(n);
  shape->buckets = static_cast<int>(buckets);
  // Hidden size and buckets are bounded by now, so this can't overflow. For version 2 with N = 256
  // and 8 buckets it gives 40 + 2 * (196864 + 4096) + 32 + 4 = 401996 bytes.
  const size_t expected = nnue_file_size(version, shape->hidden, shape->buckets);
  if (size < expected) {
    return fail(error, "truncated network file (" + std::to_string(size) + " bytes, expected " +
                           std::to_string(expected) + ")");
  }
  if (size > expected) {
    return fail(error, "wrong network file size (" + std::to_string(size) + " bytes, expected " +
                           std::to_string(expected) + ")");
  }
  return true;
}

bool nnue_network_from_memory(nnue_network_t *network, const uint8_t *data, size_t size,
                              std::string *error) {
  if (data == nullptr) return fail(error, "no network data");
  nnue_network_t loaded;
  if (!check_header(data, size, &loaded, error)) return false;
  // The hash leaves out the last four bytes, which store it. The size check has made sure that
  // they exist.
  if (nnue_fnv1a(data, size - 4) != read_u32(data + size - 4)) {
    return fail(error, "network checksum mismatch (damaged file)");
  }
  const size_t n = static_cast<size_t>(loaded.hidden);
  loaded.activation = read_u32(data + 20);
  loaded.scale = read_i32(data + 32);
  const uint8_t *p = data + nnue_header_bytes(loaded.version);
  // The reads must follow the order of the file, since each starts where the last one stopped.
  read_i16s(&p, &loaded.feature_weights, NnueInputs * n);
  read_i16s(&p, &loaded.feature_biases, n);
  read_i16s(&p, &loaded.output_weights, 2 * n * loaded.buckets);
  loaded.output_biases.resize(loaded.buckets);
  for (int32_t &bias : loaded.output_biases) {
    bias = read_i32(p);
    p += 4;
  }
  loaded.checksum = read_u32(p);
  *network = std::move(loaded);
  return true;
}

bool nnue_network_from_file(nnue_network_t *network, const char path[], std::string *error) {
  FILE *file = std::fopen(path, "rb");
  if (file == nullptr) return fail(error, std::string("cannot open network file ") + path);
  // One byte more than the largest valid file shows an oversized one.
  std::vector<uint8_t> bytes(NnueFileSizeMax + 1);
  const size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
  // A short count is normal, as most files are smaller than the buffer; ferror tells a failed read
  // from the end of the file, and has to be asked before fclose.
  const bool read_error = std::ferror(file) != 0;
  std::fclose(file);
  if (read_error) return fail(error, std::string("cannot read network file ") + path);
  if (size == bytes.size()) return fail(error, "network file too large");
  return nnue_network_from_memory(network, bytes.data(), size, error);
}

// The reference stays valid across loads, but a successful load replaces the vectors, so pointers
// into the old weights must not be kept.
const nnue_network_t &nnue_shared_network() { return SharedNetwork; }

bool nnue_load_file(const char path[], std::string *error) {
  return nnue_network_from_file(&SharedNetwork, path, error);
}

const uint8_t *nnue_default_data() { return NnueEmbeddedData; }
size_t nnue_default_size() { return NnueEmbeddedSize; }

bool nnue_default_available() { return NnueEmbeddedSize > 0; }

bool nnue_load_default(std::string *error) {
  // Checked first to give a clear message; zero bytes would otherwise be reported as a truncated
  // file.
  if (!nnue_default_available()) return fail(error, "this build has no embedded network");
  return nnue_network_from_memory(&SharedNetwork, NnueEmbeddedData, NnueEmbeddedSize, error);
}
