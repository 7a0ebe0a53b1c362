#include "tools/match/elo.h"

#include <cmath>
#include <limits>

double elo_of_score(double score) {
  if (score <= 0.0) return -std::numeric_limits<double>::infinity();
  if (score >= 1.0) return std::numeric_limits<double>::infinity();
  return -400.0 * std::log10(1.0 / score - 1.0) + 0.0;  // + 0.0: no "-0" for an even score
}

// With n = W + D + L games, the score per game is s = (W + D / 2) / n. Each game gives 1, 1/2
// or 0 points with the observed frequencies, so the variance of one game's points is
//   var = (W (1 - s)^2 + D (1/2 - s)^2 + L (0 - s)^2) / n      (the trinomial estimate)
// and the score's standard error is sqrt(var / n). The 95% interval of the score is
// s +- 1.959964 sqrt(var / n); the error bar is half the width of that interval carried over
// to Elo: (elo(s_high) - elo(s_low)) / 2.
// The likelihood of superiority counts decisive games only: LOS = (1 + erf((W - L) /
// sqrt(2 (W + L)))) / 2.
elo_estimate_t elo_estimate(int wins, int draws, int losses) {
  constexpr double Z95 = 1.959963984540054;
  const double infinity = std::numeric_limits<double>::infinity();
  const double n = double(wins) + double(draws) + double(losses);
  elo_estimate_t estimate{0.5, 0.0, infinity, 0.0, 0.5};
  if (n <= 0.0) return estimate;
  const double s = (double(wins) + 0.5 * double(draws)) / n;
  const double variance = (double(wins) * (1.0 - s) * (1.0 - s) +
                           double(draws) * (0.5 - s) * (0.5 - s) + double(losses) * s * s) /
                          n;
  const double margin = Z95 * std::sqrt(variance / n);
  estimate.score = s;
  estimate.elo = elo_of_score(s);
  estimate.draw_ratio = double(draws) / n;
  const double low = s - margin, high = s + margin;
  estimate.error =
      low <= 0.0 || high >= 1.0 ? infinity : (elo_of_score(high) - elo_of_score(low)) / 2.0;
  if (wins + losses > 0) {
    estimate.los = 0.5 * (1.0 + std::erf(double(wins - losses) / std::sqrt(2.0 * (wins + losses))));
  }
  return estimate;
}
