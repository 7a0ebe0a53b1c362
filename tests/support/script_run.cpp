/*
 * Runs a command through popen, gathers its output until the pipe closes, then decodes the wait
 * status.
 */
#include "tests/support/script_run.h"

#include <sys/wait.h>

#include <cstdio>

ScriptRun run_script(const std::string &command) {
  ScriptRun run{"", false, -1};
  std::FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = pclose(pipe);
  run.exited = status != -1 && WIFEXITED(status);
  // WEXITSTATUS has a meaning only after a normal exit; otherwise status stays -1.
  if (run.exited) run.status = WEXITSTATUS(status);
  return run;
}
