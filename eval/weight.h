// Evaluation weights derived from option values. Products are formed in 64
// bits and every derived weight is held inside a window that keeps all later
// products of the evaluation far from overflow; sane option values never
// reach the bounds.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr int WeightLimit = 1 << 20;

inline int weight_clamp(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, -WeightLimit, WeightLimit));
}

// Option percentage to fixed point: 100 -> 256 (unchanged), 200 -> 512.
inline int weight_from_percent(int percent) {
  return weight_clamp((int64_t{percent} * 256 + 50) / 100);
}

// value * weight / 256, truncated toward zero.
inline int weight_apply(int value, int weight) {
  return static_cast<int>(int64_t{value} * weight / 256);
}
