// A repository script run to its end through the shell, for the tests that check a script's
// verdict: its combined output and how it ended.
#pragma once

#include <string>

struct ScriptRun {
  std::string output;  // standard output and standard error, interleaved
  bool exited;         // ended by exit, not by a signal
  int status;          // its exit status when it exited
};

// Runs command (a shell command line; "2>&1" is added) and waits for it.
ScriptRun run_script(const std::string &command);
