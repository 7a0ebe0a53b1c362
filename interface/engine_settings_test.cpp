// Options become the settings records the search and the evaluation are given.
#include "interface/engine_settings.h"

#include <gtest/gtest.h>

#include "interface/option.h"
#include "search/search.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  option_values_t options;  // every option at its default
};

}  // namespace

TEST_F(Settings, CombosReadAlwaysNeverAndTheMiddleChoiceForAnythingElse) {
  const struct {
    const char *text;
    prune_mode_t mode;
  } cases[] = {
      {"Always", prune_mode_t::always},       {"always", prune_mode_t::always},
      {"Never", prune_mode_t::never},         {"NEVER", prune_mode_t::never},
      {"Fail High", prune_mode_t::selective}, {"Endgame", prune_mode_t::selective},
      {"sometimes", prune_mode_t::selective}, {"", prune_mode_t::selective},
  };
  for (const auto &c : cases) {
    option_set(&options, "NullMove Pruning", c.text);
    option_set(&options, "Verification Search", c.text);
    const search_settings_t s = settings_search(options);
    EXPECT_EQ(s.null_move, c.mode) << c.text;
    EXPECT_EQ(s.verification, c.mode) << c.text;
  }
}

// Values outside the advertised ranges are held where the search's arithmetic stays sound: a
// draw never reads as a mate, a reduction never deepens a child, quiet checks in the
// quiescence search stay within five plies, the lines within what the search can hold.
TEST_F(Settings, SearchValuesAreBoundedToWhatTheSearchCanTake) {
  const struct {
    const char *option;
    const char *text;
    int search_settings_t::*field;
    int expected;
  } cases[] = {
      {"Contempt Factor", "40000", &search_settings_t::contempt, 1000},
      {"Contempt Factor", "-40000", &search_settings_t::contempt, -1000},
      {"Contempt Factor", "37", &search_settings_t::contempt, 37},
      {"NullMove Reduction", "-2", &search_settings_t::null_move_reduction, 0},
      {"NullMove Reduction", "999", &search_settings_t::null_move_reduction, SearchDepthMax + 1},
      {"Verification Reduction", "-7", &search_settings_t::verification_reduction, 0},
      {"Quiescence Check Plies", "9", &search_settings_t::qs_check_plies, 5},
      {"Quiescence Check Plies", "-1", &search_settings_t::qs_check_plies, 0},
      {"MultiPV", "0", &search_settings_t::multipv, 1},
      {"MultiPV", "25", &search_settings_t::multipv, MultiPVMax},
      {"History Threshold", "2000000000", &search_settings_t::history_threshold, 1000},
      {"Futility Margin", "-2000000000", &search_settings_t::futility_margin, -30000},
      {"Delta Margin", "2000000000", &search_settings_t::delta_margin, 30000},
      {"SyzygyProbeDepth", "0", &search_settings_t::tb_probe_depth, 1},
      {"SyzygyProbeDepth", "5000", &search_settings_t::tb_probe_depth, 100},
      {"SyzygyProbeDepth", "12", &search_settings_t::tb_probe_depth, 12},
      {"SyzygyProbeLimit", "-3", &search_settings_t::tb_probe_limit, 0},
      {"SyzygyProbeLimit", "9", &search_settings_t::tb_probe_limit, 7},
      {"SyzygyProbeLimit", "4", &search_settings_t::tb_probe_limit, 4},
  };
  for (const auto &c : cases) {
    option_init(&options);
    option_set(&options, c.option, c.text);
    EXPECT_EQ(settings_search(options).*c.field, c.expected) << c.option << " " << c.text;
  }
}
