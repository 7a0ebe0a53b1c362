"""What the Python scripts of scripts/ share: the shared data folder, the release build of
build-match/, and a UCI engine driven line by line.

A script beside this file imports it as `import salvexlib` (Python puts the script's folder on
the module path).
"""
import os
import shlex
import subprocess

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def shared_folder():
    """The shared folder beside the repository: ../shared of the main worktree (found through
    git, so that every worktree finds the same one). It may be absent: callers skip, saying so."""
    common = subprocess.run(["git", "-C", REPOSITORY, "rev-parse", "--path-format=absolute",
                             "--git-common-dir"], capture_output=True, text=True, check=True)
    return os.path.realpath(os.path.join(os.path.dirname(common.stdout.strip()), "..", "shared"))


def shared_data(*parts):
    """A path under the shared folder's data/ (which may not exist)."""
    return os.path.join(shared_folder(), "data", *parts)


def build_match(*targets):
    """Builds the targets (default: the engine and the referee) in build-match/ under the lock
    that scripts/match takes (scripts/build-match) and returns the folder."""
    subprocess.run([os.path.join(REPOSITORY, "scripts", "build-match"), *targets], check=True)
    return os.path.join(REPOSITORY, "build-match")


class UciEngine:
    """A UCI engine process: lines go to its standard input, its output is read line by line.

    command is a list of arguments or a command line split like a shell would; the engine runs
    in cwd (default: the current folder). Reads raise RuntimeError when the engine ends."""

    def __init__(self, command, cwd=None, stderr=None):
        argv = shlex.split(command) if isinstance(command, str) else list(command)
        self.proc = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=stderr, text=True, bufsize=1)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def read_until(self, prefix):
        """Every line (without its newline) up to and including the first that starts with
        prefix."""
        lines = []
        for line in self.proc.stdout:
            lines.append(line.rstrip("\n"))
            if line.startswith(prefix):
                return lines
        raise RuntimeError(f"the engine ended before '{prefix}'")

    def set_options(self, options):
        """setoption for each "Name=Value" (a button for "Name" alone)."""
        for option in options:
            name, equals, value = option.partition("=")
            self.send(f"setoption name {name}" + (f" value {value}" if equals else ""))

    def start(self, options=()):
        """uci, the options, then isready: returns the lines up to readyok."""
        self.send("uci")
        self.read_until("uciok")
        self.set_options(options)
        self.send("isready")
        return self.read_until("readyok")

    def quit(self, timeout=10):
        try:
            self.send("quit")
            self.proc.wait(timeout=timeout)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()
