/*
 * Runs an engine as a child process with its standard streams on pipes and offers its output as
 * lines read against a deadline. Reading goes through pump, which polls output and error together
 * and fills two buffers; take_line cuts lines from the output buffer, and the public readers build
 * on read_line. A descriptor of -1 means that pipe is closed, and a positive pid_ means the child
 * has not been reaped yet.
 */
#include "tests/support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <stdexcept>
#include <string>

extern char **environ;

// The monotonic clock does not jump when the system time is set, so deadlines stay right.
static double now_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Resetting the descriptor makes a second close harmless; otherwise the destructor could close a
// number the system had since given to another file.
static void close_fd(int &fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

static void sleep_briefly() {
  timespec ts{0, 5 * 1000 * 1000};
  nanosleep(&ts, nullptr);
}

// The folder the engine under test runs in, made once per test process.
static const std::string &engine_folder() {
  static const std::string folder = [] {
    std::string binary = SALVEX_BINARY;
    std::string dir = binary.substr(0, binary.rfind('/') + 1) + "test-engine-folder";
    // A folder left by an earlier run is accepted, so only other errors stop the tests.
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot make " + dir);
    const int fd = open((dir + "/book_small.bin").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot make the empty book in " + dir);
    close(fd);
    return dir;
  }();
  return folder;
}

EngineProcess::EngineProcess() : EngineProcess(SALVEX_BINARY, engine_folder().c_str()) {}

EngineProcess::EngineProcess(const char *path, const char *folder) { start({path}, folder); }

EngineProcess::EngineProcess(const std::vector<std::string> &argv) { start(argv, nullptr); }

void EngineProcess::start(const std::vector<std::string> &arguments, const char *folder) {
  // A write to an engine that has already exited must fail with EPIPE, not kill the tests.
  signal(SIGPIPE, SIG_IGN);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  // Close-on-exec leaves the child with just the copies that dup2 puts on 0, 1 and 2. If it
  // inherited the write end of its own input, it would never see end of input after close_input.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(err_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe2 failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // The folder change happens in the child, so the test process keeps its own current folder.
  if (folder != nullptr) posix_spawn_file_actions_addchdir_np(&actions, folder);
  std::vector<char *> argv;
  // The pointers borrow from arguments, which must stay alive and unchanged until posix_spawn
  // returns. The list has to end with a null pointer.
  for (const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  const char *path = argv[0];
  const int rc = posix_spawn(&pid_, path, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);

  // The parent must drop its copies of the child's ends: while it held a write end, reading would
  // never report end of output.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  in_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
  // posix_spawn reports failure through its return value, not errno. pid_ is then reset, since its
  // content is unspecified after a failure.
  if (rc != 0) {
    pid_ = -1;
    throw std::runtime_error(std::string("cannot start ") + path);
  }
}

EngineProcess::~EngineProcess() {
  close_fd(in_fd_);
  close_fd(out_fd_);
  close_fd(err_fd_);
  // The guard matters because pid_ is -1 after a reap, and kill with -1 signals every process the
  // caller may signal. SIGKILL cannot be ignored, so the wait that follows ends.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void EngineProcess::send(const std::string &line) { send_raw(line + "\n"); }

// A pipe may take only part of the bytes, so the loop goes on from done. An interrupted write is
// retried; another error drops the rest. The call can block while the engine does not read its
// input.
void EngineProcess::send_raw(const std::string &bytes) {
  size_t done = 0;
  while (in_fd_ >= 0 && done < bytes.size()) {
    const ssize_t n = write(in_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

bool EngineProcess::pump(double deadline) {
  // The three arrays run in parallel and hold only the open pipes, so entry 0 may be the error
  // pipe once the output has closed.
  pollfd fds[2];
  int *owners[2];
  std::string *buffers[2];
  nfds_t count = 0;
  if (out_fd_ >= 0) {
    fds[count] = {out_fd_, POLLIN, 0};
    owners[count] = &out_fd_;
    buffers[count++] = &out_buffer_;
  }
  if (err_fd_ >= 0) {
    fds[count] = {err_fd_, POLLIN, 0};
    owners[count] = &err_fd_;
    buffers[count++] = &err_buffer_;
  }
  // With both pipes closed this returns at once without waiting, so a caller that loops needs its
  // own pause or end test.
  if (count == 0) return false;

  const double left = deadline - now_seconds();
  // Adding 1 rounds up: with 0.4 ms left the timeout is 1 ms, not 0, which would make callers
  // spin. A deadline already passed gives 0, a look without waiting.
  const int timeout_ms = left > 0 ? int(left * 1000.0) + 1 : 0;
  const int ready = poll(fds, count, timeout_ms);
  // An interrupted poll counts as progress, so the caller tries again.
  if (ready <= 0) return ready < 0 && errno == EINTR;

  for (nfds_t i = 0; i < count; i++) {
    // Any event leads to a read, including a hang-up without data, where read returns 0 and the
    // pipe is closed below.
    if (fds[i].revents == 0) continue;
    char chunk[4096];
    const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
    if (n > 0) {
      buffers[i]->append(chunk, size_t(n));
    } else if (n == 0 || errno != EINTR) {
      close_fd(*owners[i]);  // end of output
    }
  }
  return true;
}

// Cuts the first complete line off the buffer: "a\nb" returns "a" and leaves "b" until its newline
// arrives. A carriage return stays in the line.
std::optional<std::string> EngineProcess::take_line() {
  const size_t end = out_buffer_.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string line = out_buffer_.substr(0, end);
  out_buffer_.erase(0, end + 1);
  return line;
}

// Buffered lines are served before the clock is looked at, so even a zero or negative timeout
// returns a line already received. pump may succeed with error output alone, hence the loop.
std::optional<std::string> EngineProcess::read_line(double timeout) {
  const double deadline = now_seconds() + timeout;
  for (;;) {
    if (auto line = take_line()) return line;
    if (out_fd_ < 0) {
      if (out_buffer_.empty()) return std::nullopt;
      std::string last = out_buffer_;  // a final line without its newline
      out_buffer_.clear();
      return last;
    }
    if (!pump(deadline) && now_seconds() >= deadline) return std::nullopt;
  }
}

std::optional<std::string> EngineProcess::wait_for(const std::string &prefix, double timeout) {
  const double deadline = now_seconds() + timeout;
  // Passing on the time left makes the timeout cover the whole search, not each line.
  while (auto line = read_line(deadline - now_seconds())) {
    if (line->starts_with(prefix)) return line;
  }
  return std::nullopt;
}

std::vector<std::string> EngineProcess::read_until(const std::string &prefix, double timeout) {
  const double deadline = now_seconds() + timeout;
  std::vector<std::string> lines;
  while (auto line = read_line(deadline - now_seconds())) {
    lines.push_back(*line);
    if (line->starts_with(prefix)) break;
  }
  return lines;
}

std::vector<std::string> EngineProcess::read_to_end(double timeout) {
  const double deadline = now_seconds() + timeout;
  std::vector<std::string> lines;
  while (auto line = read_line(deadline - now_seconds())) lines.push_back(*line);
  return lines;
}

void EngineProcess::close_input() { close_fd(in_fd_); }

int EngineProcess::set_output_pipe_size(int bytes) {
  if (out_fd_ < 0) return -1;
  // The system may round the size up or refuse it, so the size is read back rather than assumed.
  fcntl(out_fd_, F_SETPIPE_SZ, bytes);
  return fcntl(out_fd_, F_GETPIPE_SZ);
}

// Counts what is still in the pipe; bytes that pump has already moved to out_buffer_ are not
// included.
int EngineProcess::output_bytes_in_pipe() const {
  int waiting = 0;
  if (out_fd_ < 0 || ioctl(out_fd_, FIONREAD, &waiting) != 0) return -1;
  return waiting;
}

int EngineProcess::wait_exit(double timeout) {
  // After the child has been reaped, later calls return the stored status.
  if (pid_ <= 0) return status_;
  const double deadline = now_seconds() + timeout;
  int raw = 0;
  for (;;) {
    // WNOHANG makes waitpid return 0 while the engine runs, so the loop can drain the pipes
    // between looks.
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) break;
    if (now_seconds() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      status_ = -1;
      return status_;
    }
    // Keep draining the pipes so a chatty engine never blocks on a full one.
    if (!pump(now_seconds() + 0.02)) sleep_briefly();
  }
  // Forgetting the id keeps the destructor from signalling a process that has since been given the
  // same number.
  pid_ = -1;
  // A normal exit gives its own code; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return status_;
}

// pump also collects standard output meanwhile, and those lines stay buffered for the next read.
std::string EngineProcess::error_text() {
  // Drain what is there already; after the exit this reads up to the end of the pipe.
  while (err_fd_ >= 0 && pump(now_seconds() + (pid_ > 0 ? 0.0 : 1.0))) {
  }
  return err_buffer_;
}
