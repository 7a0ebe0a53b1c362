// Transposition table: sizing, dates, probe and store.
#include "search/trans.h"

#include <atomic>

#include "util/util.h"

// The two sentinels are tested strictly: a lower bound counts as present only above -30000 and an
// upper bound only below +30000. Both fit the int16_t fields they are stored in.
static constexpr int NoLowerBound = -30000;
static constexpr int NoUpperBound = +30000;
static constexpr uint64_t Megabyte = uint64_t(1) << 20;

// ---------------------------------------------------------------------------------------------
// Slots: two words, each loaded and stored whole

static uint64_t word_load(const uint64_t &word) {
  // The cast only satisfies atomic_ref; loading changes nothing. Relaxed order keeps a single word
  // from tearing but does not tie the two words of a slot together, which is left to the folded
  // key check.
  return std::atomic_ref<uint64_t>(const_cast<uint64_t &>(word)).load(std::memory_order_relaxed);
}

static void word_store(uint64_t &word, uint64_t value) {
  std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
}

// Both halves of the data word enter the result, so a change confined to one half always changes
// the check.
static uint32_t fold(uint64_t word) { return uint32_t(word) ^ uint32_t(word >> 32); }

// Narrowing to unsigned first stops sign extension: -128 becomes 0x80, where widening it directly
// would set every bit above and spoil the neighbouring fields.
static uint64_t byte_at(int value, int shift) { return uint64_t(uint8_t(value)) << shift; }
static uint64_t half_at(int value, int shift) { return uint64_t(uint16_t(value)) << shift; }

static trans_entry_t slot_decode(uint64_t key_word, uint64_t data_word) {
  trans_entry_t e;
  // XOR undoes itself, so folding in the same data word again gives back the plain check. With a
  // data word of another fold the result differs from the stored key's check.
  e.check_key = uint32_t(key_word) ^ fold(data_word);
  e.move = uint16_t(key_word >> 32);
  e.entry_depth = int8_t(uint8_t(key_word >> 48));
  e.stamp = uint8_t(key_word >> 56);
  e.move_store_depth = int8_t(uint8_t(data_word));
  e.spare = uint8_t(data_word >> 8);
  e.lower_depth = int8_t(uint8_t(data_word >> 16));
  e.upper_depth = int8_t(uint8_t(data_word >> 24));
  e.lower_bound = int16_t(uint16_t(data_word >> 32));
  e.upper_bound = int16_t(uint16_t(data_word >> 48));
  return e;
}

static void slot_write(trans_slot_t *slot, const trans_entry_t &e) {
  // The data word is built first because the key word needs its fold. The shifts must mirror those
  // in slot_decode.
  const uint64_t data_word = byte_at(e.move_store_depth, 0) | byte_at(e.spare, 8) |
                             byte_at(e.lower_depth, 16) | byte_at(e.upper_depth, 24) |
                             half_at(e.lower_bound, 32) | half_at(e.upper_bound, 48);
  const uint64_t key_word = uint64_t(e.check_key ^ fold(data_word)) | half_at(e.move, 32) |
                            byte_at(e.entry_depth, 48) | byte_at(e.stamp, 56);
  word_store(slot->key_word, key_word);
  word_store(slot->data_word, data_word);
}

trans_entry_t trans_slot_read(const trans_slot_t *slot) {
  return slot_decode(word_load(slot->key_word), word_load(slot->data_word));
}

// A slot whose stamp alone changes: its key word is written again, its data word is not.
static void slot_stamp(trans_slot_t *slot, uint64_t key_word, int stamp) {
  // The stamp lies outside the low 32 bits and the fold covers only the data word, so the check
  // stays valid with a new stamp.
  word_store(slot->key_word, (key_word & ~(uint64_t(0xFF) << 56)) | byte_at(stamp, 56));
}

// ---------------------------------------------------------------------------------------------
// The table

static void empty_entries(trans_t *t) {
  // An empty slot has no mark of its own. A key whose upper half is 0 matches it, but then gets
  // move 0, NoDepth and the two no-bound values.
  trans_entry_t e;
  e.check_key = 0;
  e.move = 0;
  e.entry_depth = NoDepth;
  e.stamp = 0;
  e.move_store_depth = NoDepth;
  e.spare = 0;
  e.lower_depth = NoDepth;
  e.upper_depth = NoDepth;
  e.lower_bound = NoLowerBound;
  e.upper_bound = NoUpperBound;
  for (uint64_t i = 0; i < t->entry_count; i++) slot_write(&t->entries[i], e);
}

static void set_date(trans_t *t, int date) {
  t->search_date = date;
  for (int d = 0; d < TransDateCount; d++) {
    // Adding TransDateCount keeps the remainder from going negative. At date 3, stamp 3 has age 0,
    // stamp 2 age 1 and stamp 4 age (3 - 4 + 16) % 16 = 15.
    t->date_age[d] = (t->search_date - d + TransDateCount) % TransDateCount;
  }
  t->fresh_count = 0;
}

// Must run before the first trans_alloc, which frees whatever entries points to.
void trans_init(trans_t *t) {
  t->entries = nullptr;
  t->entry_count = 0;
  t->index_mask = 0;
  t->endgame = false;
  set_date(t, 0);
}

uint64_t trans_size_bytes(int megabytes) {
  // The comparison is made on the signed value, so -5 gives 16 MB instead of turning into a huge
  // unsigned size.
  uint64_t mb = megabytes < 4 ? 16 : uint64_t(megabytes);
  if (mb > TransMaxMegabytes) mb = TransMaxMegabytes;
  const uint64_t bytes = mb * Megabyte;
  uint64_t size = 1;
  while (size * 2 <= bytes) size *= 2;
  return size;
}

bool trans_alloc(trans_t *t, int megabytes) {
  const uint64_t n = trans_size_bytes(megabytes) / sizeof(trans_slot_t);
  // A cluster may start at any of the n indices, so the last one needs three more slots. For 4 MB,
  // n is 262144 and count 262147.
  const uint64_t count = n + TransClusterSize - 1;
  // Emptying the table writes every page: a table the machine cannot hold is refused here
  // rather than granted by an overcommitting system and then paid for by the out-of-memory
  // killer.
  const uint64_t bytes = count * sizeof(trans_slot_t);
  if (bytes > my_memory_size()) return false;
  void *memory = my_try_malloc_table(bytes);
  if (memory == nullptr) return false;
  // The old table goes only once the new memory is in hand, so both failure returns above leave it
  // usable.
  trans_free(t);
  t->entries = static_cast<trans_slot_t *>(memory);
  t->entry_count = count;
  t->index_mask = n - 1;
  trans_clear(t);
  return true;
}

void trans_free(trans_t *t) {
  my_free(t->entries);
  t->entries = nullptr;
  t->entry_count = 0;
  t->index_mask = 0;
}

// Emptied entries carry stamp 0, which is also the date set here. Until trans_inc_date moves the
// date on, stores into them do not count as fresh.
void trans_clear(trans_t *t) {
  set_date(t, 0);
  empty_entries(t);
}

void trans_inc_date(trans_t *t) { set_date(t, (t->search_date + 1) % TransDateCount); }

bool trans_retrieve(trans_t *t, uint64_t key, int *move, int *lower_depth, int *upper_depth,
                    int *lower_bound, int *upper_bound) {
  // The low half picks the cluster and the upper half is compared. Key bits between the index mask
  // and bit 32 are not compared, so keys differing only there share an entry.
  const uint32_t check = uint32_t(key >> 32);
  trans_slot_t *cluster = trans_cluster_of(t, key);
  for (int i = 0; i < TransClusterSize; i++) {
    trans_slot_t *slot = &cluster[i];
    // The raw word is kept because slot_stamp rewrites it with only the stamp changed.
    const uint64_t key_word = word_load(slot->key_word);
    const trans_entry_t e = slot_decode(key_word, word_load(slot->data_word));
    if (e.check_key != check) continue;
    // A probed entry counts as current, so the replacement keeps it.
    if (e.stamp != t->search_date) slot_stamp(slot, key_word, t->search_date);
    *move = e.move;
    *lower_depth = e.lower_depth;
    *upper_depth = e.upper_depth;
    *lower_bound = e.lower_bound;
    *upper_bound = e.upper_bound;
    return true;
  }
  return false;
}

// Each part of an existing entry is replaced only by a store at least as deep (always in the
// endgame); a bound the store does not carry leaves the stored one alone.
static bool update_entry(const trans_t *t, trans_entry_t &e, int move, int depth, int lower_bound,
                         int upper_bound) {
  // Must be read before the next line overwrites the stamp.
  const bool fresh = e.stamp != t->search_date;
  e.stamp = uint8_t(t->search_date);
  if (t->endgame || e.entry_depth < depth) e.entry_depth = int8_t(depth);
  // At equal depth the newer move wins, and move 0 leaves the stored one in place.
  if (move != 0 && (t->endgame || e.move_store_depth <= depth)) {
    e.move_store_depth = int8_t(depth);
    e.move = uint16_t(move);
  }
  // Outside the endgame, a store at depth 5 with bounds 10 and 60 into an entry holding only lower
  // bound 40 at depth 7 keeps the 40 and adds upper bound 60 at depth 5.
  if (lower_bound > NoLowerBound && (t->endgame || e.lower_depth <= depth)) {
    e.lower_depth = int8_t(depth);
    e.lower_bound = int16_t(lower_bound);
  }
  if (upper_bound < NoUpperBound && (t->endgame || e.upper_depth <= depth)) {
    e.upper_depth = int8_t(depth);
    e.upper_bound = int16_t(upper_bound);
  }
  return fresh;
}

static bool replace_entry(const trans_t *t, trans_entry_t &e, uint32_t check, int move, int depth,
                          int lower_bound, int upper_bound) {
  // Judged by the victim's old stamp: overwriting an entry already stamped in this search adds
  // nothing to the count.
  const bool fresh = e.stamp != t->search_date;
  e.check_key = check;
  e.stamp = uint8_t(t->search_date);
  e.entry_depth = int8_t(depth);
  e.move = uint16_t(move);
  // Parts the store lacks get NoDepth, so a later store at any depth can fill them.
  e.move_store_depth = int8_t(move != 0 ? depth : NoDepth);
  e.lower_depth = int8_t(lower_bound > NoLowerBound ? depth : NoDepth);
  e.upper_depth = int8_t(upper_bound < NoUpperBound ? depth : NoDepth);
  e.lower_bound = int16_t(lower_bound);
  e.upper_bound = int16_t(upper_bound);
  return fresh;
}

// A matching entry anywhere in the cluster is updated in place; the victim chosen along the way is
// overwritten only when all four slots fail to match.
bool trans_store(trans_t *t, uint64_t key, int move, int depth, int lower_bound, int upper_bound) {
  const uint32_t check = uint32_t(key >> 32);
  trans_slot_t *cluster = trans_cluster_of(t, key);
  trans_slot_t *victim = cluster;
  trans_entry_t victim_entry{};
  int victim_score = -1000000;
  for (int i = 0; i < TransClusterSize; i++) {
    trans_entry_t e = trans_slot_read(&cluster[i]);
    if (e.check_key == check) {
      const bool fresh = update_entry(t, e, move, depth, lower_bound, upper_bound);
      slot_write(&cluster[i], e);
      return fresh;
    }
    // Older searches first, then shallower entries; the first of equal scores.
    const int score = t->date_age[e.stamp] * 256 - e.entry_depth;
    // One date of age outweighs any depth difference: age 1 at depth 127 scores 129, age 0 at
    // depth -128 only 128. Emptied entries therefore go first among those of their age.
    if (score > victim_score) {
      victim_score = score;
      victim = &cluster[i];
      victim_entry = e;
    }
  }
  const bool fresh = replace_entry(t, victim_entry, check, move, depth, lower_bound, upper_bound);
  slot_write(victim, victim_entry);
  return fresh;
}

// The divisor includes the three extra slots, and a table without entries gives 0 instead of
// dividing by zero.
double trans_hashfull(const trans_t *t, int64_t fresh_count) {
  return t->entry_count == 0 ? 0.0 : double(fresh_count) / double(t->entry_count);
}
