// The modern search's transposition table: one entry per position (move, value, static
// evaluation, depth, bound, principal-variation flag and search date) in the slots of the
// table the engine owns (search/trans.h), so "Hash" sizes both searches. An engine that
// switches between the two searches empties the table, since each reads only its own format.
//
// Lockless: the key word of a slot is the position key folded with the data word, so a slot
// whose two words come from two different stores fails its key check. Replacement keeps, per
// cluster of four, the entry worth most: depth minus eight times its age.
#pragma once

#include <cstdint>

#include "search/trans.h"

constexpr int ModernBoundNone = 0;
constexpr int ModernBoundUpper = 1;
constexpr int ModernBoundLower = 2;
constexpr int ModernBoundExact = 3;
constexpr int ModernTtNoValue = -32767;  // an entry with only a static evaluation
constexpr int ModernTtDepthQs = 0;       // depth of quiescence entries
constexpr int ModernTtDepthNone = -6;    // depth of evaluation-only entries

struct modern_tt_hit_t {
  int move;
  int value;  // node-relative (value_to_trans), ModernTtNoValue when none
  int eval;   // static evaluation, ModernTtNoValue when none
  int depth;
  int bound;
  bool pv;  // the position was once on a principal variation
};

// True with *hit filled when the table has the position.
bool modern_tt_probe(const trans_t *t, uint64_t key, modern_tt_hit_t *hit);
// Stores the position's result; an existing entry of the position keeps its move when the store
// has none, and a deeper entry of the same date is kept unless the store is exact. True when the
// store took a slot of an older search (a fresh entry for hashfull).
bool modern_tt_store(trans_t *t, uint64_t key, int move, int value, int eval, int depth, int bound,
                     bool pv);
