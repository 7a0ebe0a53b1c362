#include "nnue/simd.h"

#include <atomic>

#include "nnue/arch.h"

// ---- portable kernels ----

// Row by row over the whole accumulator: loops the compiler vectorises.
static void portable_update(int16_t *dst, const int16_t *src, const int16_t *const add[],
                            int add_count, const int16_t *const sub[], int sub_count, int n) {
  if (dst != src) {
    for (int i = 0; i < n; i++) dst[i] = src[i];
  }
  for (int k = 0; k < add_count; k++) {
    const int16_t *row = add[k];
    for (int i = 0; i < n; i++) dst[i] = nnue_lane_add(dst[i], row[i]);
  }
  for (int k = 0; k < sub_count; k++) {
    const int16_t *row = sub[k];
    for (int i = 0; i < n; i++) dst[i] = nnue_lane_sub(dst[i], row[i]);
  }
}

// Blocks of NnueHiddenStep products, each at most 255 * 32768 in size, fit an int32.
static int64_t portable_dot_crelu(const int16_t *acc, const int16_t *weights, int n, int32_t qa) {
  int64_t sum = 0;
  for (int block = 0; block < n; block += NnueHiddenStep) {
    int32_t part = 0;
    for (int i = block; i < block + NnueHiddenStep; i++) {
      part += nnue_lane_clamp(acc[i], qa) * weights[i];
    }
    sum += part;
  }
  return sum;
}

static int64_t portable_dot_screlu(const int16_t *acc, const int16_t *weights, int n, int32_t qa) {
  int64_t sum = 0;
  for (int i = 0; i < n; i++) {
    const int32_t v = nnue_lane_clamp(acc[i], qa);
    sum += nnue_lane_madd(v * v, weights[i]);
  }
  return sum;
}

static const nnue_kernels_t PortableKernels = {"portable", portable_update, portable_dot_crelu,
                                               portable_dot_screlu};

#if NNUE_HAS_AVX2_PATH
// ---- AVX2 kernels ----

NNUE_AVX2 static void avx2_update(int16_t *dst, const int16_t *src, const int16_t *const add[],
                                  int add_count, const int16_t *const sub[], int sub_count, int n) {
  for (int i = 0; i < n; i += 16) {
    __m256i v = nnue_avx2_load(src + i);
    for (int k = 0; k < add_count; k++) v = nnue_avx2_add(v, nnue_avx2_load(add[k] + i));
    for (int k = 0; k < sub_count; k++) v = nnue_avx2_sub(v, nnue_avx2_load(sub[k] + i));
    nnue_avx2_store(dst + i, v);
  }
}

// Each madd lane is at most 2 * 255 * 32768 in size, so an int32 lane takes the 64 or fewer
// blocks of a half (n <= 1024) before it is widened.
NNUE_AVX2 static int64_t avx2_dot_crelu(const int16_t *acc, const int16_t *weights, int n,
                                        int32_t qa) {
  const __m256i top = _mm256_set1_epi16(static_cast<int16_t>(qa));
  __m256i sum32 = _mm256_setzero_si256();
  for (int i = 0; i < n; i += 16) {
    const __m256i v = nnue_avx2_clamp(nnue_avx2_load(acc + i), top);
    sum32 = _mm256_add_epi32(sum32, nnue_avx2_madd(v, nnue_avx2_load(weights + i)));
  }
  return nnue_avx2_sum64(nnue_avx2_widen_add(_mm256_setzero_si256(), sum32));
}

// v^2 - NnueSquareOffset lies in [-32512, 32513]: a pair of its products with int16 weights
// stays below 2^31, and is widened at once; the weight pairs summed alongside give the offset
// term back.
NNUE_AVX2 static int64_t avx2_dot_screlu(const int16_t *acc, const int16_t *weights, int n,
                                         int32_t qa) {
  const __m256i top = _mm256_set1_epi16(static_cast<int16_t>(qa));
  const __m256i offset = _mm256_set1_epi16(static_cast<int16_t>(NnueSquareOffset));
  const __m256i ones = _mm256_set1_epi16(1);
  __m256i sum64 = _mm256_setzero_si256();
  __m256i weight_sum32 = _mm256_setzero_si256();
  for (int i = 0; i < n; i += 16) {
    const __m256i v = nnue_avx2_clamp(nnue_avx2_load(acc + i), top);
    const __m256i w = nnue_avx2_load(weights + i);
    const __m256i square = _mm256_sub_epi16(_mm256_mullo_epi16(v, v), offset);
    sum64 = nnue_avx2_widen_add(sum64, nnue_avx2_madd(square, w));
    weight_sum32 = _mm256_add_epi32(weight_sum32, nnue_avx2_madd(w, ones));
  }
  const int64_t weight_sum =
      nnue_avx2_sum64(nnue_avx2_widen_add(_mm256_setzero_si256(), weight_sum32));
  return nnue_avx2_sum64(sum64) + NnueSquareOffset * weight_sum;
}

static const nnue_kernels_t Avx2Kernels = {"avx2", avx2_update, avx2_dot_crelu, avx2_dot_screlu};
#endif

const nnue_kernels_t &nnue_kernels_portable() { return PortableKernels; }

const nnue_kernels_t *nnue_kernels_avx2() {
#if NNUE_HAS_AVX2_PATH
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  return has_avx2 ? &Avx2Kernels : nullptr;
#else
  return nullptr;
#endif
}

// Shared by every thread that evaluates; null until the first choice.
static std::atomic<const nnue_kernels_t *> ChosenKernels{nullptr};

const char *nnue_kernels_select(bool allow_avx2) {
  const nnue_kernels_t *avx2 = nnue_kernels_avx2();
  const nnue_kernels_t *chosen = allow_avx2 && avx2 != nullptr ? avx2 : &PortableKernels;
  ChosenKernels.store(chosen, std::memory_order_relaxed);
  return chosen->name;
}

const nnue_kernels_t &nnue_kernels() {
  const nnue_kernels_t *chosen = ChosenKernels.load(std::memory_order_relaxed);
  if (chosen != nullptr) return *chosen;
  nnue_kernels_select(true);
  return *ChosenKernels.load(std::memory_order_relaxed);
}
