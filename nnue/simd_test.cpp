// The AVX2 kernels give the very integers of the portable ones, on random accumulators and
// weights over the whole int16 range and at the extremes of the clamp.
#include "nnue/simd.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "nnue/arch.h"

namespace {

std::vector<int16_t> random_lanes(std::mt19937 *random, int n, int low, int high) {
  std::uniform_int_distribution<int> draw(low, high);
  std::vector<int16_t> lanes(n);
  for (int16_t &lane : lanes) lane = static_cast<int16_t>(draw(*random));
  return lanes;
}

TEST(NnueSimd, Avx2KernelsComputeThePortableIntegers) {
  const nnue_kernels_t *avx2 = nnue_kernels_avx2();
  if (avx2 == nullptr) GTEST_SKIP() << "no AVX2 on this CPU or in this build";
  const nnue_kernels_t &portable = nnue_kernels_portable();
  std::mt19937 random(3);
  // Value ranges: anywhere, around the clamp window, and the extremes.
  const int ranges[][2] = {{-32768, 32767}, {-300, 300}, {250, 32767}, {-32768, -32768}};
  for (const int n : {NnueHiddenStep, 256, 384, 512, NnueHiddenMax}) {
    for (const auto &acc_range : ranges) {
      for (const auto &weight_range : ranges) {
        SCOPED_TRACE(testing::Message() << "n " << n << " acc " << acc_range[0] << ".."
                                        << acc_range[1] << " weights " << weight_range[0]);
        const std::vector<int16_t> acc = random_lanes(&random, n, acc_range[0], acc_range[1]);
        const std::vector<int16_t> w = random_lanes(&random, n, weight_range[0], weight_range[1]);
        EXPECT_EQ(avx2->dot_crelu(acc.data(), w.data(), n, NnueQa),
                  portable.dot_crelu(acc.data(), w.data(), n, NnueQa));
        EXPECT_EQ(avx2->dot_screlu(acc.data(), w.data(), n, NnueQa),
                  portable.dot_screlu(acc.data(), w.data(), n, NnueQa));
      }
    }
    // Updates with up to 32 rows added and NnueChangeMax removed, wrapping freely.
    const std::vector<int16_t> src = random_lanes(&random, n, -32768, 32767);
    std::vector<std::vector<int16_t>> rows;
    const int16_t *row_pointers[34];
    for (int k = 0; k < 34; k++) {
      rows.push_back(random_lanes(&random, n, -32768, 32767));
      row_pointers[k] = rows.back().data();
    }
    for (const int adds : {0, 1, 2, 32}) {
      std::vector<int16_t> a(n), b(n);
      avx2->update(a.data(), src.data(), row_pointers, adds, row_pointers + 32, 2, n);
      portable.update(b.data(), src.data(), row_pointers, adds, row_pointers + 32, 2, n);
      EXPECT_EQ(a, b) << "n " << n << " adds " << adds;
      b = src;  // in place
      portable.update(b.data(), b.data(), row_pointers, adds, row_pointers + 32, 2, n);
      EXPECT_EQ(a, b) << "in place, n " << n << " adds " << adds;
    }
  }
}

// The largest sums a half can reach stay exact: every lane at QA against +-32767 weights.
TEST(NnueSimd, ExtremeSumsAreExact) {
  const int n = NnueHiddenMax;
  const std::vector<int16_t> acc(n, NnueQa);
  for (const int16_t weight : {int16_t{32767}, int16_t{-32768}}) {
    const std::vector<int16_t> w(n, weight);
    const int64_t crelu = int64_t{NnueQa} * weight * n;
    const int64_t screlu = int64_t{NnueQa} * NnueQa * weight * n;
    EXPECT_EQ(nnue_kernels_portable().dot_crelu(acc.data(), w.data(), n, NnueQa), crelu);
    EXPECT_EQ(nnue_kernels_portable().dot_screlu(acc.data(), w.data(), n, NnueQa), screlu);
    if (const nnue_kernels_t *avx2 = nnue_kernels_avx2()) {
      EXPECT_EQ(avx2->dot_crelu(acc.data(), w.data(), n, NnueQa), crelu);
      EXPECT_EQ(avx2->dot_screlu(acc.data(), w.data(), n, NnueQa), screlu);
    }
  }
}

}  // namespace
