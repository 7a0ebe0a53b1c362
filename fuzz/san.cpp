// Arbitrary move text in standard algebraic notation, as PGN files hold it, decoded against
// positions with castling, en passant, promotions and ambiguous pieces: the answer is NoMove or
// one of the position's legal moves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "interface/startup.h"
#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/move.h"
#include "tools/san.h"

static const char *const Fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "1r2k3/P1P5/8/8/8/8/p6p/4K1R1 b - - 0 1",
    "4k3/8/8/2N1N3/8/2N1N3/8/R3K2R w KQ - 0 1",
};
constexpr int FenCount = sizeof Fens / sizeof Fens[0];
static board_t Boards[FenCount];

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  startup_tables_init();
  for (int i = 0; i < FenCount; i++) board_from_fen(&Boards[i], Fens[i]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  for (board_t &board : Boards) {
    const int move = san_to_move(text.c_str(), &board);
    if (move == NoMove) continue;
    list_t legal;
    gen_legal_moves(&legal, &board);
    if (!list_contain(&legal, move)) std::abort();
  }
  return 0;
}
