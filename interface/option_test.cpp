/*
 * Pins down how option text is stored and how each reader interprets it. The tests write through
 * option_set, by name as "setoption" does, and read back by identifier. Where a test walks a list
 * of cases, the text tried is added to the failure message, since the line number alone would not
 * tell which case failed.
 */
#include "interface/option.h"

#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>

#include "interface/strength.h"

class OptionTableTest : public ::testing::Test {
 protected:
  // The framework makes a new fixture object for each test, so values set in one never reach
  // another.
  void SetUp() override { option_init(&options); }
  option_values_t options;
};

static std::vector<std::string> current_values(const option_values_t &options) {
  std::vector<std::string> values;
  // The texts are copied into strings because the pointers from option_text would not outlast a
  // change to the options, and a before-and-after comparison needs the old values.
  for (int i = 0; i < OptionCount; i++) values.emplace_back(option_text(options, option_id_t(i)));
  return values;
}

TEST_F(OptionTableTest, NamesMatchWithoutRegardToCaseButWholly) {
  EXPECT_TRUE(option_set(&options, "search depth", "7"));
  EXPECT_EQ(option_int(options, OptionSearchDepth), 7);
  EXPECT_TRUE(option_set(&options, "HASH", "64"));
  EXPECT_EQ(option_find("hash"), OptionHash);
  EXPECT_EQ(option_int(options, OptionHash), 64);
  // A trailing blank is part of the name, so this must fail just as the prefix "Has" does.
  EXPECT_FALSE(option_set(&options, "Hash ", "1"));
  EXPECT_FALSE(option_set(&options, "Has", "1"));
  EXPECT_EQ(option_find("Has"), -1);
  // Still 64: neither refused call wrote its "1".
  EXPECT_EQ(option_int(options, OptionHash), 64);
}

TEST_F(OptionTableTest, UnknownNameInSetChangesNothing) {
  const std::vector<std::string> before = current_values(options);
  EXPECT_FALSE(option_set(&options, "Hashes", "1"));
  EXPECT_FALSE(option_set(&options, "", "1"));
  EXPECT_EQ(current_values(options), before);
}

TEST_F(OptionTableTest, SetStoresItsOwnCopyOfTheValue) {
  char value[] = "my book.bin";
  ASSERT_TRUE(option_set(&options, "BookFile", value));
  // Altering the caller's buffer after the call would show through if only the pointer had been
  // kept.
  value[0] = 'X';
  EXPECT_STREQ(option_text(options, OptionBookFile), "my book.bin");
}

TEST_F(OptionTableTest, IntegerReadsTheLeadingNumberSaturated) {
  const struct {
    const char *text;
    int value;
  } cases[] = {
      {"16", 16},
      {" 12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-50", -50},
      {"+7", 7},
      {"  -0", 0},
      {"1e3", 1},
      {"99999999999999999999", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483649", INT_MIN},
      {"- 5", 0},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(option_set(&options, "Contempt Factor", c.text));
    // option_int ignores the row's range, so INT_MAX comes back although "Contempt Factor" is held
    // to -1000 .. 1000. In "- 5" the blank after the sign ends the number before any digit, which
    // gives 0.
    EXPECT_EQ(option_int(options, OptionContemptFactor), c.value) << '"' << c.text << '"';
  }
}

TEST_F(OptionTableTest, BooleanIsTrueOnlyForTrueYesAndOne) {
  const struct {
    const char *text;
    bool value;
  } cases[] = {
      {"true", true},   {"TRUE", true},   {"Yes", true}, {"1", true},
      {"false", false}, {"no", false},    {"0", false},  {"on", false},
      {"", false},      {"true ", false}, {"01", false}, {"yess", false},
  };
  for (const auto &c : cases) {
    // Storing succeeds even for "yess", as only the name can make option_set fail.
    ASSERT_TRUE(option_set(&options, "Ponder", c.text));
    EXPECT_EQ(option_bool(options, OptionPonder), c.value) << '"' << c.text << '"';
  }
}

TEST_F(OptionTableTest, InitRestoresEveryDefault) {
  option_set(&options, "Hash", "128");
  option_set(&options, "NullMove Pruning", "Never");
  option_init(&options);
  EXPECT_EQ(option_int(options, OptionHash), 16);
  EXPECT_STREQ(option_text(options, OptionNullMovePruning), "Always");
}

TEST_F(OptionTableTest, OnlyClearHashIsAButton) {
  int buttons = 0;
  // Each true adds 1 to the count.
  for (int i = 0; i < OptionCount; i++) buttons += option_is_button(i);
  EXPECT_EQ(buttons, 1);
  EXPECT_TRUE(option_is_button(option_find("clear hash")));
  EXPECT_FALSE(option_is_button(option_find("Hash")));
  // The name is unknown, so this passes -1 and checks that it is rejected rather than used as an
  // index.
  EXPECT_FALSE(option_is_button(option_find("no such option")));
}

// A spin read for use is held to its row's held range: the shown range where the engine has
// always taken only that, wider where it has always taken more.
TEST_F(OptionTableTest, SpinIsHeldToItsRowsHeldRange) {
  const struct {
    option_id_t id;
    const char *text;
    int value;
  } cases[] = {
      {OptionMultiPV, "0", 1},
      {OptionMultiPV, "25", 10},
      {OptionMultiPV, "4", 4},
      {OptionThreads, "-3", 1},
      {OptionThreads, "1000", 256},
      {OptionMoveOverhead, "9000", 5000},
      {OptionUciElo, "900", 1350},
      {OptionUciElo, "3000", StrengthEloMax},
      {OptionNullMoveReduction, "999", 64},
      {OptionSearchDepth, "-5", 0},
      {OptionSearchDepth, "40", 40},
      {OptionHash, "1", 1},
      {OptionPieceActivity, "100000", 100000},
      {OptionPieceActivity, "-7", -7},
  };
  for (const auto &c : cases) {
    // Starting each case from the defaults keeps it independent of the ones before it, several of
    // which set the same option.
    option_init(&options);
    ASSERT_TRUE(option_set(&options, OptionTable[c.id].name, c.text));
    EXPECT_EQ(option_spin(options, c.id), c.value) << OptionTable[c.id].name << " " << c.text;
  }
}
