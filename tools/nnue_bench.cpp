// salvex-nnue-bench: evaluations per second of the learned evaluation, full refresh against
// incremental update, over the nodes of perft walks from a few positions.
//
// Usage: salvex-nnue-bench [--portable] [--depth D] [NETWORK]
// Without NETWORK the embedded one is used. Each walk runs three times: bare (moves only),
// with a refresh and an evaluation at every node, and with an update from the parent's
// accumulator and an evaluation; the bare walk's time is taken off the other two.
#include <cstdio>
#include <cstring>
#include <string>

#include "interface/startup.h"
#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "nnue/evaluate.h"
#include "nnue/simd.h"
#include "position/fen.h"
#include "util/util.h"

namespace {

enum class walk_mode_t { Bare, Refresh, Update };

const char *const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

constexpr int PlyMax = 16;

struct walk_t {
  const nnue_network_t *network;
  walk_mode_t mode;
  nnue_accumulator_t stack[PlyMax];
  uint64_t nodes;
  int64_t checksum;  // keeps the evaluations from being optimised away
};

void walk(walk_t *w, board_t *board, int depth, int ply) {
  w->nodes++;
  if (w->mode == walk_mode_t::Refresh) {
    w->checksum += nnue_evaluate_board(*w->network, board);
  } else if (w->mode == walk_mode_t::Update) {
    w->checksum +=
        nnue_evaluate(*w->network, w->stack[ply], board->side_to_move, board->total_pieces);
  }
  if (depth == 0) return;
  list_t list;
  gen_legal_moves(&list, board);
  for (int i = 0; i < list.count; i++) {
    const int move = list.moves[i];
    if (w->mode == walk_mode_t::Update) {
      nnue_changes_t changes;
      nnue_move_changes(board, move, &changes);
      nnue_update(*w->network, w->stack[ply], changes, &w->stack[ply + 1]);
    }
    undo_t undo;
    move_do(board, move, &undo);
    walk(w, board, depth - 1, ply + 1);
    move_undo(board, move, &undo);
  }
}

double timed_walks(walk_t *w, int depth) {
  static board_t board;
  w->nodes = 0;
  const double start = now_real();
  for (const char *fen : Positions) {
    board_from_fen(&board, fen);
    if (w->mode == walk_mode_t::Update) nnue_refresh(*w->network, &board, &w->stack[0]);
    walk(w, &board, depth, 0);
  }
  return now_real() - start;
}

}  // namespace

int main(int argc, char **argv) {
  bool portable = false;
  int depth = 4;
  const char *path = nullptr;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--portable") == 0) {
      portable = true;
    } else if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc) {
      depth = std::atoi(argv[++i]);
      if (depth < 1 || depth >= PlyMax) depth = 4;
    } else {
      path = argv[i];
    }
  }
  startup_tables_init();
  std::string error;
  const bool loaded = path != nullptr ? nnue_load_file(path, &error) : nnue_load_default(&error);
  if (!loaded) {
    std::fprintf(stderr, "salvex-nnue-bench: %s\n", error.c_str());
    return 1;
  }
  const char *kernels = nnue_kernels_select(!portable);
  const nnue_network_t &network = nnue_shared_network();
  std::printf("network: hidden %d, %s, kernels %s, walks of depth %d\n", network.hidden,
              network.activation == NnueActivationScrelu ? "SCReLU" : "CReLU", kernels, depth);

  static walk_t w;
  w.network = &network;
  w.mode = walk_mode_t::Bare;
  const double bare = timed_walks(&w, depth);
  const uint64_t nodes = w.nodes;
  const struct {
    const char *name;
    walk_mode_t mode;
  } modes[] = {{"refresh + evaluate", walk_mode_t::Refresh},
               {"update + evaluate", walk_mode_t::Update}};
  int64_t checksums[2] = {0, 0};
  for (int m = 0; m < 2; m++) {
    w.mode = modes[m].mode;
    w.checksum = 0;
    const double seconds = timed_walks(&w, depth) - bare;
    checksums[m] = w.checksum;
    std::printf("%-20s %10llu evaluations  %7.3f s  %12.0f evaluations/s\n", modes[m].name,
                static_cast<unsigned long long>(nodes), seconds,
                seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0);
  }
  std::printf("bare walk %.3f s; checksums %s\n", bare,
              checksums[0] == checksums[1] ? "agree" : "DIFFER");
  return checksums[0] == checksums[1] ? 0 : 1;
}
