// The pipe driver every protocol test relies on, checked against plain system programs so that
// a fault in it is never mistaken for a fault of the engine.
#include "tests/support/engine_process.h"

#include <gtest/gtest.h>

TEST(EngineProcess, EchoesLinesInOrderAndReportsEndOfInput) {
  EngineProcess cat("/bin/cat");
  cat.send("uci");
  cat.send("isready");
  EXPECT_EQ(cat.read_line(), "uci");
  cat.send("one two  three");
  EXPECT_EQ(cat.read_until("one"), (std::vector<std::string>{"isready", "one two  three"}));
  cat.close_input();
  EXPECT_EQ(cat.wait_exit(), 0);
  EXPECT_TRUE(cat.read_to_end().empty());
  EXPECT_EQ(cat.read_line(), std::nullopt);
}

TEST(EngineProcess, ReadTimesOutWhenNothingArrives) {
  EngineProcess cat("/bin/cat");
  EXPECT_EQ(cat.read_line(0.1), std::nullopt);
  EXPECT_EQ(cat.wait_for("never", 0.1), std::nullopt);
  cat.send_raw("partial");
  EXPECT_EQ(cat.read_line(0.1), std::nullopt);  // no newline yet
  cat.close_input();
  EXPECT_EQ(cat.read_line(), "partial");  // a last line without newline still counts
}

TEST(EngineProcess, CollectsExitStatusAndStandardError) {
  EngineProcess shell("/bin/sh");
  shell.send("echo out; echo 'bad thing' >&2; exit 3");
  EXPECT_EQ(shell.wait_for("out"), "out");
  EXPECT_EQ(shell.wait_exit(), 3);
  EXPECT_EQ(shell.error_text(), "bad thing\n");
}

TEST(EngineProcess, KillsAnEngineThatDoesNotEnd) {
  EngineProcess cat("/bin/cat");
  EXPECT_EQ(cat.wait_exit(0.1), -1);
  cat.send("ignored");  // writing to the dead process must not kill the tests
}
