#include "interface/option.h"

#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>

class OptionTableTest : public ::testing::Test {
 protected:
  void SetUp() override { option_init(); }
};

static std::vector<std::string> current_values() {
  std::vector<std::string> values;
  for (const option_entry *row = OptionTable; row->name != nullptr; row++) {
    values.emplace_back(row->current_text);
  }
  return values;
}

TEST_F(OptionTableTest, HoldsFiftyListedRowsAtTheirDefaults) {
  int rows = 0;
  for (const option_entry *row = OptionTable; row->name != nullptr; row++, rows++) {
    EXPECT_TRUE(row->listed) << row->name;
    EXPECT_STREQ(row->current_text, row->default_text) << row->name;
    EXPECT_NE(row->current_text, row->default_text) << "the row must own a copy: " << row->name;
  }
  EXPECT_EQ(rows, 50);
}

TEST_F(OptionTableTest, NamesMatchWithoutRegardToCaseButWholly) {
  EXPECT_TRUE(option_set("search depth", "7"));
  EXPECT_EQ(option_get_int("Search Depth"), 7);
  EXPECT_TRUE(option_set("HASH", "64"));
  EXPECT_EQ(option_get_int("hash"), 64);
  EXPECT_FALSE(option_set("Hash ", "1"));
  EXPECT_FALSE(option_set("Has", "1"));
  EXPECT_EQ(option_get_int("Hash"), 64);
}

TEST_F(OptionTableTest, UnknownNameInSetChangesNothing) {
  const std::vector<std::string> before = current_values();
  EXPECT_FALSE(option_set("Hashes", "1"));
  EXPECT_FALSE(option_set("", "1"));
  EXPECT_EQ(current_values(), before);
}

TEST_F(OptionTableTest, SetStoresItsOwnCopyOfTheValue) {
  char value[] = "my book.bin";
  ASSERT_TRUE(option_set("BookFile", value));
  value[0] = 'X';
  EXPECT_STREQ(option_get("BookFile"), "my book.bin");
  EXPECT_STREQ(option_get_string("bookfile"), "my book.bin");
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
    ASSERT_TRUE(option_set("Contempt Factor", c.text));
    EXPECT_EQ(option_get_int("Contempt Factor"), c.value) << '"' << c.text << '"';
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
    ASSERT_TRUE(option_set("Ponder", c.text));
    EXPECT_EQ(option_get_bool("Ponder"), c.value) << '"' << c.text << '"';
  }
}

TEST_F(OptionTableTest, InitRestoresEveryDefault) {
  option_set("Hash", "128");
  option_set("NullMove Pruning", "Never");
  option_init();
  EXPECT_EQ(option_get_int("Hash"), 16);
  EXPECT_STREQ(option_get("NullMove Pruning"), "Always");
}

TEST(OptionTableDeathTest, UnknownNameInAGetterIsFatal) {
  option_init();
  EXPECT_EXIT(option_get_int("Hashes"), ::testing::ExitedWithCode(1),
              "^option_get\\(\\): unknown option \"Hashes\"\n$");
  EXPECT_EXIT(option_get_bool(""), ::testing::ExitedWithCode(1),
              "^option_get\\(\\): unknown option \"\"\n$");
  EXPECT_EXIT(option_get("Hash "), ::testing::ExitedWithCode(1), "unknown option \"Hash \"");
}
