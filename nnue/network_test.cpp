// The network loader: a valid file loads with its shape; every damaged or foreign file is
// refused with a reason, and the network loaded before stays as it was.
#include "nnue/network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/nnue_files.h"

namespace {

// One way to spoil a valid file. The damage function edits the bytes in place, and the loader's
// error must then contain reason, so a file refused on other grounds still fails its case.
struct damage_case_t {
  const char *name;
  void (*damage)(std::vector<uint8_t> *file);
  const char *reason;  // a word of the expected error text
};

// Header changes are resealed, so the header check (not the checksum) has to catch them.
void set_header_field(std::vector<uint8_t> *file, size_t offset, uint32_t value) {
  // The field has to be written before the reseal, or the seal would cover the old value and the
  // checksum would answer first.
  nnue_file_put_u32(file, offset, value);
  nnue_file_reseal(file);
}

// The field rows carry a fresh seal, while the two checksum rows leave the old one standing.
// Hidden size 100 is 6 * 16 + 4, so it fails on divisibility; 1u << 30 is a multiple of 16, so
// only a limit on the size can refuse it.
const damage_case_t DamageCases[] = {
    {"wrong magic", [](std::vector<uint8_t> *f) { (*f)[0] = 'X', nnue_file_reseal(f); }, "magic"},
    {"wrong version", [](std::vector<uint8_t> *f) { set_header_field(f, 8, 3); }, "version"},
    {"version 1 label on a bucketed file",
     [](std::vector<uint8_t> *f) { set_header_field(f, 8, 1); }, "size"},
    {"no output bucket", [](std::vector<uint8_t> *f) { set_header_field(f, 36, 0); }, "bucket"},
    {"nine output buckets", [](std::vector<uint8_t> *f) { set_header_field(f, 36, 9); }, "bucket"},
    {"fewer buckets than the file holds",
     [](std::vector<uint8_t> *f) { set_header_field(f, 36, 7); }, "size"},
    {"wrong input count", [](std::vector<uint8_t> *f) { set_header_field(f, 12, 769); }, "input"},
    {"hidden size zero", [](std::vector<uint8_t> *f) { set_header_field(f, 16, 0); }, "hidden"},
    {"hidden size not a multiple of 16",
     [](std::vector<uint8_t> *f) { set_header_field(f, 16, 100); }, "hidden"},
    {"absurd hidden size", [](std::vector<uint8_t> *f) { set_header_field(f, 16, 1u << 30); },
     "hidden"},
    {"larger hidden size than the file holds",
     [](std::vector<uint8_t> *f) { set_header_field(f, 16, 512); }, "truncated"},
    {"unknown activation", [](std::vector<uint8_t> *f) { set_header_field(f, 20, 2); },
     "activation"},
    {"wrong QA", [](std::vector<uint8_t> *f) { set_header_field(f, 24, 256); }, "quantisation"},
    {"wrong QB", [](std::vector<uint8_t> *f) { set_header_field(f, 28, 32); }, "quantisation"},
    {"scale zero", [](std::vector<uint8_t> *f) { set_header_field(f, 32, 0); }, "scale"},
    {"header cut short", [](std::vector<uint8_t> *f) { f->resize(20); }, "truncated"},
    {"weights cut short",
     [](std::vector<uint8_t> *f) {
       // Cutting without resealing would also break the checksum; with a fresh seal, the missing
       // length is what remains to be noticed.
       f->resize(f->size() - 100);
       nnue_file_reseal(f);
     },
     "truncated"},
    {"a byte too many",
     [](std::vector<uint8_t> *f) {
       // The surplus byte is sealed in as well, so the file is consistent except for being longer
       // than its header implies.
       f->push_back(0);
       nnue_file_reseal(f);
     },
     "size"},
    {"a weight changed after sealing", [](std::vector<uint8_t> *f) { (*f)[5000] ^= 1; },
     "checksum"},
    {"checksum changed", [](std::vector<uint8_t> *f) { f->back() ^= 0x80; }, "checksum"},
    {"empty file", [](std::vector<uint8_t> *f) { f->clear(); }, "truncated"},
};

TEST(NnueNetwork, ValidFileLoadsWithItsShapeAndWeights) {
  struct shape_case_t {
    uint32_t version;
    int hidden, buckets;
  };
  // Version 1 appears with a single bucket only; version 2 is tried with one bucket, with eight,
  // and with five, which is not a power of two.
  const shape_case_t cases[] = {{1, 256, 1}, {2, 256, 8}, {2, 384, 1}, {2, 512, 5}};
  for (const shape_case_t &c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + ", hidden " + std::to_string(c.hidden) +
                 ", buckets " + std::to_string(c.buckets));
    nnue_random_shape_t shape;
    shape.version = c.version;
    shape.hidden = c.hidden;
    shape.buckets = c.buckets;
    shape.activation = NnueActivationCrelu;
    const std::vector<uint8_t> file = nnue_random_file(shape);
    // This must hold before going on, since the offsets used below are counted back from the end
    // of the file.
    ASSERT_EQ(file.size(), nnue_file_size(c.version, c.hidden, c.buckets));
    // A fresh network for each shape, so no value left by the previous one can satisfy the checks.
    nnue_network_t network;
    std::string error;
    ASSERT_TRUE(nnue_network_from_memory(&network, file.data(), file.size(), &error)) << error;
    EXPECT_EQ(network.version, c.version);
    EXPECT_EQ(network.hidden, c.hidden);
    EXPECT_EQ(network.buckets, c.buckets);
    EXPECT_EQ(network.activation, NnueActivationCrelu);
    EXPECT_EQ(network.scale, NnueScaleDefault);
    // Each bucket owns 2 * hidden weights: hidden 512 with 5 buckets gives 5120. A wrong size
    // stops the test here, before back() is called on the vector.
    ASSERT_EQ(network.output_weights.size(), size_t(2 * c.hidden * c.buckets));
    ASSERT_EQ(network.output_biases.size(), size_t(c.buckets));
    // First feature weight, last output weight and the last bias, read back from the bytes.
    auto i16_at = [&file](size_t at) { return static_cast<int16_t>(file[at] | file[at + 1] << 8); };
    const size_t header = nnue_header_bytes(c.version);
    // The file ends with the int32 biases and then a four-byte checksum, so the last bias starts
    // eight bytes before the end.
    const size_t last_bias = file.size() - 8;
    // Output weights stop where the biases begin. With 8 buckets that is 32 + 4 = 36 bytes before
    // the end, and the last int16 weight starts at 38.
    const size_t output_end = file.size() - 4 - 4 * size_t(c.buckets);
    EXPECT_EQ(network.feature_weights[0], i16_at(header));
    EXPECT_EQ(network.output_weights.back(), i16_at(output_end - 2));
    // Bytes are joined lowest first and compared unsigned. The top byte is widened before its
    // shift, because a promoted int could not hold a set high bit moved up by 24.
    EXPECT_EQ(static_cast<uint32_t>(network.output_biases.back()),
              file[last_bias] | file[last_bias + 1] << 8 | file[last_bias + 2] << 16 |
                  static_cast<uint32_t>(file[last_bias + 3]) << 24);
  }
}

TEST(NnueNetwork, OutputBucketsSplitTheMenCountEvenly) {
  struct bucket_case_t {
    int buckets, men, bucket;
  };
  // Buckets are counted from two men upwards: with eight buckets 5 men still fall in 0 and 6 in 1,
  // with four the step comes between 9 and 10. Counts of 0 and 33 must still give a usable index,
  // the first and the last bucket.
  const bucket_case_t cases[] = {{1, 32, 0}, {1, 2, 0},  {8, 2, 0},  {8, 5, 0},  {8, 6, 1},
                                 {8, 31, 7}, {8, 32, 7}, {8, 33, 7}, {4, 9, 0},  {4, 10, 1},
                                 {4, 32, 3}, {3, 32, 2}, {8, 0, 0},  {5, 32, 4}, {7, 32, 6}};
  for (const bucket_case_t &c : cases) {
    EXPECT_EQ(nnue_bucket(c.buckets, c.men), c.bucket)
        << c.buckets << " buckets, " << c.men << " men";
  }
}

// One network object lives through the whole table, so a refused load that had already written
// part of its result would show up in the comparisons.
TEST(NnueNetwork, DamagedFilesAreRefusedAndTheLoadedNetworkStays) {
  nnue_random_shape_t shape;
  shape.seed = 7;
  const std::vector<uint8_t> good = nnue_random_file(shape);
  nnue_network_t network;
  std::string error;
  ASSERT_TRUE(nnue_network_from_memory(&network, good.data(), good.size(), &error)) << error;
  // The checksum and weights are copied out, since a reference into network would only be compared
  // with itself.
  const uint32_t checksum = network.checksum;
  const std::vector<int16_t> weights = network.feature_weights;

  for (const damage_case_t &c : DamageCases) {
    // Damage starts from the good bytes again, so cases do not pile up.
    std::vector<uint8_t> file = good;
    c.damage(&file);
    // Cleared so that the text of an earlier case cannot supply the expected word.
    error.clear();
    EXPECT_FALSE(nnue_network_from_memory(&network, file.data(), file.size(), &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(network.checksum, checksum) << c.name;
    EXPECT_EQ(network.hidden, shape.hidden) << c.name;
    EXPECT_TRUE(network.feature_weights == weights) << c.name;
  }
}

TEST(NnueNetwork, SharedNetworkKeepsItsWeightsWhenAFileFailsToLoad) {
  const std::string dir = ::testing::TempDir();
  nnue_random_shape_t shape;
  shape.seed = 11;
  // The last check of this test looks for this size, so the shared network must still be the one
  // from the good file.
  shape.hidden = 128;
  std::vector<uint8_t> file = nnue_random_file(shape);
  ASSERT_TRUE(nnue_file_write(dir + "nnue_good.nnue", file));
  std::string error;
  ASSERT_TRUE(nnue_load_file((dir + "nnue_good.nnue").c_str(), &error)) << error;
  const uint32_t checksum = nnue_shared_network().checksum;

  // One bit is flipped and the file is not resealed, so the stored checksum no longer matches the
  // contents.
  file[100] ^= 0x10;
  ASSERT_TRUE(nnue_file_write(dir + "nnue_bad.nnue", file));
  EXPECT_FALSE(nnue_load_file((dir + "nnue_bad.nnue").c_str(), &error));
  EXPECT_NE(error.find("checksum"), std::string::npos) << error;
  // The error string is not cleared here, but the text left from the checksum failure does not
  // contain the words looked for next.
  EXPECT_FALSE(nnue_load_file((dir + "no_such_network.nnue").c_str(), &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_EQ(nnue_shared_network().checksum, checksum);
  EXPECT_EQ(nnue_shared_network().hidden, 128);
}

TEST(NnueNetwork, EmbeddedNetworkLoadsWhenTheBuildHasOne) {
  std::string error;
  // Without embedded data the size must be zero and loading must fail with a reason; the skip then
  // leaves the test, so the checks below run only with a network present.
  if (!nnue_default_available()) {
    EXPECT_EQ(nnue_default_size(), 0u);
    EXPECT_FALSE(nnue_load_default(&error));
    EXPECT_NE(error.find("no embedded network"), std::string::npos) << error;
    GTEST_SKIP() << "this build embeds no network (SALVEX_NNUE_FILE)";
  }
  ASSERT_TRUE(nnue_load_default(&error)) << error;
  EXPECT_GT(nnue_shared_network().hidden, 0);
  const nnue_network_t &network = nnue_shared_network();
  // The shape read from the header must account for the embedded data to the byte.
  EXPECT_EQ(nnue_file_size(network.version, network.hidden, network.buckets), nnue_default_size());
}

}  // namespace
