// salvex-book: makes opening books from PGN games and lists a book's moves.
#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: salvex-book make|probe ...\n");
  return 2;
}
