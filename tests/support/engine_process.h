// A running engine, driven through pipes the way a chess GUI drives it: lines go to its standard
// input, its standard output is read line by line with a timeout, its standard error is kept.
#pragma once

#include <sys/types.h>
#include <optional>
#include <string>
#include <vector>

class EngineProcess {
 public:
  // Generous enough for a sanitizer build on a loaded machine.
  static constexpr double DefaultTimeout = 10.0;

  // Starts the engine under test with no arguments, in a folder of its own beside the binary
  // that holds an empty book_small.bin: its default book then opens (and has no move) wherever
  // the tests run, so no test sees the notice of a missing book unless it asks for one.
  EngineProcess();
  // Starts the program at path with no arguments, in folder (null: the current folder).
  explicit EngineProcess(const char *path, const char *folder = nullptr);
  // Starts the program argv[0] (a path, not searched for) with the arguments that follow, in the
  // current folder.
  explicit EngineProcess(const std::vector<std::string> &argv);
  // Kills and reaps the engine if it is still running.
  ~EngineProcess();
  EngineProcess(const EngineProcess &) = delete;
  EngineProcess &operator=(const EngineProcess &) = delete;

  // Writes one line followed by a newline (a closed pipe is ignored: the reads will tell).
  void send(const std::string &line);
  // Writes raw bytes exactly as given, for line-ending tests.
  void send_raw(const std::string &bytes);

  // The next output line without its newline; nothing on timeout or end of output.
  std::optional<std::string> read_line(double timeout = DefaultTimeout);
  // Reads lines until one starts with prefix and returns that line; nothing on timeout or end
  // of output. Lines read before it are dropped.
  std::optional<std::string> wait_for(const std::string &prefix, double timeout = DefaultTimeout);
  // Every line up to and including the first that starts with prefix (the last line read when
  // none does before the timeout or the end of output).
  std::vector<std::string> read_until(const std::string &prefix, double timeout = DefaultTimeout);
  // Every remaining output line up to the end of output (the engine must be ending).
  std::vector<std::string> read_to_end(double timeout = DefaultTimeout);

  // Closes the engine's standard input: end of input for the engine.
  void close_input();
  // Waits for the engine to end and returns its exit status, 128 + the signal number when a
  // signal ended it, or -1 when it was still running at the timeout (it is then killed).
  int wait_exit(double timeout = DefaultTimeout);
  // Everything the engine has written to standard error so far.
  std::string error_text();
  // The engine has closed its standard output and every line of it has been read.
  bool output_ended() const { return out_fd_ < 0 && out_buffer_.empty(); }
  // The engine's process id while it runs, -1 after its exit.
  pid_t pid() const { return pid_; }
  // Asks the system for an output pipe of about `bytes` (at least a page); returns the size it
  // now has, or -1. A small pipe lets a test hold the engine's writes back by not reading.
  int set_output_pipe_size(int bytes);
  // Bytes the engine has written that are still in the output pipe, unread (-1 when it is closed).
  int output_bytes_in_pipe() const;

 private:
  // Moves available bytes from the pipes into the buffers, waiting at most until deadline.
  // False when the deadline passed with nothing new.
  bool pump(double deadline);
  void start(const std::vector<std::string> &argv, const char *folder);
  std::optional<std::string> take_line();

  pid_t pid_ = -1;
  int status_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string out_buffer_;
  std::string err_buffer_;
};
