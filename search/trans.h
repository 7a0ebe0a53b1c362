// Transposition table: per position key the best move and separate lower and upper bounds,
// each with the depth that established it. Clusters of four 16-byte entries; replacement
// prefers entries of older searches, then shallower ones. A search date (0 to 15), advanced
// at every search start, ages entries without clearing them.
//
// Every search thread reads and writes the table without locks. A slot is two 64-bit words,
// each read and written whole; the key check stored in the first word is folded with the
// second, so a slot whose words come from two different stores fails its check and reads as
// a slot of another position. A move taken from the table is checked before it is played.
#pragma once

#include <cstdint>

// The contents of one slot. -128 means "no depth"; -30000 / +30000 as lower / upper bound mean
// "no bound". Mate and table scores are stored node-relative (value_to_trans).
struct trans_entry_t {
  uint32_t check_key;  // upper 32 bits of the position key
  uint16_t move;
  int8_t entry_depth;  // greatest depth ever stored here; used for replacement
  uint8_t stamp;       // search date of the last store or successful probe
  int8_t move_store_depth;
  uint8_t spare;
  int8_t lower_depth;
  int8_t upper_depth;
  int16_t lower_bound;
  int16_t upper_bound;
};

// One slot as stored: the key check (folded with the data word), move, entry depth and stamp in
// the first word; the move's store depth and the two bounds with their depths in the second.
struct trans_slot_t {
  uint64_t key_word;
  uint64_t data_word;
};
static_assert(sizeof(trans_slot_t) == 16, "a cluster of four slots must fill 64 bytes");

constexpr int NoDepth = -128;
constexpr int TransDateCount = 16;
constexpr int TransClusterSize = 4;
constexpr int TransMaxMegabytes = 65536;  // larger "Hash" values are clamped to this

// The table every search thread reads and writes. The search sets the date and the endgame mode
// at its start, before any thread probes.
struct trans_t {
  trans_slot_t *entries;
  uint64_t entry_count;  // a power of two n plus 3, so the last clusters are complete
  uint64_t index_mask;   // n - 1, at most 2^32 - 1: the low half of a key picks the cluster
  int search_date;
  int date_age[TransDateCount];  // searches since each date, 0 to 15
  // When neither side has more than one piece besides its king: stores into an existing entry
  // then overwrite depths and values whatever their depth.
  bool endgame;
  // Entries first stamped with the current date by a store, as counted by the last search (the
  // search counts them itself while it runs).
  int64_t fresh_count;
};

void trans_init(trans_t *t);
// Replaces the entries by an empty table for a "Hash" value in megabytes (see trans_size_bytes).
// False, leaving the table as it was, when the memory cannot be had: more than the machine has,
// or refused by the system.
bool trans_alloc(trans_t *t, int megabytes);
void trans_free(trans_t *t);
void trans_clear(trans_t *t);
void trans_inc_date(trans_t *t);
bool trans_retrieve(trans_t *t, uint64_t key, int *move, int *lower_depth, int *upper_depth,
                    int *lower_bound, int *upper_bound);
// True when the store stamped an entry with the current date for the first time.
bool trans_store(trans_t *t, uint64_t key, int move, int depth, int lower_bound, int upper_bound);
// The contents of a slot, its key check unfolded.
trans_entry_t trans_slot_read(const trans_slot_t *slot);
// Share of the table holding entries stamped by the current search, 0 to 1.
double trans_hashfull(const trans_t *t, int64_t fresh_count);

// The first of the TransClusterSize slots that key may occupy (the table must have entries).
inline trans_slot_t *trans_cluster_of(const trans_t *t, uint64_t key) {
  return t->entries + (key & t->index_mask);
}

// Asks the processor for the cluster of key ahead of the probe that follows (the two cache
// lines a cluster may span).
inline void trans_prefetch(const trans_t *t, uint64_t key) {
  if (t->entry_count == 0) return;
  const trans_slot_t *cluster = trans_cluster_of(t, key);
  __builtin_prefetch(cluster);
  __builtin_prefetch(cluster + TransClusterSize - 1);
}

// Bytes of entries for a "Hash" value in megabytes: below 4 gives 16 MB, above the maximum is
// clamped, and the result is rounded down to a power of two.
uint64_t trans_size_bytes(int megabytes);
