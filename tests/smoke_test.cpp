/*
 * A single test that passes once the GoogleTest binary builds and runs.
 */
#include <gtest/gtest.h>

TEST(Build, TestHarnessRuns) { SUCCEED(); }
