#include "search/trans.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "util/util.h"

namespace {

// A small table on the stack: 8 entries plus the 3 that complete the last clusters.
struct small_table_t {
  static constexpr uint32_t N = 8;
  trans_slot_t storage[N + 3];
  trans_t t;
  small_table_t() {
    t.entries = storage;
    t.entry_count = N + 3;
    t.index_mask = N - 1;
    t.endgame = false;
    trans_clear(&t);
    trans_inc_date(&t);  // as at a search start: the emptied entries are then old
  }
};

struct probe_t {
  bool found;
  int move, lower_depth, upper_depth, lower_bound, upper_bound;
};

probe_t probe(trans_t *t, uint64_t key) {
  probe_t p{false, -1, -1, -1, -1, -1};
  p.found = trans_retrieve(t, key, &p.move, &p.lower_depth, &p.upper_depth, &p.lower_bound,
                           &p.upper_bound);
  return p;
}

// Keys in one cluster (same low bits), told apart by their upper 32 bits.
uint64_t key_in_cluster(uint32_t index, uint32_t check) { return (uint64_t(check) << 32) | index; }

}  // namespace

TEST(TransSize, HashMegabytesRoundDownToPowerOfTwoAndAreClamped) {
  struct {
    int megabytes;
    uint64_t bytes;
  } cases[] = {
      {16, 16ull << 20},         {100, 64ull << 20},      {4, 4ull << 20},
      {3, 16ull << 20},          {0, 16ull << 20},        {-5, 16ull << 20},
      {1024, 1024ull << 20},     {1500, 1024ull << 20},   {2048, 2048ull << 20},
      {40000, 32768ull << 20},   {65536, 65536ull << 20}, {65537, 65536ull << 20},
      {INT_MAX, 65536ull << 20},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(trans_size_bytes(c.megabytes), c.bytes) << "Hash " << c.megabytes;
  }
}

TEST(TransStore, StoredMoveAndBoundsComeBackWithTheirDepths) {
  small_table_t s;
  const uint64_t key = 0x123456789abcdef0ull;
  trans_store(&s.t, key, 0x0123, 6, 15, 40);
  const probe_t p = probe(&s.t, key);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.move, 0x0123);
  EXPECT_EQ(p.lower_depth, 6);
  EXPECT_EQ(p.upper_depth, 6);
  EXPECT_EQ(p.lower_bound, 15);
  EXPECT_EQ(p.upper_bound, 40);
}

TEST(TransStore, ProbeMissLeavesOutputsUntouched) {
  small_table_t s;
  trans_store(&s.t, key_in_cluster(1, 7), 0x0123, 6, 15, 40);
  const probe_t p = probe(&s.t, key_in_cluster(1, 8));  // same cluster, other position
  EXPECT_FALSE(p.found);
  EXPECT_EQ(p.move, -1);
  EXPECT_EQ(p.lower_bound, -1);
}

TEST(TransStore, ShallowerStoreKeepsDeeperBoundAndFillsMissingOne) {
  for (const bool endgame : {false, true}) {
    small_table_t s;
    const uint64_t key = key_in_cluster(2, 99);
    trans_store(&s.t, key, 0, 7, 40, 30000);  // lower bound 40 at depth 7, no upper bound
    s.t.endgame = endgame;
    trans_store(&s.t, key, 0, 5, 10, 60);
    const probe_t p = probe(&s.t, key);
    ASSERT_TRUE(p.found);
    const trans_entry_t e = trans_slot_read(&s.storage[2]);
    if (!endgame) {
      EXPECT_EQ(p.lower_bound, 40);
      EXPECT_EQ(p.lower_depth, 7);
      EXPECT_EQ(e.entry_depth, 7);
    } else {
      // In the endgame a store overwrites whatever depth it meets.
      EXPECT_EQ(p.lower_bound, 10);
      EXPECT_EQ(p.lower_depth, 5);
      EXPECT_EQ(e.entry_depth, 5);
    }
    EXPECT_EQ(p.upper_bound, 60);
    EXPECT_EQ(p.upper_depth, 5);
  }
}

TEST(TransStore, FailLowAfterFailHighAtSameDepthKeepsBothBounds) {
  small_table_t s;
  const uint64_t key = key_in_cluster(3, 5);
  trans_store(&s.t, key, 0x0222, 4, 70, 30000);
  trans_store(&s.t, key, 0, 4, -30000, 90);
  const probe_t p = probe(&s.t, key);
  EXPECT_EQ(p.move, 0x0222);  // a store without a move keeps the stored one
  EXPECT_EQ(p.lower_bound, 70);
  EXPECT_EQ(p.upper_bound, 90);
}

TEST(TransStore, PrincipalVariationMoveOnlyFillsEntriesWithoutADeeperMove) {
  small_table_t s;
  const uint64_t fresh = key_in_cluster(0, 1);
  trans_store(&s.t, fresh, 0x0333, -127, -30000, 30000);
  probe_t p = probe(&s.t, fresh);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.move, 0x0333);
  EXPECT_EQ(p.lower_depth, NoDepth);
  EXPECT_EQ(p.upper_depth, NoDepth);
  EXPECT_EQ(trans_slot_read(&s.storage[0]).move_store_depth, -127);

  const uint64_t searched = key_in_cluster(0, 2);
  trans_store(&s.t, searched, 0x0444, 3, 5, 30000);
  trans_store(&s.t, searched, 0x0555, -127, -30000, 30000);
  p = probe(&s.t, searched);
  EXPECT_EQ(p.move, 0x0444);
  EXPECT_EQ(p.lower_bound, 5);

  trans_store(&s.t, fresh, 0x0666, -127, -30000, 30000);
  EXPECT_EQ(probe(&s.t, fresh).move, 0x0666);
}

TEST(TransReplace, OlderSearchesGoFirstThenShallowEntriesThenFirstOfCluster) {
  small_table_t s;
  // Fill cluster 4 (entries 4..7) in the current search at depths 3, 1, 5, 1.
  const int depths[4] = {3, 1, 5, 1};
  for (uint32_t i = 0; i < 4; i++) trans_store(&s.t, key_in_cluster(4, 10 + i), 0, depths[i], 0, 0);
  // A fifth position replaces the first shallowest entry (depth 1, the second slot).
  trans_store(&s.t, key_in_cluster(4, 20), 0, 9, 0, 0);
  EXPECT_FALSE(probe(&s.t, key_in_cluster(4, 11)).found);
  EXPECT_TRUE(probe(&s.t, key_in_cluster(4, 13)).found);

  // After a new date every entry is old: the shallowest old one (13, depth 1) goes first.
  trans_inc_date(&s.t);
  trans_store(&s.t, key_in_cluster(4, 30), 0, 1, 0, 0);
  EXPECT_FALSE(probe(&s.t, key_in_cluster(4, 13)).found);
  // Probes refresh 10 and 20; then the deep old entry 12 goes before the shallow current 30.
  EXPECT_TRUE(probe(&s.t, key_in_cluster(4, 10)).found);
  EXPECT_TRUE(probe(&s.t, key_in_cluster(4, 20)).found);
  trans_store(&s.t, key_in_cluster(4, 31), 0, 1, 0, 0);
  EXPECT_FALSE(probe(&s.t, key_in_cluster(4, 12)).found);
  EXPECT_TRUE(probe(&s.t, key_in_cluster(4, 30)).found);
}

TEST(TransIndex, LowBitsPickTheClusterAndClustersOverlap) {
  small_table_t s;
  // Index 7 is the last cluster: entries 7..10, three of them past the power of two.
  for (uint32_t i = 0; i < 4; i++) trans_store(&s.t, key_in_cluster(7, 40 + i), 0, 2, 0, 0);
  for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(trans_slot_read(&s.storage[7 + i]).check_key, 40 + i);
  // Index 15 masks to 7: the same cluster.
  EXPECT_TRUE(probe(&s.t, key_in_cluster(15, 41)).found);
  // Cluster 5 overlaps entries 7 and 8 of cluster 7.
  EXPECT_TRUE(probe(&s.t, key_in_cluster(5, 40)).found);
}

TEST(TransStats, HashfullCountsEntriesWrittenInThisSearch) {
  small_table_t s;
  // A store tells whether it stamped an entry for the first time in this search.
  EXPECT_TRUE(trans_store(&s.t, key_in_cluster(0, 1), 0, 2, 0, 0));
  EXPECT_FALSE(trans_store(&s.t, key_in_cluster(0, 1), 0, 3, 0, 0));  // same entry: not again
  EXPECT_TRUE(trans_store(&s.t, key_in_cluster(2, 1), 0, 2, 0, 0));
  trans_inc_date(&s.t);
  EXPECT_TRUE(trans_store(&s.t, key_in_cluster(0, 1), 0, 2, 0, 0));  // an old entry refreshed
  EXPECT_TRUE(probe(&s.t, key_in_cluster(2, 1)).found);              // refreshed by a probe
  EXPECT_FALSE(trans_store(&s.t, key_in_cluster(2, 1), 0, 2, 0, 0));
  EXPECT_DOUBLE_EQ(trans_hashfull(&s.t, 11), 1.0);
  EXPECT_DOUBLE_EQ(trans_hashfull(&s.t, 0), 0.0);
}

// Threads store without locks: a slot read while another thread writes it may combine the
// first word of one store with the second word of another. Such a slot must not read as
// either position, so no bound of one position is ever taken for the other.
TEST(TransLockless, SlotMixingTwoStoresMatchesNeitherKey) {
  small_table_t s;
  const uint64_t a = key_in_cluster(1, 0xA0A0A0A0u), b = key_in_cluster(1, 0xB0B0B0B0u);
  trans_store(&s.t, a, 0x0123, 6, 15, 40);
  const trans_slot_t slot_a = s.storage[1];
  trans_clear(&s.t);
  trans_inc_date(&s.t);
  trans_store(&s.t, b, 0x0456, 9, -300, 200);
  const trans_slot_t slot_b = s.storage[1];

  s.storage[1] = trans_slot_t{slot_a.key_word, slot_b.data_word};
  EXPECT_FALSE(probe(&s.t, a).found);
  EXPECT_FALSE(probe(&s.t, b).found);
  s.storage[1] = trans_slot_t{slot_b.key_word, slot_a.data_word};
  EXPECT_FALSE(probe(&s.t, a).found);
  EXPECT_FALSE(probe(&s.t, b).found);
  s.storage[1] = slot_b;
  EXPECT_EQ(probe(&s.t, b).lower_bound, -300);
}

// A size the machine cannot hold is refused and the table stays as it was; a size it can hold
// replaces the table by an empty one.
TEST(TransAlloc, ATableLargerThanTheMachineIsRefusedAndTheOldOneKept) {
  trans_t t;
  trans_init(&t);
  ASSERT_TRUE(trans_alloc(&t, 4));
  const uint64_t four_mb = (4ull << 20) / sizeof(trans_entry_t);
  EXPECT_EQ(t.entry_count, four_mb + 3);
  EXPECT_EQ(t.index_mask, four_mb - 1);
  trans_store(&t, 0x1234567800000042ull, 0x0123, 5, 10, 20);
  if (my_memory_size() < (65536ull << 20) + (4ull << 20)) {
    const trans_slot_t *entries = t.entries;
    EXPECT_FALSE(trans_alloc(&t, 65536));
    EXPECT_EQ(t.entries, entries);
    EXPECT_EQ(t.entry_count, four_mb + 3);
    int move = 0, lower_depth, upper_depth, lower_bound, upper_bound;
    EXPECT_TRUE(trans_retrieve(&t, 0x1234567800000042ull, &move, &lower_depth, &upper_depth,
                               &lower_bound, &upper_bound));
    EXPECT_EQ(move, 0x0123);
  }
  ASSERT_TRUE(trans_alloc(&t, 8));
  EXPECT_EQ(t.entry_count, 2 * four_mb + 3);
  int move = 0, lower_depth, upper_depth, lower_bound, upper_bound;
  EXPECT_FALSE(trans_retrieve(&t, 0x1234567800000042ull, &move, &lower_depth, &upper_depth,
                              &lower_bound, &upper_bound));
  trans_free(&t);
}
