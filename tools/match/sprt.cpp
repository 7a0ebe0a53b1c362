#include "tools/match/sprt.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The expected score per game of a logistic Elo difference.
double score_of_elo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

// A number filling the whole text; false for anything else.
bool parse_number(const std::string &text, double *value) {
  if (text.empty()) return false;
  char *end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(*value);
}

std::vector<std::string> split_commas(const std::string &text) {
  std::vector<std::string> parts;
  size_t begin = 0;
  for (;;) {
    const size_t comma = text.find(',', begin);
    parts.push_back(text.substr(begin, comma - begin));
    if (comma == std::string::npos) return parts;
    begin = comma + 1;
  }
}

}  // namespace

// The generalised SPRT with the pentanomial model, as the engine-testing frameworks run it.
// Each pair of games is one observation x, engine 1's points in the pair divided by 2: 0, 1/4,
// 1/2, 3/4 or 1. Counts of zero are first replaced by 1e-3, so that a match whose pairs all
// ended alike still has a variance. With n the (regularised) number of pairs and p_i the share
// of pairs with x = x_i,
//   mean = sum p_i x_i,   var = sum p_i (x_i - mean)^2          (per pair, per game of it)
// and with s0 and s1 the expected scores of elo0 and elo1, s = 1 / (1 + 10^(-elo / 400)),
//   LLR = n (s1 - s0) (2 mean - s0 - s1) / (2 var),
// the log-likelihood ratio of two normal laws of the mean around s1 and s0 with the observed
// variance: log N(mean; s1, var / n) - log N(mean; s0, var / n).
double sprt_llr(const sprt_pentanomial_t &pentanomial, double elo0, double elo1) {
  if (pentanomial.count() == 0) return 0.0;
  constexpr double Epsilon = 1e-3;
  double counts[5], n = 0.0;
  for (int i = 0; i < 5; i++) {
    counts[i] = pentanomial.pairs[i] > 0 ? double(pentanomial.pairs[i]) : Epsilon;
    n += counts[i];
  }
  double mean = 0.0;
  for (int i = 0; i < 5; i++) mean += counts[i] * (i / 4.0) / n;
  double variance = 0.0;
  for (int i = 0; i < 5; i++) variance += counts[i] * (i / 4.0 - mean) * (i / 4.0 - mean) / n;
  const double s0 = score_of_elo(elo0), s1 = score_of_elo(elo1);
  return n * (s1 - s0) * (2.0 * mean - s0 - s1) / (2.0 * variance);
}

double sprt_lower_bound(const sprt_config_t &config) {
  return std::log(config.beta / (1.0 - config.alpha));
}

double sprt_upper_bound(const sprt_config_t &config) {
  return std::log((1.0 - config.beta) / config.alpha);
}

sprt_verdict_t sprt_verdict(const sprt_config_t &config, double llr, long long pairs) {
  if (pairs < config.min_pairs) return SprtUndecided;
  if (llr <= sprt_lower_bound(config)) return SprtAcceptH0;
  if (llr >= sprt_upper_bound(config)) return SprtAcceptH1;
  return SprtUndecided;
}

bool sprt_parse(const std::string &text, sprt_config_t *config, std::string *error) {
  const std::vector<std::string> parts = split_commas(text);
  sprt_config_t parsed;
  parsed.enabled = true;
  bool have[2] = {false, false};
  for (size_t i = 0; i < parts.size(); i++) {
    const size_t equals = parts[i].find('=');
    // Without names the first two numbers are elo0 and elo1.
    const std::string key = equals != std::string::npos ? parts[i].substr(0, equals)
                            : i == 0                    ? "elo0"
                                                        : "elo1";
    const std::string value = equals != std::string::npos ? parts[i].substr(equals + 1) : parts[i];
    double number = 0.0;
    if ((equals == std::string::npos && i > 1) || !parse_number(value, &number)) {
      *error = "cannot read '" + parts[i] + "'";
      return false;
    }
    if (key == "elo0") {
      parsed.elo0 = number, have[0] = true;
    } else if (key == "elo1") {
      parsed.elo1 = number, have[1] = true;
    } else if (key == "alpha" || key == "beta") {
      if (!(number > 0.0 && number < 0.5)) {
        *error = key + " must lie between 0 and 0.5";
        return false;
      }
      (key == "alpha" ? parsed.alpha : parsed.beta) = number;
    } else {
      *error = "unknown name '" + key + "'";
      return false;
    }
  }
  if (!have[0] || !have[1]) {
    *error = "both elo0 and elo1 are needed";
    return false;
  }
  if (!(parsed.elo0 < parsed.elo1)) {
    *error = "elo0 must be below elo1";
    return false;
  }
  *config = parsed;
  return true;
}
