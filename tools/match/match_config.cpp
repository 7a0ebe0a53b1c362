/*
 * Turns the referee's command line into one match_config_t and refuses a bad one with
 * std::runtime_error. match_parse_arguments walks the words once; its lambdas fetch the word after
 * a switch and hand it to the parsers for clocks, numbers, lists and options. The clock and the
 * options meant for both engines wait in locals until the loop ends and are merged then, so they
 * may stand before or after the switches for a single engine. Checks that involve more than one
 * switch also run after the loop.
 */
#include "tools/match/match_config.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

std::string trim(const std::string &text) {
  const size_t begin = text.find_first_not_of(" \t");
  // Blank text has to leave here: substr throws when its start is npos.
  if (begin == std::string::npos) return "";
  // For " ab " begin is 1 and the last non-blank is at 2, so the length is 2 - 1 + 1 = 2.
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Milliseconds of "250" or "0.25s"; false for anything else.
bool parse_time(const std::string &text, int *ms) {
  const bool seconds = !text.empty() && text.back() == 's';
  const std::string number = seconds ? text.substr(0, text.size() - 1) : text;
  // Letting only digits and dots through keeps out signs, exponents and words such as "inf", which
  // std::stod would accept.
  if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos) return false;
  if (!seconds && number.find('.') != std::string::npos) return false;  // "10+0.1" is ambiguous
  // find and rfind differ only when there are two or more dots. A lone "." has no digit, and
  // std::stod would throw on it.
  if (number.find('.') != number.rfind('.') || number == ".") return false;
  const double value = std::stod(number) * (seconds ? 1000.0 : 1.0);
  // The limit keeps the rounded value within a 32-bit int. "0.25s" arrives here as 0.25 * 1000 =
  // 250.
  if (value > 1e9) return false;
  *ms = int(std::lround(value));
  return true;
}

// Returns the number only if std::stoi consumed the whole text and the value lies in low..high,
// both included; otherwise it throws a message that names the switch.
int parse_int(const std::string &name, const std::string &text, int low, int high) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception &) {
    used = 0;
  }
  // "5x" stops with used at 1 while the size is 2. Text that stoi rejects, or a number too big for
  // int, has used at 0, which differs from any size but that of an empty text, hence the separate
  // test for that.
  if (used != text.size() || text.empty() || value < low || value > high) {
    throw std::runtime_error(name + " needs a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high) + ", not '" + text + "'");
  }
  return value;
}

// "A,B,C" as whole numbers.
std::vector<int> parse_list(const std::string &name, const std::string &text, size_t count) {
  std::vector<int> values;
  size_t begin = 0;
  for (;;) {
    const size_t comma = text.find(',', begin);
    // For the last number comma is npos and the length is far too big, which substr cuts to the
    // end of the text. A trailing comma yields an empty piece, which parse_int refuses.
    values.push_back(parse_int(name, text.substr(begin, comma - begin), 0, 1000000));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  // The count is checked once all numbers are read: "40,8" for a switch that needs three gives 2
  // != 3.
  if (values.size() != count) {
    throw std::runtime_error(name + " needs " + std::to_string(count) +
                             " numbers separated by commas");
  }
  return values;
}

}  // namespace

bool match_parse_tc(const std::string &text, int *base_ms, int *inc_ms) {
  // Each half carries its own unit, so "0.5s+0" is 500 ms plus 0 ms. Results go to locals first,
  // so a refused text leaves the caller's values untouched.
  const size_t plus = text.find('+');
  int base = 0, inc = 0;
  // Without a plus, substr up to npos takes the whole text as the base and the increment stays 0.
  if (!parse_time(text.substr(0, plus), &base)) return false;
  if (plus != std::string::npos && !parse_time(text.substr(plus + 1), &inc)) return false;
  // A zero increment is allowed but a zero base is not: "0+10" is refused.
  if (base <= 0) return false;
  *base_ms = base;
  *inc_ms = inc;
  return true;
}

bool match_parse_option(const std::string &text, engine_option_t *option) {
  // Only the first '=' splits, so the value may contain more of them: "A=b=c" gives name "A" and
  // value "b=c".
  const size_t equals = text.find('=');
  option->name = trim(text.substr(0, equals));
  // This tells "Name=", a setting with an empty value, from "Name", a button; value is empty for
  // both.
  option->has_value = equals != std::string::npos;
  option->value = option->has_value ? trim(text.substr(equals + 1)) : "";
  return !option->name.empty();
}

std::string match_tc_pgn(int base_ms, int inc_ms) {
  const auto seconds = [](int ms) {
    char text[32];
    // %g drops trailing zeros, so 10000 ms becomes "10" and 100 ms becomes "0.1".
    std::snprintf(text, sizeof text, "%g", ms / 1000.0);
    return std::string(text);
  };
  return seconds(base_ms) + "+" + seconds(inc_ms);
}

match_config_t match_parse_arguments(int argc, const char *const argv[]) {
  match_config_t config;
  // Without an engine switch both sides run this same binary.
  config.engines[0].command = config.engines[1].command = SALVEX_BINARY;
  bool tc_set[2] = {false, false};
  // The common clock starts from the defaults of the configuration, so the merge below is harmless
  // when no --tc was given.
  int common_base = config.engines[0].base_ms, common_inc = config.engines[0].inc_ms;
  std::vector<engine_option_t> common_options;
  sprt_pentanomial_t earlier;  // --sprt-continue: the pairs of an earlier run of the test
  bool continued = false;
  for (int i = 1; i < argc; i++) {
    const std::string name = argv[i];
    // Moves i on to the value, so the loop continues with the switch after it. The next word is
    // taken whatever it looks like: in "--games --first" the text "--first" becomes the value, and
    // parse_int refuses it.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value after " + name);
      return argv[++i];
    };
    const auto number = [&](int low, int high) { return parse_int(name, value(), low, high); };
    const auto tc = [&](int *base, int *inc) {
      const std::string text = value();
      if (!match_parse_tc(text, base, inc)) {
        throw std::runtime_error(name + " needs BASE+INC in ms (\"10000+100\") or in seconds (" +
                                 "\"10s+0.1s\"), not '" + text + "'");
      }
    };
    const auto option = [&](std::vector<engine_option_t> *options) {
      engine_option_t parsed;
      const std::string text = value();
      if (!match_parse_option(text, &parsed))
        throw std::runtime_error(name + " needs Name=Value, not '" + text + "'");
      options->push_back(parsed);
    };
    if (name == "--engine") {
      config.engines[0].command = config.engines[1].command = value();
    } else if (name == "--engine1" || name == "--engine2") {
      // The last character picks the engine: '1' - '1' is 0 and '2' - '1' is 1.
      config.engines[name.back() - '1'].command = value();
    } else if (name == "--name1" || name == "--name2") {
      config.engines[name.back() - '1'].name = value();
    } else if (name == "--option") {
      option(&common_options);
    } else if (name == "--option1" || name == "--option2") {
      option(&config.engines[name.back() - '1'].options);
    } else if (name == "--tc") {
      tc(&common_base, &common_inc);
    } else if (name == "--tc1" || name == "--tc2") {
      const int e = name.back() - '1';
      tc(&config.engines[e].base_ms, &config.engines[e].inc_ms);
      // Marks the clock as the engine's own, so that the merge after the loop does not overwrite
      // it with the common one.
      tc_set[e] = true;
    } else if (name == "--openings") {
      config.openings = value();
    } else if (name == "--games") {
      config.games = number(1, 100000000);
    } else if (name == "--first") {
      config.first = number(0, 100000000);
    } else if (name == "--games-per-opening") {
      config.games_per_opening = number(1, 2);
    } else if (name == "--concurrency") {
      config.concurrency = number(1, 256);
    } else if (name == "--ponder") {
      config.ponder = true;
    } else if (name == "--multipv") {
      config.multipv = number(1, 500);
    } else if (name == "--hash") {
      config.hash = number(1, 1 << 20);
    } else if (name == "--chess960") {
      config.chess960 = true;
    } else if (name == "--max-plies") {
      config.max_plies = number(0, 100000000);
    } else if (name == "--slack") {
      const std::string text = value();
      config.slack = std::atof(text.c_str());
      // std::atof gives 0 for text that does not start with a number, which fails here. The
      // negated form also refuses NaN, for which both comparisons are false.
      if (!(config.slack > 0.0 && config.slack < 3600.0))
        throw std::runtime_error("--slack needs seconds above 0, not '" + text + "'");
    } else if (name == "--pgn") {
      config.pgn = value();
    } else if (name == "--event") {
      config.event = value();
    } else if (name == "--draw") {
      const std::vector<int> values = parse_list(name, value(), 3);
      config.draw_from = values[0], config.draw_moves = values[1], config.draw_score = values[2];
    } else if (name == "--resign") {
      const std::vector<int> values = parse_list(name, value(), 2);
      config.resign_moves = values[0], config.resign_score = values[1];
    } else if (name == "--sprt") {
      const std::string text = value();
      std::string error;
      if (!sprt_parse(text, &config.sprt, &error)) {
        throw std::runtime_error("--sprt needs elo0,elo1 or elo0=X,elo1=Y (" + error + "), not '" +
                                 text + "'");
      }
    } else if (name == "--sprt-continue") {
      // The five counts stay in a local until the loop is over, so this switch works on either
      // side of --sprt.
      const std::vector<int> values = parse_list(name, value(), 5);
      for (int k = 0; k < 5; k++) earlier.pairs[k] = values[k];
      continued = true;
    } else {
      throw std::runtime_error("unknown argument " + name);
    }
  }
  if (continued && !config.sprt.enabled)
    throw std::runtime_error("--sprt-continue goes on with a test: it needs --sprt");
  config.sprt.earlier = earlier;
  // A test that is already decided has nothing left to play for, so going on with it is refused
  // before any game starts.
  if (continued && sprt_verdict(config.sprt, sprt_llr(earlier, config.sprt.elo0, config.sprt.elo1),
                                earlier.count()) != SprtUndecided)
    throw std::runtime_error("--sprt-continue: the earlier pairs already decide the test");
  for (int e = 0; e < 2; e++) {
    engine_setup_t &engine = config.engines[e];
    // Only an engine without its own --tc1 or --tc2 takes the common clock.
    if (!tc_set[e]) engine.base_ms = common_base, engine.inc_ms = common_inc;
    // Options for both engines come first, so an engine's own setting of the same name wins.
    engine.options.insert(engine.options.begin(), common_options.begin(), common_options.end());
  }
  // With one game per opening there would be no second game with swapped colours to complete a
  // pair.
  if (config.sprt.enabled && config.games_per_opening != 2)
    throw std::runtime_error("--sprt counts pairs of games: it needs --games-per-opening 2");
  if (config.openings.empty() && !config.chess960)
    throw std::runtime_error("--openings FILE is required (or --chess960 for its start positions)");
  return config;
}
