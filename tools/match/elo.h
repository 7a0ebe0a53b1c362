// The Elo difference that a match's wins, draws and losses measure, with its 95% error bar.
#pragma once

struct elo_estimate_t {
  double score;  // points per game of the first player, 0 to 1
  double elo;    // +-infinity when the score is 1 or 0
  double error;  // half the width of the 95% interval; infinity when it reaches a score of 0 or 1
  double draw_ratio;
  double los;  // likelihood of superiority: chance that the first player is the stronger
};

// No games give score 0.5, elo 0 and an infinite error. See elo.cpp for the formulas.
elo_estimate_t elo_estimate(int wins, int draws, int losses);

// The logistic Elo difference of a score per game: -400 log10(1 / score - 1).
double elo_of_score(double score);
