// salvex-datagen: self-play games at a fixed node budget, whose positions, scores and results
// become training data for the evaluation network (trainer/). See trainer/README.md.
//
//   salvex-datagen --out DIR [--threads N] [--seed S] [--positions P] [--games G]
//                  [--nodes N] [--hash MB] [--openings FILE] [--syzygy PATH] [...]
//   salvex-datagen --dump FILE        every record of a data file: FEN | score | result
//
// Started again with the same folder and settings, it continues where it stopped.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "tools/datagen/datagen_run.h"
#include "tools/datagen/datagen_search.h"
#include "tools/datagen/packed_position.h"

namespace {

// Global because a signal handler is given nothing but the signal number; main passes it on to
// datagen_run, which watches it.
std::atomic<bool> Stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler stores into Stop");

// Does nothing but set the flag. The stopping itself is left to datagen_run, which drops the game
// under way and keeps the completed ones.
extern "C" void on_signal(int) { Stop = true; }

// The numbers in brackets are defaults typed by hand. Those for threads, seed, hash and progress
// repeat the initial values in datagen_run_options_t, so a change there has to be made here as
// well.
const char Usage[] =
    "usage: salvex-datagen --out DIR [options]\n"
    "  --threads N          games played at once, one per thread (1)\n"
    "  --seed S             thread i plays from seed S + i (1)\n"
    "  --positions P        stop once DIR holds P positions (0: no limit)\n"
    "  --games G            stop once DIR holds G games (0: no limit)\n"
    "  --nodes N            nodes searched a move (5000)\n"
    "  --hash MB            transposition table per thread (16)\n"
    "  --random-plies A-B   random plies from the start position (8-9)\n"
    "  --openings FILE      start from random FEN/EPD lines of FILE instead ...\n"
    "  --opening-plies A-B  ... plus this many random plies (0-2)\n"
    "  --opening-score-max C  draw another opening when the search scores it beyond C (1000)\n"
    "  --skip-plies N       keep no position before game ply N (8)\n"
    "  --keep-score-max C   keep no position scored beyond C (3000)\n"
    "  --win-score C        adjudicate a win at |score| >= C ... (2000)\n"
    "  --win-plies N        ... for N plies in a row (4)\n"
    "  --draw-score C       adjudicate a draw at |score| <= C ... (10)\n"
    "  --draw-plies N       ... for N plies in a row ... (8)\n"
    "  --draw-min-ply N     ... from game ply N on (80)\n"
    "  --syzygy PATH        adjudicate by the tables once the men fit them\n"
    "  --mode M             classic (the default) or modern: Engine Mode Modern, with the\n"
    "                       network built in or of --eval-file (config.txt names it)\n"
    "  --eval-file FILE     the network of --mode modern (default: the built-in one)\n"
    "  --progress SECONDS   between two progress lines on standard error (10)\n"
    "       salvex-datagen --dump FILE   the records of a data file: FEN | score | result\n";

// One line per record; status 1 at the first bytes that are no record.
int dump(const char *path) {
  FILE *file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "salvex-datagen: cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  uint8_t bytes[PackedSize];
  long index = 0;
  int status = 0;
  // Only full records enter the loop. A tail of fewer than 32 bytes ends it just as the end of the
  // file does, with the status unchanged.
  while (std::fread(bytes, 1, PackedSize, file) == PackedSize) {
    packed_position_t record;
    if (!packed_decode(bytes, &record)) {
      // Records are counted from 0, so record n starts at byte 32 * n.
      std::fprintf(stderr, "salvex-datagen: record %ld of %s is no record\n", index, path);
      status = 1;
      break;
    }
    // Score and result are both from White's view, whichever side is to move; the result prints as
    // 0, 1 or 2.
    std::printf("%s | %d | %d\n", packed_to_fen(record).c_str(), record.score, record.result);
    index++;
  }
  std::fclose(file);
  return status;
}

// Accepts "A-B" or a single "A", which means A-A. For "8-9" the first strtol stops at the dash and
// the second reads 9. The targets may be written even when the answer is false, so a caller must
// not go on with them then.
bool read_range(const char *text, int *lo, int *hi) {
  char *end = nullptr;
  *lo = int(std::strtol(text, &end, 10));
  // strtol leaves end at the start when it finds no digits, which tells an empty or wordy value
  // from a real 0.
  if (end == text) return false;
  if (*end == '\0') {
    *hi = *lo;
  } else {
    if (*end != '-') return false;
    const char *second = end + 1;
    *hi = int(std::strtol(second, &end, 10));
    if (end == second || *end != '\0') return false;
  }
  // A leading minus is read as a sign, not as the dash of a range: "-3" becomes -3 and is refused
  // here.
  return *lo >= 0 && *hi >= *lo && *hi <= 1000;
}

// Accepts a whole decimal number within lo and hi, both included. Trailing characters are refused,
// so "16MB" fails, and *value is written only on success.
bool read_int(const char *text, int64_t lo, int64_t hi, int64_t *value) {
  char *end = nullptr;
  // strtoll reports a number too large through errno and never resets it, so an old error would
  // otherwise refuse a good value.
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
  *value = v;
  return true;
}

}  // namespace

int main(int argc, char *argv[]) {
  datagen_run_options_t options;
  // An alias into options, so the game settings parsed below reach datagen_run without being
  // copied back.
  datagen_config_t &game = options.game;
  bool modern = false;
  std::string eval_file;
  // Dumping is recognised only as the sole option with its file. Combined with others, --dump
  // reaches the loop below and is refused as unknown.
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) return dump(argv[2]);
  for (int i = 1; i < argc; i++) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    // Help is the one option without a value and is dealt with above, so this test can come before
    // the name is known. An unknown name in last place is therefore reported as lacking its value.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "salvex-datagen: %s needs a value\n%s", name.c_str(), Usage);
      return 2;
    }
    // Steps past the value, so that the loop's own increment lands on the next option name.
    const char *value = argv[++i];
    int64_t n = 0;
    bool ok = true;
    // Reads value into a target of whatever integer type the option has. The cast does not check,
    // so the limits given must fit that type. On failure the target keeps its default and ok
    // carries the news to the common test after the chain.
    auto integer = [&](int64_t lo, int64_t hi, auto *target) {
      ok = read_int(value, lo, hi, &n);
      if (ok) *target = static_cast<std::remove_pointer_t<decltype(target)>>(n);
    };
    if (name == "--out") {
      options.out_dir = value;
    } else if (name == "--threads") {
      integer(1, 256, &options.threads);
    } else if (name == "--seed") {
      // The seed is unsigned, but read_int parses signed numbers, so the upper half of its range
      // cannot be entered.
      integer(0, INT64_MAX, &options.seed);
    } else if (name == "--positions") {
      integer(0, INT64_MAX, &options.positions_target);
    } else if (name == "--games") {
      integer(0, INT64_MAX, &options.games_target);
    } else if (name == "--nodes") {
      integer(1, int64_t(1) << 40, &game.nodes);
    } else if (name == "--hash") {
      integer(1, 4096, &options.hash_mb);
    } else if (name == "--random-plies") {
      ok = read_range(value, &game.random_plies_min, &game.random_plies_max);
    } else if (name == "--openings") {
      options.openings_path = value;
    } else if (name == "--opening-plies") {
      ok = read_range(value, &game.opening_plies_min, &game.opening_plies_max);
    } else if (name == "--opening-score-max") {
      integer(0, 30000, &game.opening_score_max);
    } else if (name == "--skip-plies") {
      integer(0, 1000, &game.skip_plies);
    } else if (name == "--keep-score-max") {
      integer(0, 30000, &game.keep_score_max);
    } else if (name == "--win-score") {
      integer(1, 30000, &game.win_score);
    } else if (name == "--win-plies") {
      integer(1, 1000, &game.win_plies);
    } else if (name == "--draw-score") {
      integer(0, 30000, &game.draw_score);
    } else if (name == "--draw-plies") {
      integer(1, 1000, &game.draw_plies);
    } else if (name == "--draw-min-ply") {
      integer(0, 10000, &game.draw_min_ply);
    } else if (name == "--mode") {
      ok = std::strcmp(value, "classic") == 0 || std::strcmp(value, "modern") == 0;
      // Assigned either way rather than only switched on, so the last --mode on the line counts.
      modern = std::strcmp(value, "modern") == 0;
    } else if (name == "--eval-file") {
      eval_file = value;
    } else if (name == "--syzygy") {
      options.syzygy_path = value;
    } else if (name == "--progress") {
      // atof gives 0 for text that is no number, so the test for more than 0 refuses both that and
      // a zero or negative interval.
      options.progress_seconds = std::atof(value);
      ok = options.progress_seconds > 0;
    } else {
      std::fprintf(stderr, "salvex-datagen: unknown option %s\n%s", name.c_str(), Usage);
      return 2;
    }
    // One test serves all the branches above. Status 2 is also what datagen_run returns for bad
    // options.
    if (!ok) {
      std::fprintf(stderr, "salvex-datagen: bad value for %s: %s\n", name.c_str(), value);
      return 2;
    }
  }

  // No flags are set, so the handler stays installed after the first signal, and a second Ctrl-C
  // merely sets Stop again. Installing it before the engine's start-up means a signal during that
  // time is kept: the run then finds Stop set and plays no game.
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A hang-up stops the run too, unless it was started to outlive its terminal (nohup).
  struct sigaction hangup {};
  // With no new action given, this only reads the present setting. nohup starts the program with
  // hang-ups ignored, and installing the handler regardless would undo that.
  sigaction(SIGHUP, nullptr, &hangup);
  if (hangup.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);

  // Has to come before the mode is chosen and before datagen_run, whose threads need searchers.
  datagen_engine_init();
  // Tested after the loop because --mode may follow --eval-file on the command line.
  if (!eval_file.empty() && !modern) {
    std::fprintf(stderr, "salvex-datagen: --eval-file needs --mode modern\n");
    return 2;
  }
  if (modern) {
    std::string error;
    // The name returned in options.engine ends up in config.txt. In classic mode it stays empty,
    // which adds no line there.
    if (!datagen_engine_use_modern(eval_file, &options.engine, &error)) {
      std::fprintf(stderr, "salvex-datagen: --eval-file %s: %s\n", eval_file.c_str(),
                   error.c_str());
      return 2;
    }
  }
  // Progress goes to standard error, and the run's status becomes that of the process: 0 also when
  // a signal stopped it, since the folder can be continued.
  return datagen_run(options, Stop, stderr);
}
