#include "interface/strength.h"

#include <algorithm>
#include <cmath>

#include "interface/option.h"
#include "position/move.h"
#include "position/pv.h"
#include "position/value.h"
#include "search/search.h"

namespace {

// The levels measured; ratings between two of them play between them (the node budget grows
// geometrically, lines and spread linearly). The last row of a table is the rating its search
// plays unlimited; the row before it keeps a budget the clock of fast games rarely allows.
struct strength_anchor_t {
  int elo;
  double nodes;
  int lines;
  int spread;
};

// The classic search's levels.
constexpr strength_anchor_t ClassicAnchors[] = {
    {StrengthEloMin, 1000, 4, 120},
    {1400, 1800, 3, 95},
    {1700, 9300, 3, 80},
    {2000, 200000, 2, 25},
    {StrengthEloClassic, 1e6, 1, 0},
};
// The modern search's levels, above the classic search's full strength.
constexpr strength_anchor_t ModernAnchors[] = {
    {StrengthEloClassic, 17000, 1, 0},
    {2250, 74000, 1, 0},
    {2400, 220000, 1, 0},
    {StrengthEloMax, 2e6, 1, 0},
};

template <int N>
constexpr bool anchors_are_sound(const strength_anchor_t (&anchors)[N], int low, int high) {
  if (anchors[0].elo != low || anchors[N - 1].elo != high) return false;
  for (int i = 0; i < N; i++) {
    const strength_anchor_t &a = anchors[i];
    if (a.lines < 1 || a.lines > MultiPVMax || a.spread < 0 || a.spread > StrengthSpreadMax)
      return false;
    if (i > 0 && (a.elo <= anchors[i - 1].elo || a.nodes < anchors[i - 1].nodes)) return false;
  }
  return true;
}
static_assert(anchors_are_sound(ClassicAnchors, StrengthEloMin, StrengthEloClassic),
              "the classic levels must rise from the least to the classic rating");
static_assert(anchors_are_sound(ModernAnchors, StrengthEloClassic, StrengthEloMax),
              "the modern levels must rise from the classic rating to the full one");

// The share of a limited search's soft time budget it takes at least.
constexpr double ThinkShare = 0.5;

// The level of a rating strictly inside the table's range.
template <int N>
strength_t level_between(const strength_anchor_t (&anchors)[N], int elo) {
  int i = 0;
  while (anchors[i + 1].elo <= elo) i++;
  const strength_anchor_t &lo = anchors[i];
  const strength_anchor_t &hi = anchors[i + 1];
  const double t = double(elo - lo.elo) / double(hi.elo - lo.elo);
  strength_t s{};
  s.limited = true;
  s.node_budget = std::llround(lo.nodes * std::pow(hi.nodes / lo.nodes, t));
  s.lines = int(std::lround(lo.lines + t * (hi.lines - lo.lines)));
  s.spread = int(std::lround(lo.spread + t * (hi.spread - lo.spread)));
  return s;
}

}  // namespace

strength_t strength_of_elo(int elo) {
  elo = std::clamp(elo, StrengthEloMin, StrengthEloMax);
  strength_t s{};
  if (elo == StrengthEloClassic) return s;  // the classic full strength: as without the options
  if (elo >= StrengthEloMax) {
    s.search = strength_search_t::modern;  // the modern full strength
    return s;
  }
  if (elo < StrengthEloClassic) {
    s = level_between(ClassicAnchors, elo);
    s.search = strength_search_t::classic;
  } else {
    s = level_between(ModernAnchors, elo);
    s.search = strength_search_t::modern;
  }
  return s;
}

strength_t strength_from_options(const option_values_t &options) {
  if (!option_bool(options, OptionUciLimitStrength)) return strength_t{};
  return strength_of_elo(option_spin(options, OptionUciElo));
}

void strength_apply(const strength_t &strength, search_limits_t *limits,
                    search_settings_t *settings) {
  if (strength.search == strength_search_t::modern) {
    settings->modern = true;
    settings->nnue = true;
  } else if (strength.search == strength_search_t::classic) {
    settings->modern = false;
  }
  if (!strength.limited) return;
  const int64_t budget = std::max<int64_t>(strength.node_budget, 1);
  limits->node_limit = limits->has_node_limit ? std::min(limits->node_limit, budget) : budget;
  limits->has_node_limit = true;
  limits->node_limit_spares_first = true;
  settings->multipv = std::max(settings->multipv, strength.lines);  // both within 1 .. MultiPVMax
}

double strength_think_time(const search_limits_t &limits) {
  if (!limits.has_time_budget || limits.has_depth_cap) return 0.0;
  return std::max(0.0, std::min(limits.hard_time_budget, ThinkShare * limits.soft_time_budget));
}

int strength_pick(const search_report_t rows[], int count, int spread, uint64_t draw) {
  if (count <= 1) return 0;
  // A mate found is played, the quickest one.
  int mate = -1;
  for (int i = 0; i < count && i < MultiPVMax; i++) {
    const int moves = rows[i].mate_moves;
    if (rows[i].pv[0] != NoMove && moves > 0 && (mate < 0 || moves < rows[mate].mate_moves))
      mate = i;
  }
  if (mate >= 0) return mate;
  const search_report_t &best = rows[0];
  if (best.mate_moves < 0) return 0;  // mated whatever it plays: the longest resistance found
  spread = std::clamp(spread, 0, StrengthSpreadMax);
  uint64_t weights[MultiPVMax] = {};
  uint64_t total = 0;
  for (int i = 0; i < count && i < MultiPVMax; i++) {
    const search_report_t &row = rows[i];
    if (row.pv[0] == NoMove || row.mate_moves < 0) continue;
    // A shallower line may score above the first row: it counts as level with it.
    const int gap = std::max(0, best.value - row.value);
    if (gap > spread) continue;
    const uint64_t room = uint64_t(spread + 1 - gap);
    weights[i] = room * room;
    total += weights[i];
  }
  if (total == 0) return 0;
  uint64_t ticket = draw % total;
  for (int i = 0; i < count && i < MultiPVMax; i++) {
    if (ticket < weights[i]) return i;
    ticket -= weights[i];
  }
  return 0;
}

uint64_t strength_random(uint64_t *state) {
  // splitmix64
  uint64_t z = (*state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void strength_listener_t::on_lines(const search_report_t rows[], int count, int bound) {
  info_listener_t::on_lines(rows, count, bound);
  count_ = std::clamp(count, 0, MultiPVMax);
  std::copy(rows, rows + count_, rows_);
}

// The report row of a result's best line, for a search that has shown none.
static search_report_t row_of(const search_result_t &result) {
  search_report_t row{};
  const search_best_t &best = result.best;
  row.mate_moves = value_to_mate(best.value);
  row.depth = best.depth;
  row.max_height = best.depth;
  row.value = best.value;
  row.time_ms = result.elapsed * 1000.0;
  row.nodes = result.nodes;
  row.tb_hits = result.tb_hits;
  pv_copy(row.pv, best.pv);
  return row;
}

void strength_choose(const strength_t &strength, strength_listener_t *listener,
                     search_result_t *result, uint64_t *random_state) {
  search_best_t &best = result->best;
  if (!strength.limited || best.move == NoMove) return;
  const int count = listener->count();
  const search_report_t *rows = listener->rows();
  // A draw needs the report to show the result's line first; without it the result is played
  // and shown.
  const bool shown = count > 0 && rows[0].pv[0] == best.move;
  const int chosen =
      shown ? strength_pick(rows, count, strength.spread, strength_random(random_state)) : 0;
  if (shown && chosen == 0) return;
  const search_report_t row = shown ? rows[chosen] : row_of(*result);
  if (shown) {
    best.move = row.pv[0];
    best.value = row.value;
    best.bound = BoundExact;
    best.depth = row.depth;
    pv_copy(best.pv, row.pv);
  }
  listener->info_listener_t::on_lines(&row, 1, shown ? BoundExact : best.bound);
}
