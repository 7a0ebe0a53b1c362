// Move tokens after "position ... moves", played from a few positions chosen to offer castling
// (also Chess960 castling, in either mode), en passant and promotions, through the real
// dispatcher. The position reached must be sound
// (its incrementally kept fields equal a rebuild), and a short search must run on it.
#include <cstddef>
#include <cstdint>
#include <string>

#include <cstdlib>

#include "fuzz/support/board_check.h"
#include "fuzz/support/engine_driver.h"
#include "interface/engine.h"

static const char *const Fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "8/1P4k1/8/8/8/8/1p4K1/8 w - - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 99 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "qbbnrnkr/pppppppp/8/8/8/8/PPPPPPPP/QBBNRNKR w HEhe - 0 1",
    "1r4kr/8/8/8/8/8/8/1RK3R1 b GBhb - 0 1",
    "r2rk2r/8/8/8/8/8/8/RR2K1RR w KBkd - 0 1",
};
constexpr size_t FenCount = sizeof Fens / sizeof Fens[0];

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_engine_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string moves(reinterpret_cast<const char *>(data) + 1, size - 1);
  for (char &c : moves) {
    if (c == '\n') c = ' ';
  }
  fuzz_engine_reset();
  // Every other round of positions is set up and played in Chess960 mode.
  const bool chess960 = data[0] / FenCount % 2 != 0;
  const std::string line = std::string(chess960 ? "setoption name UCI_Chess960 value true\n" : "") +
                           "position fen " + Fens[data[0] % FenCount] + " moves " + moves;
  if (!fuzz_engine_run(line + "\n")) return 0;
  if (!fuzz_board_matches_rebuild(*engine_board())) std::abort();
  fuzz_engine_run(fuzz_engine_bound("d\ngo depth 1\n", 1));
  return 0;
}
