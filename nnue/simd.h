// The vector helpers of the learned evaluation and the two kernel sets built from them: a
// plain C++ one that runs everywhere (wasm included) and, on x86, an AVX2 one compiled for
// that instruction set alone (target attributes), so one binary runs on any x86-64 CPU and
// takes the AVX2 kernels only when the CPU has them. Both compute the same integers.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NNUE_HAS_AVX2_PATH 1
#define NNUE_AVX2 __attribute__((target("avx2")))
#else
#define NNUE_HAS_AVX2_PATH 0
#endif

// SCReLU products are taken as (v^2 - NnueSquareOffset) * w so that the square, up to 255^2,
// fits a signed 16-bit lane and a pair of products an int32; the offset times the sum of
// the weights is added back.
constexpr int32_t NnueSquareOffset = 32512;

// ---- portable helpers: one 16-bit lane ----

inline int16_t nnue_lane_add(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }
inline int16_t nnue_lane_sub(int16_t a, int16_t b) { return static_cast<int16_t>(a - b); }
inline int32_t nnue_lane_clamp(int16_t x, int32_t qa) {
  return x < 0 ? 0 : (x > qa ? qa : static_cast<int32_t>(x));
}
inline int64_t nnue_lane_madd(int32_t a, int16_t w) { return static_cast<int64_t>(a) * w; }

#if NNUE_HAS_AVX2_PATH
// ---- AVX2 helpers: sixteen 16-bit lanes ----

NNUE_AVX2 inline __m256i nnue_avx2_load(const int16_t *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}
NNUE_AVX2 inline void nnue_avx2_store(int16_t *p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
}
NNUE_AVX2 inline __m256i nnue_avx2_add(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
NNUE_AVX2 inline __m256i nnue_avx2_sub(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
NNUE_AVX2 inline __m256i nnue_avx2_clamp(__m256i x, __m256i qa) {
  return _mm256_min_epi16(_mm256_max_epi16(x, _mm256_setzero_si256()), qa);
}
// Pairs of 16-bit products summed into eight int32 lanes.
NNUE_AVX2 inline __m256i nnue_avx2_madd(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }
// Eight int32 lanes added into four int64 lanes.
NNUE_AVX2 inline __m256i nnue_avx2_widen_add(__m256i sum64, __m256i x32) {
  const __m256i low = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(x32));
  const __m256i high = _mm256_cvtepi32_epi64(_mm256_extracti128_si256(x32, 1));
  return _mm256_add_epi64(sum64, _mm256_add_epi64(low, high));
}
NNUE_AVX2 inline int64_t nnue_avx2_sum64(__m256i v) {
  alignas(32) int64_t lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), v);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}
#endif

// One path's kernels. Sizes n are multiples of NnueHiddenStep.
struct nnue_kernels_t {
  const char *name;
  // dst[i] = src[i] + the rows of add - the rows of sub, lane by lane, wrapping (dst may be
  // src).
  void (*update)(int16_t *dst, const int16_t *src, const int16_t *const add[], int add_count,
                 const int16_t *const sub[], int sub_count, int n);
  // Exact sum of v(acc_i) * w_i (CReLU) or v(acc_i)^2 * w_i (SCReLU), v = clamp to [0, qa],
  // qa at most 255.
  int64_t (*dot_crelu)(const int16_t *acc, const int16_t *weights, int n, int32_t qa);
  int64_t (*dot_screlu)(const int16_t *acc, const int16_t *weights, int n, int32_t qa);
};

const nnue_kernels_t &nnue_kernels_portable();
// Null when this build or this CPU has no AVX2.
const nnue_kernels_t *nnue_kernels_avx2();
// The kernels the evaluation uses: AVX2 when the CPU has it, unless switched off.
const nnue_kernels_t &nnue_kernels();
// Chooses once for the whole process (before any search): allow_avx2 false keeps the
// portable kernels. Returns the chosen set's name.
const char *nnue_kernels_select(bool allow_avx2);
