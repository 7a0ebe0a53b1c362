#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "util/util.h"

namespace {

TEST(UtilTest, RoundHalvesUp) {
  const struct {
    double x;
    int rounded;
  } cases[] = {{0.49, 0}, {0.5, 1}, {-0.5, 0}, {2.5, 3}, {-2.5, -2}, {-2.51, -3}, {7.0, 7}};
  for (const auto &c : cases) EXPECT_EQ(my_round(c.x), c.rounded) << c.x;
}

TEST(UtilTest, NumberParsingSaturates) {
  const struct {
    const char *text;
    int64_t value;
  } cases[] = {
      {"12abc", 12},
      {"  -5", -5},
      {"+7", 7},
      {"x12", 0},
      {"", 0},
      {"0", 0},
      {"9223372036854775807", INT64_MAX},
      {"99999999999999999999999", INT64_MAX},
      {"-99999999999999999999999", INT64_MIN},
  };
  for (const auto &c : cases) EXPECT_EQ(my_atoll(c.text), c.value) << c.text;
}

TEST(UtilTest, StringHelpers) {
  EXPECT_TRUE(my_string_equal("Hash", "hash"));
  EXPECT_FALSE(my_string_equal("Hash", "Hash "));
  EXPECT_FALSE(my_string_equal("Has", "Hash"));
  EXPECT_TRUE(my_string_equal("", ""));
  EXPECT_TRUE(my_string_empty(nullptr));
  EXPECT_TRUE(my_string_empty(""));
  EXPECT_FALSE(my_string_empty(" "));

  const char *slot = nullptr;
  my_string_set(&slot, "book.bin");
  EXPECT_STREQ(slot, "book.bin");
  my_string_set(&slot, slot);  // setting a slot from its own text keeps it valid
  EXPECT_STREQ(slot, "book.bin");
  my_string_clear(&slot);
  EXPECT_EQ(slot, nullptr);
  my_string_clear(&slot);

  char *copy = my_strdup("abc");
  EXPECT_STREQ(copy, "abc");
  my_free(copy);
  void *memory = my_malloc(0);
  EXPECT_NE(memory, nullptr);
  my_free(memory);
}

// A table block, small or spanning several huge pages and not a multiple of one, is writable
// to its last byte and is given back by my_free (the sanitizer builds check both).
TEST(UtilTest, TableBlocksAreWholeAndFreedLikeOthers) {
  for (uint64_t size : {uint64_t(64), (uint64_t(5) << 20) + 48}) {
    auto *bytes = static_cast<unsigned char *>(my_try_malloc_table(size));
    ASSERT_NE(bytes, nullptr) << size;
    std::memset(bytes, 0xA5, size);
    EXPECT_EQ(bytes[size - 1], 0xA5) << size;
    my_free(bytes);
  }
}

// A line is measured by what was read: a long line is consumed whole and keeps its head, NUL
// bytes count like any other, and a last line without its newline still counts.
TEST(UtilTest, ReadLineMeasuresWholeLinesNulBytesIncluded) {
  FILE *file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const char input[] = "abcdefgh\nx\0y\n\nlast";
  std::fwrite(input, 1, sizeof input - 1, file);
  std::rewind(file);
  char text[5];
  EXPECT_EQ(my_file_read_line(file, text, sizeof text), 8);
  EXPECT_STREQ(text, "abcd");
  EXPECT_EQ(my_file_read_line(file, text, sizeof text), 3);
  EXPECT_STREQ(text, "x");  // as a C string, up to the NUL byte
  EXPECT_EQ(my_file_read_line(file, text, sizeof text), 0);
  EXPECT_EQ(my_file_read_line(file, text, sizeof text), 4);
  EXPECT_STREQ(text, "last");
  EXPECT_EQ(my_file_read_line(file, text, sizeof text), -1);
  std::fclose(file);
}

TEST(UtilTest, RandomDrawStaysInRange) {
  my_random_init();
  for (int i = 0; i < 1000; i++) {
    EXPECT_EQ(my_random(1), 0);
    const int draw = my_random(7);
    EXPECT_GE(draw, 0);
    EXPECT_LT(draw, 7);
  }
}

TEST(UtilTest, TimerAccumulatesRunsAndMeasuresCpuShare) {
  my_timer_t timer;
  my_timer_reset(&timer);
  EXPECT_EQ(my_timer_elapsed_real(&timer), 0.0);
  EXPECT_EQ(my_timer_elapsed_cpu(&timer), 0.0);
  EXPECT_EQ(my_timer_cpu_usage(&timer), 0.0);

  my_timer_start(&timer);
  usleep(60000);
  my_timer_stop(&timer);
  const double first = my_timer_elapsed_real(&timer);
  EXPECT_GE(first, 0.05);
  EXPECT_LT(my_timer_cpu_usage(&timer), 0.5);  // a sleep uses almost no CPU

  my_timer_start(&timer);
  const double until = now_cpu() + 0.06;
  volatile double sink = 0.0;
  while (now_cpu() < until) sink = sink + 1.0;
  EXPECT_GE(my_timer_elapsed_real(&timer), first + 0.05);  // resumed, not restarted
  EXPECT_GE(my_timer_elapsed_cpu(&timer), 0.05);
  my_timer_stop(&timer);
  EXPECT_FALSE(timer.is_running);
  EXPECT_GT(my_timer_cpu_usage(&timer), 0.0);
  EXPECT_LE(my_timer_cpu_usage(&timer), 1.0);
}

// A timer started from an earlier reading of the clock counts the time since that reading; a
// reading still to come counts as the start itself.
TEST(UtilTest, TimerStartedFromAnEarlierReadingCountsFromIt) {
  const double mark = now_real();
  usleep(60000);
  my_timer_t timer;
  my_timer_reset(&timer);
  my_timer_start_from(&timer, mark);
  EXPECT_GE(my_timer_elapsed_real(&timer), 0.05);

  my_timer_reset(&timer);
  my_timer_start_from(&timer, now_real() + 100.0);
  EXPECT_LT(my_timer_elapsed_real(&timer), 1.0);
  EXPECT_GE(now_real(), mark + 0.05);  // a steady clock
}

TEST(UtilDeathTest, FatalPrintsMessageAndExitsWithOne) {
  EXPECT_EXIT(my_fatal("board_init_list(): illegal position\n"), ::testing::ExitedWithCode(1),
              "^board_init_list\\(\\): illegal position\n$");
  EXPECT_EXIT(my_fatal("x %d %s\n", 3, "y"), ::testing::ExitedWithCode(1), "^x 3 y\n$");
}

}  // namespace
