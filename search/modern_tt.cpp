// The modern search's transposition table: entry coding, probe and replacement.
#include "search/modern_tt.h"

#include <atomic>

// The offset keeps negative depths in an unsigned byte: -6 is stored as 2, and 0 as 8.
static constexpr int DepthOffset = 8;  // stored depth = depth + offset, so 0 means no depth
static constexpr uint64_t ValidBit = uint64_t(1) << 63;
static constexpr int AgeWeight = 8;        // one search of age is worth this much depth
static constexpr int KeepDepthMargin = 3;  // a same-date entry deeper by more stays
static constexpr int ClusterSize = TransClusterSize;

// Relaxed order is enough, since the key check catches two words that do not belong together. The
// cast is there because atomic_ref is taken on a non-const word; nothing is written.
static uint64_t word_load(const uint64_t &word) {
  return std::atomic_ref<uint64_t>(const_cast<uint64_t &>(word)).load(std::memory_order_relaxed);
}

static void word_store(uint64_t &word, uint64_t value) {
  std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
}

// Data word: move 0-15, value 16-31, eval 32-47, depth 48-55, date 56-59, bound 60-61, pv 62,
// valid 63.
static uint64_t encode(int move, int value, int eval, int depth, int date, int bound, bool pv) {
  // Narrowing to 16 bits before widening stops a negative value from spreading its sign over the
  // higher fields: -1 fills bits 16-31 only.
  return uint64_t(uint16_t(move)) | uint64_t(uint16_t(int16_t(value))) << 16 |
         uint64_t(uint16_t(int16_t(eval))) << 32 | uint64_t(uint8_t(depth + DepthOffset)) << 48 |
         uint64_t(date & 15) << 56 | uint64_t(bound & 3) << 60 | uint64_t(pv) << 62 | ValidBit;
}

static int data_date(uint64_t data) { return int(data >> 56) & 15; }
static int data_depth(uint64_t data) { return int(uint8_t(data >> 48)) - DepthOffset; }

static modern_tt_hit_t decode(uint64_t data) {
  modern_tt_hit_t h;
  h.move = int(uint16_t(data));
  h.value = int(int16_t(uint16_t(data >> 16)));
  h.eval = int(int16_t(uint16_t(data >> 32)));
  h.depth = data_depth(data);
  h.bound = int(data >> 60) & 3;
  h.pv = ((data >> 62) & 1) != 0;
  return h;
}

bool modern_tt_probe(const trans_t *t, uint64_t key, modern_tt_hit_t *hit) {
  if (t->entry_count == 0) return false;
  const trans_slot_t *cluster = trans_cluster_of(t, key);
  for (int i = 0; i < ClusterSize; i++) {
    const uint64_t data = word_load(cluster[i].data_word);
    // The same copy of the data word is checked and then decoded, so a store by another thread in
    // between cannot alter the result.
    if ((data & ValidBit) == 0 || (word_load(cluster[i].key_word) ^ data) != key) continue;
    *hit = decode(data);
    return true;
  }
  return false;
}

bool modern_tt_store(trans_t *t, uint64_t key, int move, int value, int eval, int depth, int bound,
                     bool pv) {
  if (t->entry_count == 0) return false;
  trans_slot_t *cluster = trans_cluster_of(t, key);
  const int date = t->search_date;
  trans_slot_t *target = nullptr;
  uint64_t old = 0;
  int worst = 1 << 30;
  for (int i = 0; i < ClusterSize; i++) {
    const uint64_t data = word_load(cluster[i].data_word);
    const bool valid = (data & ValidBit) != 0;
    if (valid && (word_load(cluster[i].key_word) ^ data) == key) {
      target = &cluster[i];
      old = data;
      break;
    }
    // Replacement: an empty slot first, then the shallowest and oldest.
    const int worth = valid ? data_depth(data) - AgeWeight * t->date_age[data_date(data)] : -1000;
    if (worth < worst) {
      worst = worth;
      target = &cluster[i];
      old = data;
    }
  }
  // The loop ends with either the position's own slot or the one to replace; only the former may
  // hand on its move or block the store.
  const bool same = (old & ValidBit) != 0 && (word_load(target->key_word) ^ old) == key;
  if (same) {
    const modern_tt_hit_t prev = decode(old);
    if (move == 0) move = prev.move;
    // For a store at depth 5, an entry of this date at depth 9 stays, while one at depth 8 is
    // overwritten.
    if (bound != ModernBoundExact && data_date(old) == date &&
        prev.depth > depth + KeepDepthMargin) {
      return false;
    }
  }
  const uint64_t data = encode(move, value, eval, depth, date, bound, pv);
  word_store(target->key_word, key ^ data);
  word_store(target->data_word, data);
  // A replaced entry of the current date was already counted, so it reports false.
  return (old & ValidBit) == 0 || data_date(old) != date;
}
