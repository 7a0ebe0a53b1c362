// The probe of the evaluation's caches (pawn structure and material): an entry sits at the low
// bits of its key and is recognised by the key's upper half; a miss computes it in place.
#pragma once

#include <cstddef>
#include <cstdint>

template <typename Info, size_t Size, typename Compute>
inline void eval_cache_probe(Info (&entries)[Size], uint64_t key, Info *info, Compute compute) {
  static_assert((Size & (Size - 1)) == 0, "a cache has a power-of-two number of entries");
  const uint32_t key_high = static_cast<uint32_t>(key >> 32);
  Info *entry = &entries[key & (Size - 1)];
  if (entry->key_high != key_high) {
    compute(entry);
    entry->key_high = key_high;
  }
  *info = *entry;
}
