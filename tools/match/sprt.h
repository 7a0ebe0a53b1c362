// The sequential probability ratio test of a match: after each pair of games (one opening, the
// colours swapped) it weighs "engine 1 is elo0 stronger" (H0) against "elo1 stronger" (H1) and
// says when the evidence decides. Elo here is logistic Elo, the scale of elo_of_score.
#pragma once

#include <string>

// Pairs of games by engine 1's points in the pair, in half points: pairs[0] lost both games,
// pairs[2] scored 1 of 2 (two draws, or a win and a loss), pairs[4] won both.
struct sprt_pentanomial_t {
  long long pairs[5] = {0, 0, 0, 0, 0};

  long long count() const { return pairs[0] + pairs[1] + pairs[2] + pairs[3] + pairs[4]; }
};

struct sprt_config_t {
  bool enabled = false;
  double elo0 = 0.0, elo1 = 0.0;  // logistic Elo of H0 and H1, elo0 < elo1
  double alpha = 0.05;            // chance of accepting H1 when H0 holds
  double beta = 0.05;             // chance of accepting H0 when H1 holds
  // No verdict before this many pairs: the first pairs' variance is too rough a guess (a
  // single pair won twice already gives an LLR of 3.8 for elo0 0, elo1 10).
  long long min_pairs = 10;
  // The pairs of an earlier run of the same test (a match that reached its cap or was cut
  // short): the test goes on from them, as if that run had never stopped.
  sprt_pentanomial_t earlier;
};

enum sprt_verdict_t { SprtUndecided, SprtAcceptH0, SprtAcceptH1 };

// The log-likelihood ratio of H1 against H0 for the pairs played (0 without any; see sprt.cpp).
double sprt_llr(const sprt_pentanomial_t &pentanomial, double elo0, double elo1);

// The bounds of the test: log(beta / (1 - alpha)) and log((1 - beta) / alpha).
double sprt_lower_bound(const sprt_config_t &config);
double sprt_upper_bound(const sprt_config_t &config);

// H0 at or below the lower bound, H1 at or above the upper one, else (and before min_pairs
// pairs) undecided.
sprt_verdict_t sprt_verdict(const sprt_config_t &config, double llr, long long pairs);

// "elo0=0,elo1=10" or "0,10", optionally followed by ",alpha=0.05,beta=0.05". False (with the
// reason in *error) for anything else, and when elo0 is not below elo1.
bool sprt_parse(const std::string &text, sprt_config_t *config, std::string *error);
