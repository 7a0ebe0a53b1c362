/*
 * Generates self-play games on several threads into one folder, in a way that a later run can
 * continue. datagen_run checks the settings against those stored in the folder, adds up the state
 * files and starts the workers; then it prints progress until the last worker has finished. Each
 * worker owns one data file and one state file: it plays a game, appends and syncs the records,
 * and then replaces the state file, which thereby vouches for the data before it. The workers meet
 * in run_shared_t, through atomic counters and a locked log.
 */
#include "tools/datagen/datagen_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "tablebase/tablebase.h"
#include "tools/match/openings.h"

namespace {

namespace fs = std::filesystem;

// What one thread has safely on disk. The games count is also the number of the next game, from
// which its seed is made, and bytes must equal positions times PackedSize.
struct thread_state_t {
  int64_t games = 0;
  int64_t positions = 0;
  int64_t bytes = 0;
};

// What the threads share while the run goes on.
struct run_shared_t {
  // These pointers lead to objects of datagen_run and its caller; they stay valid because the
  // threads are joined before datagen_run returns.
  const datagen_run_options_t *options;
  const std::atomic<bool> *stop;
  FILE *log;
  std::mutex log_mutex;
  std::atomic<int64_t> games{0};      // in the folder
  std::atomic<int64_t> positions{0};  // in the folder
  // Counts games started, not finished, and begins at the folder's total. It can pass the target,
  // as a refused claim is counted too.
  std::atomic<int64_t> games_claimed{0};
  // Indexed by the game's result: 0 a loss for White, 1 a draw, 2 a win.
  std::atomic<int64_t> results[3] = {0, 0, 0};  // this run's games by result for White
  std::atomic<bool> failed{false};
  // Workers that have not finished yet; datagen_run waits for 0.
  std::atomic<int> running{0};
};

// Index 3 with stem "data" and extension "bin" gives data-003.bin in the folder.
std::string thread_file(const std::string &dir, const char *stem, int index, const char *ext) {
  char name[64];
  std::snprintf(name, sizeof name, "%s-%03d.%s", stem, index, ext);
  return (fs::path(dir) / name).string();
}

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format.
void log_line(run_shared_t *shared, const char *format, ...) __attribute__((format(printf, 2, 3)));
void log_line(run_shared_t *shared, const char *format, ...) {
  std::lock_guard<std::mutex> lock(shared->log_mutex);
  va_list args;
  va_start(args, format);
  std::vfprintf(shared->log, format, args);
  va_end(args);
  std::fputc('\n', shared->log);
  std::fflush(shared->log);
}

// A state file's counts; false when it is there but unreadable.
bool read_state(const std::string &path, thread_state_t *state) {
  *state = thread_state_t{};
  std::ifstream in(path);
  // A missing file is a thread that has not played yet: true, with all counts zero.
  if (!in) return !fs::exists(path);
  std::string g, p, b;
  // The labels and the size rule catch a damaged file; with 10 positions, for instance, bytes must
  // be 10 * PackedSize.
  return bool(in >> g >> state->games >> p >> state->positions >> b >> state->bytes) &&
         g == "games" && p == "positions" && b == "bytes" && state->games >= 0 &&
         state->positions >= 0 && state->bytes == state->positions * PackedSize;
}

// A rename is an entry in the folder, so the folder itself must be synced for the new name to
// survive a power loss.
bool sync_dir(const std::string &dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// Replaces the file by text: a temporary file written and synced, renamed into place, the
// folder synced.
bool write_file_atomic(const std::string &path, const std::string &text) {
  // Kept in the same folder so that rename stays within one file system and swaps the file in one
  // step.
  const std::string temp = path + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  // The sync has to come before the rename, or a crash could leave the final name on a file whose
  // text never reached the disk.
  bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
  // close stands first in the test so that the descriptor is released even when the write failed.
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  return ok && sync_dir(fs::path(path).parent_path().string());
}

// The labels and their order must match what read_state expects.
std::string state_text(const thread_state_t &state) {
  char text[128];
  std::snprintf(text, sizeof text, "games %" PRId64 "\npositions %" PRId64 "\nbytes %" PRId64 "\n",
                state.games, state.positions, state.bytes);
  return text;
}

// Continues after a partial write and retries one interrupted by a signal. Size 0, a game with no
// kept position, succeeds at once.
bool write_all(int fd, const uint8_t *data, size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= size_t(done);
  }
  return true;
}

// The settings that decide the games, one line; a folder's games all come from one.
std::string config_text(const datagen_run_options_t &o) {
  const datagen_config_t &c = o.game;
  std::ostringstream text;
  // datagen_run compares this text byte for byte with the folder's config.txt, so a change of
  // wording or order here makes existing folders refuse to continue. Thread count and targets are
  // not part of it and may differ between runs.
  text << "format packed32 v1\nseed " << o.seed << "\nnodes " << c.nodes << "\nrandom-plies "
       << c.random_plies_min << "-" << c.random_plies_max << "\nopenings "
       << (o.openings_path.empty() ? "-" : fs::path(o.openings_path).filename().string())
       << "\nopening-plies " << c.opening_plies_min << "-" << c.opening_plies_max
       << "\nopening-score-max " << c.opening_score_max << "\nskip-plies " << c.skip_plies
       << "\nkeep-score-max " << c.keep_score_max << "\nwin " << c.win_score << " x" << c.win_plies
       << "\ndraw " << c.draw_score << " x" << c.draw_plies << " from ply " << c.draw_min_ply
       << "\nmax-plies " << c.max_plies << "\ntablebases "
       << (c.tablebases ? std::to_string(tablebase_largest()) + "-men" : "none") << "\n";
  if (!o.engine.empty()) text << "engine " << o.engine << "\n";
  return text.str();
}

void worker(run_shared_t *shared, int index) {
  const datagen_run_options_t &options = *shared->options;
  const std::string data_path = thread_file(options.out_dir, "data", index, "bin");
  const std::string state_path = thread_file(options.out_dir, "state", index, "txt");
  datagen_searcher_t *searcher = nullptr;
  int fd = -1;
  // Reports the current errno, so call it directly after the failed call.
  auto fail = [&](const char *what) {
    log_line(shared, "salvex-datagen: thread %d: %s %s: %s", index, what, data_path.c_str(),
             std::strerror(errno));
    shared->failed = true;
  };

  thread_state_t state;
  read_state(state_path, &state);  // checked by datagen_run before the threads start
  searcher = datagen_searcher_new(options.hash_mb);
  if (searcher == nullptr) {
    log_line(shared, "salvex-datagen: thread %d: no memory for a %d MB table", index,
             options.hash_mb);
    shared->failed = true;
  }
  if (searcher != nullptr) {
    // Opened without O_TRUNC, since the file may hold the games of earlier runs.
    fd = open(data_path.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) fail("cannot open");
  }
  if (fd >= 0) {
    struct stat info;
    if (fstat(fd, &info) != 0) {
      fail("cannot read the size of");
    } else if (info.st_size < state.bytes) {
      // No system call failed here, so errno is set by hand for the message.
      errno = EINVAL;
      fail("is shorter than its state file says:");
    } else {
      if (info.st_size > state.bytes)
        log_line(shared, "salvex-datagen: thread %d: dropped %lld bytes of an unfinished game",
                 index, (long long)(info.st_size - state.bytes));
      // Bytes past the state's count come from a game whose state was not saved. They are cut off
      // and the offset moves to the end, where the next game is appended.
      if (ftruncate(fd, state.bytes) != 0 || lseek(fd, 0, SEEK_END) != state.bytes)
        fail("cannot cut back");
    }
  }

  std::vector<uint8_t> buffer;
  datagen_game_t game;
  while (!shared->failed && !*shared->stop) {
    // fetch_add returns the old value: with 98 games in the folder and a target of 100, the claims
    // 98 and 99 are played and 100 ends the loop.
    if (options.games_target > 0 && shared->games_claimed.fetch_add(1) >= options.games_target)
      break;
    // Tested between games, so the folder can end up above the target by the games still being
    // played.
    if (options.positions_target > 0 && shared->positions >= options.positions_target) break;
    // The seed follows from thread index and game number, so a resumed thread goes on with its own
    // sequence, and a game that was broken off gets the same seed again.
    const uint64_t seed = datagen_game_seed(options.seed + uint64_t(index), uint64_t(state.games));
    if (!datagen_play_game(searcher, options.game, seed, *shared->stop, &game)) break;
    buffer.resize(game.positions.size() * PackedSize);
    for (size_t i = 0; i < game.positions.size(); i++)
      packed_encode(game.positions[i], &buffer[i * PackedSize]);
    // The data must be on disk before the state file counts it; the other way round, a crash could
    // leave a state that promises more bytes than the file has.
    if (!write_all(fd, buffer.data(), buffer.size()) || fsync(fd) != 0) {
      fail("cannot write");
      break;
    }
    state.games++;
    state.positions += int64_t(game.positions.size());
    state.bytes += int64_t(buffer.size());
    if (!write_file_atomic(state_path, state_text(state))) {
      fail("cannot write the state file of");
      break;
    }
    shared->games++;
    shared->positions += int64_t(game.positions.size());
    shared->results[game.result]++;
  }
  if (fd >= 0) close(fd);
  datagen_searcher_delete(searcher);
  // Each way out of the worker must reach this line, or datagen_run would wait forever.
  shared->running--;
}

std::string clock_text(double seconds) {
  // Written as a negation so that NaN is refused along with negative times. 3725 seconds give
  // 1:02:05.
  if (!(seconds >= 0) || seconds > 1e8) return "-";
  const long s = long(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

void progress_line(run_shared_t *shared, double elapsed, int64_t start_positions) {
  const datagen_run_options_t &options = *shared->options;
  const int64_t positions = shared->positions;
  const int64_t games = shared->games;
  const double rate = elapsed > 0 ? double(positions - start_positions) / elapsed : 0;
  const int64_t w = shared->results[2], d = shared->results[1], l = shared->results[0];
  // At least 1, which avoids a division by zero before the first game is finished.
  const int64_t run_games = std::max<int64_t>(1, w + d + l);
  std::string eta = "-";
  // With a target of 1000000, 400000 positions present and 100 a second, 6000 seconds remain,
  // shown as 1:40:00.
  if (options.positions_target > 0 && rate > 0)
    eta = clock_text(double(std::max<int64_t>(0, options.positions_target - positions)) / rate);
  log_line(shared,
           "datagen: elapsed %s games %" PRId64 " positions %" PRId64 " (+%" PRId64
           " this run) %.0f pos/s, %.1f pos/game, W/D/L %.0f/%.0f/%.0f%%, left %s",
           clock_text(elapsed).c_str(), games, positions, positions - start_positions, rate,
           games > 0 ? double(positions) / double(games) : 0.0, 100.0 * double(w) / run_games,
           100.0 * double(d) / run_games, 100.0 * double(l) / run_games, eta.c_str());
}

}  // namespace

// Returns 2 when the settings or the folder are refused, 1 when a worker failed, and 0 when the
// run finished or was stopped.
int datagen_run(const datagen_run_options_t &options_in, const std::atomic<bool> &stop, FILE *log) {
  datagen_run_options_t options = options_in;
  auto error = [&](const std::string &text) {
    std::fprintf(log, "salvex-datagen: %s\n", text.c_str());
    return 2;
  };
  if (options.out_dir.empty()) return error("no output folder (--out)");
  if (options.threads < 1 || options.threads > 256) return error("--threads must be 1 to 256");
  std::error_code code;
  fs::create_directories(options.out_dir, code);
  if (code) return error("cannot create " + options.out_dir + ": " + code.message());

  // Lives in this function because options.game keeps a pointer to it that the workers use until
  // they are joined.
  std::vector<std::string> openings;
  if (!options.openings_path.empty()) {
    try {
      openings = openings_read(options.openings_path);
    } catch (const std::exception &e) {
      return error(e.what());
    }
    options.game.openings = &openings;
  }
  options.game.tablebases = false;
  if (!options.syzygy_path.empty()) {
    // Must come before config_text, which records the size of the largest loaded table.
    const tablebase_load_t load = tablebase_init(options.syzygy_path);
    if (load.largest == 0)
      return error("tables " + options.syzygy_path + ": " +
                   (load.error.empty() ? "none loaded" : load.error));
    options.game.tablebases = true;
  }

  // The folder's games must all come from the same settings.
  const std::string config_path = (fs::path(options.out_dir) / "config.txt").string();
  const std::string config = config_text(options);
  {
    std::ifstream in(config_path);
    if (in) {
      std::stringstream existing;
      existing << in.rdbuf();
      if (existing.str() != config)
        return error("the folder " + options.out_dir +
                     " holds games of other settings (config.txt):\n" + existing.str() +
                     "these settings:\n" + config);
    } else if (!write_file_atomic(config_path, config)) {
      return error("cannot write " + config_path);
    }
  }

  // Every thread's state in the folder, those of threads this run does not start included.
  run_shared_t shared;
  shared.options = &options;
  shared.stop = &stop;
  shared.log = log;
  for (const auto &entry : fs::directory_iterator(options.out_dir)) {
    const std::string name = entry.path().filename().string();
    // The extension test also passes over a leftover state-000.txt.tmp from an interrupted
    // replacement.
    if (name.rfind("state-", 0) != 0 || entry.path().extension() != ".txt") continue;
    thread_state_t state;
    if (!read_state(entry.path().string(), &state))
      return error("unreadable state file " + entry.path().string());
    shared.games += state.games;
    shared.positions += state.positions;
  }
  // Starting from the games already present makes the target a total for the folder, not for this
  // run.
  shared.games_claimed = shared.games.load();

  const int64_t start_positions = shared.positions;
  log_line(&shared,
           "datagen: %d threads, %" PRId64 " nodes a move, seed %" PRIu64 ", folder %s: %" PRId64
           " games, %" PRId64 " positions so far",
           options.threads, options.game.nodes, options.seed, options.out_dir.c_str(),
           shared.games.load(), shared.positions.load());

  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // Set before the first thread starts; otherwise the wait loop could see 0 too early.
  shared.running = options.threads;
  std::vector<std::thread> threads;
  for (int i = 0; i < options.threads; i++) threads.emplace_back(worker, &shared, i);
  double next_progress = options.progress_seconds;
  while (shared.running > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (elapsed() >= next_progress) {
      progress_line(&shared, elapsed(), start_positions);
      // Advances from the planned time, not from now, so late wake-ups do not add up.
      next_progress += options.progress_seconds;
    }
  }
  // A counter of 0 does not mean the threads have returned, and destroying an unjoined std::thread
  // would terminate the program.
  for (std::thread &thread : threads) thread.join();
  progress_line(&shared, elapsed(), start_positions);
  log_line(&shared, "datagen: %s",
           shared.failed ? "stopped by an error"
           : stop        ? "stopped"
                         : "done");
  return shared.failed ? 1 : 0;
}
