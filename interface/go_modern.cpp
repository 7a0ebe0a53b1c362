#include "interface/go_modern.h"

#include <algorithm>

static constexpr int ModernMovesToGo = 20;      // the base is this share of the clock ...
static constexpr int ModernMaxMovesToGo = 50;   // (a given movestogo, bounded)
static constexpr double ModernIncShare = 0.75;  // ... plus this share of the increment
static constexpr double ModernPonderFactor = 1.25;
static constexpr double ModernHardFactor = 5.0;  // the hard limit: this many bases ...
static constexpr double ModernHardShare = 0.3;   // ... but never more than this of the clock
static constexpr double ModernSoftShare = 0.2;   // the base never more than this of the clock

go_budget_t go_modern_budget(double time, double inc, int movestogo, bool ponder, double overhead) {
  const double available = std::max(0.0, time - overhead);
  const int mtg = movestogo >= 1 ? std::min(movestogo + 1, ModernMaxMovesToGo) : ModernMovesToGo;
  double base = available / mtg + ModernIncShare * inc;
  if (ponder) base *= ModernPonderFactor;
  go_budget_t budget;
  budget.hard = std::min(ModernHardShare * available, ModernHardFactor * base);
  budget.soft = std::min({base, ModernSoftShare * available, budget.hard});
  return budget;
}
