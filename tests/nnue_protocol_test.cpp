// The learned evaluation through the real binary: the eval command's network line, EvalFile with
// good and damaged files, colour-flipped positions, and the wdl of UCI_ShowWDL.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/mirror.h"
#include "tests/support/nnue_files.h"

namespace {

using Lines = std::vector<std::string>;

// The eval command's network line for the position.
std::string nnue_line(EngineProcess &engine, const std::string &position) {
  engine.send(position);
  engine.send("eval");
  const Lines lines = engine.read_until("NNUE");
  return lines.empty() ? "" : lines.back();
}

// The score for the side to move of "NNUE evaluation: S (side to move), ...".
int side_to_move_score(const std::string &line) {
  std::istringstream in(line);
  std::string word;
  int score = 0;
  in >> word >> word >> score;
  return score;
}

// The network's name in the eval line: "network XXXXXXXX".
std::string network_of(const std::string &line) {
  const size_t at = line.find("network ");
  return at == std::string::npos ? "" : line.substr(at + 8, 8);
}

// The lines up to readyok that begin with "info string".
Lines info_strings_until_ready(EngineProcess &engine) {
  engine.send("isready");
  Lines infos;
  for (const std::string &line : engine.read_until("readyok")) {
    if (line.rfind("info string", 0) == 0) infos.push_back(line);
  }
  return infos;
}

TEST(NnueProtocol, EvalShowsTheBuiltInNetworkFromBothSides) {
  EngineProcess engine;
  const std::string line = nnue_line(engine, "position startpos moves e2e4");
  if (line == "NNUE: no network is loaded") GTEST_SKIP() << "this build embeds no network";
  ASSERT_EQ(line.rfind("NNUE evaluation: ", 0), 0u) << line;
  const int score = side_to_move_score(line);
  EXPECT_NE(line.find(std::to_string(score) + " (side to move), " + std::to_string(-score) +
                      " (White's view)"),
            std::string::npos)
      << line;
}

// The network sees each side from its own side: a position and its colour-flipped twin score the
// same for the side to move.
TEST(NnueProtocol, ColourFlippedPositionsScoreTheSameForTheSideToMove) {
  EngineProcess engine;
  if (nnue_line(engine, "position startpos") == "NNUE: no network is loaded") {
    GTEST_SKIP() << "this build embeds no network";
  }
  for (const char *fen : {
           "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
           "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6",
           "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
           "2rq1rk1/pb1nbppp/1p2pn2/3p4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 b - - 0 11",
           "rnbqkbnr/pp1ppppp/8/2pP4/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 2",
           "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
       }) {
    SCOPED_TRACE(fen);
    const std::string line = nnue_line(engine, std::string("position fen ") + fen);
    const std::string flipped = nnue_line(engine, "position fen " + mirror_fen(fen));
    EXPECT_EQ(side_to_move_score(line), side_to_move_score(flipped)) << line << " / " << flipped;
  }
}

// A file that cannot be used leaves the network as it was and says so once, naming the file and
// the reason; a good file replaces the network, and "<built-in>" brings the embedded one back.
TEST(NnueProtocol, EvalFileLoadsGoodFilesAndRefusesDamagedOnes) {
  EngineProcess engine;
  const std::string built_in = network_of(nnue_line(engine, "position startpos"));
  nnue_random_shape_t shape;
  shape.hidden = 64;
  const std::vector<uint8_t> good = nnue_random_file(shape);

  struct damage_t {
    const char *name;
    const char *reason;  // a part of the info line
    void (*damage)(std::vector<uint8_t> *file);
  };
  const damage_t damages[] = {
      {"magic", "wrong magic", [](std::vector<uint8_t> *f) { (*f)[0] = 'X'; }},
      {"version", "unsupported network version",
       [](std::vector<uint8_t> *f) {
         nnue_file_put_u32(f, 8, 3);
         nnue_file_reseal(f);
       }},
      {"architecture", "unsupported hidden size",
       [](std::vector<uint8_t> *f) {
         nnue_file_put_u32(f, 16, 100);
         nnue_file_reseal(f);
       }},
      {"truncated", "truncated network file", [](std::vector<uint8_t> *f) { f->resize(1000); }},
      {"size", "wrong network file size",
       [](std::vector<uint8_t> *f) {
         f->push_back(0);
         f->push_back(0);
       }},
      {"checksum", "checksum mismatch", [](std::vector<uint8_t> *f) { (*f)[500] ^= 1; }},
      {"missing", "cannot open network file", [](std::vector<uint8_t> *) {}},
  };
  for (const damage_t &d : damages) {
    SCOPED_TRACE(d.name);
    const std::string path = ::testing::TempDir() + "nnue-damaged-" + d.name + ".nnue";
    std::vector<uint8_t> file = good;
    d.damage(&file);
    if (std::string(d.name) != "missing") {
      ASSERT_TRUE(nnue_file_write(path, file));
    } else {
      std::remove(path.c_str());
    }
    engine.send("setoption name EvalFile value " + path);
    const Lines infos = info_strings_until_ready(engine);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find(path), std::string::npos) << infos[0];
    EXPECT_NE(infos[0].find(d.reason), std::string::npos) << infos[0];
    EXPECT_NE(infos[0].find("the current network stays"), std::string::npos) << infos[0];
    // Said once per change: a second isready is silent.
    EXPECT_TRUE(info_strings_until_ready(engine).empty());
    EXPECT_EQ(network_of(nnue_line(engine, "position startpos")), built_in);
  }

  const std::string path = ::testing::TempDir() + "nnue-good.nnue";
  ASSERT_TRUE(nnue_file_write(path, good));
  engine.send("setoption name EvalFile value " + path);
  const Lines infos = info_strings_until_ready(engine);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_NE(infos[0].find("loaded"), std::string::npos) << infos[0];
  const std::string loaded = network_of(nnue_line(engine, "position startpos"));
  EXPECT_NE(loaded, built_in);
  EXPECT_NE(nnue_line(engine, "position startpos").find("64 hidden"), std::string::npos);
  // A damaged file now keeps the loaded one.
  engine.send("setoption name EvalFile value " + ::testing::TempDir() + "nnue-damaged-magic.nnue");
  EXPECT_EQ(info_strings_until_ready(engine).size(), 1u);
  EXPECT_EQ(network_of(nnue_line(engine, "position startpos")), loaded);
  if (!built_in.empty()) {
    engine.send("setoption name EvalFile value <built-in>");
    EXPECT_TRUE(info_strings_until_ready(engine).empty());
    EXPECT_EQ(network_of(nnue_line(engine, "position startpos")), built_in);
  }
}

// "wdl W D L" follows the score: three per-mille shares that sum to 1000; a mate is certain.
TEST(NnueProtocol, ShowWdlAddsSharesThatSumToAThousand) {
  struct wdl_case_t {
    const char *position;
    const char *mode;
  } cases[] = {
      {"position startpos", "Modern"},
      {"position startpos", "Classic"},
      {"position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "Modern"},
      {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "Modern"},  // mate in one
  };
  for (const wdl_case_t &c : cases) {
    SCOPED_TRACE(std::string(c.position) + " " + c.mode);
    EngineProcess engine;
    engine.send("setoption name UCI_ShowWDL value true");
    engine.send(std::string("setoption name Engine Mode value ") + c.mode);
    engine.send(c.position);
    engine.send("go depth 7");
    int lines_with_score = 0;
    for (const std::string &line : engine.read_until("bestmove")) {
      const size_t score = line.find(" score ");
      if (score == std::string::npos) continue;
      lines_with_score++;
      std::istringstream in(line.substr(score + 7));
      std::string kind, word;
      int value = 0;
      in >> kind >> value >> word;
      if (word == "lowerbound" || word == "upperbound") in >> word;
      ASSERT_EQ(word, "wdl") << line;
      int w = -1, d = -1, l = -1;
      in >> w >> d >> l;
      EXPECT_TRUE(w >= 0 && d >= 0 && l >= 0 && w + d + l == 1000) << line;
      if (kind == "mate") {
        EXPECT_EQ(w, value > 0 ? 1000 : 0) << line;
      }
      if (kind == "cp" && value > 100) {
        EXPECT_GT(w, l) << line;
      }
    }
    EXPECT_GT(lines_with_score, 0);
  }
  // Off by default: no wdl.
  EngineProcess engine;
  engine.send("position startpos");
  engine.send("go depth 4");
  for (const std::string &line : engine.read_until("bestmove"))
    EXPECT_EQ(line.find(" wdl "), std::string::npos) << line;
}

}  // namespace
