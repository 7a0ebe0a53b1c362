#include "fuzz/support/engine_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "interface/book.h"
#include "interface/engine.h"
#include "interface/go.h"
#include "interface/option.h"
#include "interface/startup.h"
#include "interface/uci.h"
#include "util/util.h"

// The write end of the engine's input pipe, held open so that an empty pipe means "no input
// yet" to the poll rather than end of input (which would end the process).
static int InputWriter = -1;

// Larger inputs would not fit the pipe at once; the fuzzer's inputs are far smaller anyway.
constexpr size_t PipeSize = 1 << 20;
constexpr size_t InputMax = PipeSize / 2;

// The largest perft depth and hash size let through, and the most searches in one input.
constexpr int PerftDepthMax = 2;
constexpr int GoLinesMax = 8;
constexpr int HashMax = 8;
constexpr int HashSize = 4;  // megabytes, the smallest table

void fuzz_tables_init() {
  static bool done = false;
  if (done) return;
  done = true;
  startup_tables_init();
}

void fuzz_engine_start() {
  static bool done = false;
  if (done) return;
  done = true;
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  fcntl(fds[1], F_SETPIPE_SZ, int(PipeSize));
  dup2(fds[0], 0);
  close(fds[0]);
  InputWriter = fds[1];
  const int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, 1);
  close(null_fd);

  util_init();
  fuzz_tables_init();
  engine_init();
  fuzz_engine_run("position startpos\n");
}

static bool input_waiting() {
  struct pollfd fd = {0, POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

static void input_drain() {
  char buffer[4096];
  while (input_waiting() && read(0, buffer, sizeof buffer) > 0) {
  }
}

void fuzz_engine_reset() {
  // The transposition table is emptied for every input, so that runs repeat exactly; it is
  // re-allocated only when the last input changed its size.
  option_values_t *options = engine_options();
  const bool resize = option_int(*options, OptionHash) != HashSize;
  option_init(options);
  option_set(options, "Hash", std::to_string(HashSize).c_str());
  fuzz_engine_run(
      std::string(resize ? "setoption name Hash value " + std::to_string(HashSize) : "ucinewgame") +
      "\nposition startpos\n");
}

// The command word as the dispatcher sees it: up to the first NUL, without a final CR.
static std::string command_view(const std::string &line) {
  std::string view = line.substr(0, line.find('\0'));
  if (!view.empty() && view.back() == '\r') view.pop_back();
  return view;
}

static bool starts_with(const std::string &text, const char prefix[]) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

static bool contains_nocase(const std::string &text, const char word[]) {
  const size_t n = std::strlen(word);
  for (size_t i = 0; i + n <= text.size(); i++) {
    size_t k = 0;
    while (k < n && std::tolower(static_cast<unsigned char>(text[i + k])) == word[k]) k++;
    if (k == n) return true;
  }
  return false;
}

// A go command, with parameters or without.
static bool is_go(const std::string &view) { return view == "go" || starts_with(view, "go "); }

// Reads a go line as the engine's command loop reads it; false for a line that the engine
// refuses (a parameter without its value).
static bool read_go(const std::string &view, go_params_t *params) {
  try {
    go_read_params(view.c_str(), params);
  } catch (const my_fatal_error_t &) {
    return false;
  }
  return true;
}

// The depth of the perft a go line asks for; 0 for a search or a refused line.
static int go_perft_depth(const std::string &view) {
  go_params_t params;
  return read_go(view, &params) && params.perft ? params.depth : 0;
}

// A go that runs until a stop line: pondering or infinite.
static bool is_open_ended(const std::string &view) {
  go_params_t params;
  return read_go(view, &params) && go_until_stop(params);
}

static std::string bound_line(const std::string &line, int go_depth, int *go_lines) {
  const std::string view = command_view(line);
  if (starts_with(view, "quit") || starts_with(view, "bench")) return "";
  if (is_go(view) && ++*go_lines > GoLinesMax) return "";
  // "go perft N" counts like perft N: a perft word anywhere in the line, a later one or one
  // whose depth comes from a later "depth", makes the whole line a perft.
  if (is_go(view) && go_perft_depth(view) > PerftDepthMax) {
    return "go perft " + std::to_string(PerftDepthMax) + "\n";
  }
  if (starts_with(view, "perft ") && my_atoll(view.c_str() + 6) > PerftDepthMax) {
    return "perft " + std::to_string(PerftDepthMax) + "\n";
  }
  if (starts_with(view, "setoption ") && contains_nocase(view, "hash")) {
    const size_t value = view.find("value ");
    if (value != std::string::npos && my_atoll(view.c_str() + value + 6) > HashMax) {
      return view.substr(0, value + 6) + std::to_string(HashMax) + "\n";
    }
  }
  if (is_go(view)) {
    std::string session =
        "setoption name Search Depth value " + std::to_string(go_depth) + "\n" + line + "\n";
    if (is_open_ended(view)) session += "stop\n";
    return session;
  }
  return line + "\n";
}

std::string fuzz_engine_bound(const std::string &text, int go_depth) {
  std::string session;
  int go_lines = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    session += bound_line(text.substr(start, end - start), go_depth, &go_lines);
    start = end + 1;
  }
  return session;
}

// Feeds one line (with its newline) to the engine's input and carries out what it reads.
static void feed_line(const std::string &line) {
  for (size_t written = 0; written < line.size();) {
    const ssize_t n = write(InputWriter, line.data() + written, line.size() - written);
    if (n <= 0) std::abort();
    written += size_t(n);
  }
  while (input_waiting()) uci_read_and_execute();
}

bool fuzz_engine_run(const std::string &text) {
  std::string input = text.substr(0, InputMax);
  if (input.empty() || input.back() != '\n') input += '\n';
  try {
    for (size_t start = 0; start < input.size();) {
      const size_t end = input.find('\n', start) + 1;
      const std::string line = input.substr(start, end - start);
      feed_line(line);
      // As a GUI waits for the best move of a limited search, or for a perft's total, before it
      // goes on; pondering and infinite searches run on until a stop line. Not waiting for a
      // perft would let a go line that follows it find the engine busy with one command and
      // idle by the next: its depth setting ignored, the search itself run without a limit.
      const std::string view = command_view(line.substr(0, line.size() - 1));
      if ((is_go(view) && !is_open_ended(view)) || starts_with(view, "perft "))
        engine_wait_search();
      start = end;
    }
  } catch (const my_fatal_error_t &) {
    input_drain();
    engine_stop();
    return false;
  }
  engine_stop();  // a search still running or a best move held back ends with the session
  return true;
}
