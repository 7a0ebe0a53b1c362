// salvex-tb: the engine's tablebase module from the command line, for comparing it with other
// probers (scripts/tb-compare).
//
//   salvex-tb random [--count N] [--seed S] [--material KQvKR]
//                                             random 3- and 4-man FENs, one a line, or random
//                                             positions of one material
//   salvex-tb probe --path P                  for every FEN read from standard input, one line:
//                                             FEN | wdl W | dtz-wdl W | dtz D
//   salvex-tb root --path P [--no-50] FEN     the root moves that keep the best result
//
// W is loss, blessed-loss, draw, cursed-win, win or failed; "wdl" is the win-draw-loss probe
// (failed unless the halfmove count is 0), "dtz-wdl" and D the distance-to-zero probe's.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "interface/startup.h"
#include "movegen/move_legal.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/move.h"
#include "tablebase/tablebase.h"
#include "tools/tb_positions.h"

namespace {

const char *wdl_name(tablebase_wdl_t wdl) {
  switch (wdl) {
    case TbLoss:
      return "loss";
    case TbBlessedLoss:
      return "blessed-loss";
    case TbDraw:
      return "draw";
    case TbCursedWin:
      return "cursed-win";
    case TbWin:
      return "win";
    default:
      return "failed";
  }
}

std::string option(const std::vector<std::string> &args, const std::string &name,
                   const std::string &fallback) {
  for (size_t i = 0; i + 1 < args.size(); i++) {
    if (args[i] == name) return args[i + 1];
  }
  return fallback;
}

bool load(const std::vector<std::string> &args) {
  const tablebase_load_t load = tablebase_init(option(args, "--path", ""));
  if (load.largest > 0) return true;
  std::fprintf(stderr, "salvex-tb: %s\n", load.error.empty() ? "no tables" : load.error.c_str());
  return false;
}

int command_random(const std::vector<std::string> &args) {
  const int count = std::atoi(option(args, "--count", "1000").c_str());
  std::mt19937_64 random(std::strtoull(option(args, "--seed", "1").c_str(), nullptr, 10));
  const std::string material = option(args, "--material", "");
  if (!material.empty() && tb_random_material_fen(material, &random).empty()) {
    std::fprintf(stderr, "salvex-tb: %s is no material (such as KQvKR)\n", material.c_str());
    return 2;
  }
  for (int i = 0; i < count; i++) {
    const std::string fen =
        material.empty() ? tb_random_fen(&random) : tb_random_material_fen(material, &random);
    std::printf("%s\n", fen.c_str());
  }
  return 0;
}

int command_probe(const std::vector<std::string> &args) {
  if (!load(args)) return 1;
  std::string fen;
  while (std::getline(std::cin, fen)) {
    if (fen.empty()) continue;
    board_t board;
    board_from_fen(&board, fen.c_str());
    const tablebase_dtz_t dtz = tablebase_probe_dtz(&board);
    std::printf("%s | wdl %s | dtz-wdl %s | dtz %d\n", fen.c_str(),
                wdl_name(tablebase_probe_wdl(&board)), wdl_name(dtz.wdl), dtz.dtz);
  }
  return 0;
}

int command_root(const std::vector<std::string> &args) {
  if (args.empty() || !load(args)) return 1;
  board_t board;
  board_from_fen(&board, args.back().c_str());
  list_t list;
  gen_legal_moves(&list, &board);
  bool use_50_rule = true;
  for (const std::string &arg : args) use_50_rule = use_50_rule && arg != "--no-50";
  const tablebase_root_t root = tablebase_rank_root_moves(&board, &list, use_50_rule);
  if (!root.ok) {
    std::printf("not in the tables\n");
    return 1;
  }
  std::printf("%s dtz %d:", wdl_name(root.wdl), root.dtz);
  for (int i = 0; i < list.count; i++) {
    char text[8];
    move_to_string(list.moves[i], text, sizeof text);
    std::printf(" %s", text);
  }
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
  const std::string command = argc > 1 ? argv[1] : "";
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  startup_tables_init();
  if (command == "random") return command_random(args);
  if (command == "probe") return command_probe(args);
  if (command == "root") return command_root(args);
  std::fprintf(stderr,
               "usage: salvex-tb random [--count N] [--seed S] [--material KQvKR]\n"
               "       salvex-tb probe --path P < fens\n"
               "       salvex-tb root --path P [--no-50] FEN\n");
  return 2;
}
