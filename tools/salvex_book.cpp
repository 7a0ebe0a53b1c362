// salvex-book: makes opening books from PGN games and lists a book's moves.
#include <cstdio>
#include <string>
#include <vector>

#include "interface/startup.h"
#include "tools/book_commands.h"

// The exit status is the command's own, or 2 after the usage text. Without a command the argument
// range starts at argv + 1, so it is empty and does not begin past the end.
int main(int argc, char *argv[]) {
  const std::string command = argc > 1 ? argv[1] : "";
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  startup_tables_init();
  if (command == "make") return command_make(args);
  if (command == "probe") return command_probe(args);
  std::fprintf(stderr,
               "usage: salvex-book make --out FILE [--max-ply N] [--min-games K] INPUT...\n"
               "       salvex-book probe --book FILE [--fen FEN | --moves UCI...]\n");
  return 2;
}
