// The referee program driven as scripts drive it: engines given as command lines, the summary
// lines read back, the PGN replayed with the engine library's rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "movegen/move_do.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "tests/support/move_text.h"
#include "tests/support/tables.h"
#include "tools/pgn.h"
#include "tools/san.h"

namespace {

const char *const Stockfish = "/usr/games/stockfish";
const char *const ScholarsMate = "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7";

std::string quoted(const std::string &word) {
  std::string text = "'";
  for (const char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

struct RefereeRun {
  int status = -1;
  std::string output;  // standard output and standard error

  // The summary line that starts with the label ("result:"), without the label.
  std::string line(const std::string &label) const {
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
      if (text.rfind(label + " ", 0) == 0) return text.substr(label.size() + 1);
    }
    return "(no " + label + " line)";
  }
  // The number of game lines ("game 3 (opening 1): ...").
  int games() const {
    std::istringstream in(output);
    int n = 0;
    for (std::string text; std::getline(in, text);) {
      n += text.rfind("game ", 0) == 0 && text.find(" (opening ") != std::string::npos;
    }
    return n;
  }
};

RefereeRun run_referee(const std::vector<std::string> &arguments) {
  std::string command = SALVEX_REFEREE;
  for (const std::string &argument : arguments) command.append(" ").append(quoted(argument));
  RefereeRun run;
  command.append(" 2>&1");
  std::FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A file in the test's temporary folder with the given lines.
std::string temp_file(const std::string &name, const std::string &text) {
  const std::string path =
      ::testing::TempDir() + "referee_test_" + std::to_string(getpid()) + "_" + name;
  std::ofstream(path) << text;
  return path;
}

std::string fake_engine(const std::string &arguments) {
  return std::string("bash ") + SALVEX_FAKE_ENGINE + " " + arguments;
}

// Every game of the PGN file replays legally from its FEN tag, as long as its PlyCount.
std::vector<pgn_game_t> replay_pgn(const std::string &path) {
  tables_init();
  std::vector<pgn_game_t> games;
  std::FILE *file = std::fopen(path.c_str(), "r");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return games;
  pgn_reader_t reader;
  pgn_open(reader, file);
  for (pgn_game_t game; pgn_next_game(reader, game);) {
    const std::string *fen = pgn_tag(game, "FEN");
    const std::string start = fen != nullptr ? *fen : StartFen;
    board_t board;
    board_from_fen(&board, start.c_str(), pgn_tag(game, "Variant") != nullptr);
    for (const std::string &san : game.moves) {
      const int move = san_to_move(san.c_str(), &board);
      EXPECT_NE(move, NoMove) << "game " << game.number << ": " << san;
      if (move == NoMove) break;
      undo_t undo;
      move_do(&board, move, &undo);
    }
    const std::string *plies = pgn_tag(game, "PlyCount");
    EXPECT_TRUE(plies != nullptr && *plies == std::to_string(game.moves.size()));
    games.push_back(game);
  }
  std::fclose(file);
  return games;
}

struct FaultCase {
  const char *engine2;  // fake engine mode
  const char *moves;    // its moves
  const char *slack;    // seconds
  const char *result;   // after two games
  const char *faults2;  // crashes, illegal moves, time forfeits, stalls, protocol errors
};

void PrintTo(const FaultCase &c, std::ostream *out) { *out << c.engine2 << " " << c.moves; }

const FaultCase FaultCases[] = {
    {"play", ScholarsMate, "0.3", "1 0 1", "0 0 0 0 0"},  // each side mates once with White
    {"crash", ScholarsMate, "0.3", "2 0 0", "2 0 0 0 0"},
    {"play", "e2e4 e7e4", "0.3", "2 0 0", "0 2 0 0 0"},     // illegal at its first move
    {"slow 0.4", ScholarsMate, "1", "2 0 0", "0 0 2 0 0"},  // answers after its clock ran out
    {"silent", ScholarsMate, "0.3", "2 0 0", "0 0 0 2 0"},
    {"badpv", ScholarsMate, "0.3", "2 0 0", "0 0 0 0 2"},
};

class RefereeFaults : public ::testing::TestWithParam<FaultCase> {};

// A fault loses the game for the engine at fault, is counted against it, and the engines are
// started afresh for the next game.
TEST_P(RefereeFaults, CostTheFaultyEngineTheGame) {
  const FaultCase &c = GetParam();
  const RefereeRun run = run_referee(
      {"--openings", temp_file("start.fen", std::string(StartFen) + "\n"), "--games", "2", "--tc",
       "200+0", "--slack", c.slack, "--engine1", fake_engine(std::string("play ") + ScholarsMate),
       "--engine2", fake_engine(std::string(c.engine2) + " " + c.moves)});
  EXPECT_EQ(run.line("result:"), c.result) << run.output;
  EXPECT_EQ(run.line("faults1:"), "0 0 0 0 0") << run.output;
  EXPECT_EQ(run.line("faults2:"), c.faults2) << run.output;
  EXPECT_EQ(run.status, std::string(c.faults2) == "0 0 0 0 0" ? 0 : 1);
  EXPECT_EQ(run.games(), 2) << run.output;
}

INSTANTIATE_TEST_SUITE_P(FakeEngines, RefereeFaults, ::testing::ValuesIn(FaultCases));

TEST(Referee, Chess960GamesTakeCastlingAsTheKingTakingItsRook) {
  const char *const Castles = "e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1h1 e8h8";
  const std::string pgn = temp_file("960.pgn", "");
  const RefereeRun run = run_referee(
      {"--openings",
       temp_file("960.fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1\n"),
       "--chess960", "--games", "1", "--max-plies", "8", "--pgn", pgn, "--engine",
       fake_engine(std::string("play ") + Castles)});
  EXPECT_EQ(run.line("result:"), "0 1 0") << run.output;
  EXPECT_EQ(run.line("faults1:"), "0 0 0 0 0") << run.output;
  const std::vector<pgn_game_t> games = replay_pgn(pgn);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].moves.back(), "O-O");
  const std::string *variant = pgn_tag(games[0], "Variant");
  EXPECT_TRUE(variant != nullptr && *variant == "chess960");

  // The same text in a standard game is the king taking its own rook: illegal.
  const RefereeRun standard =
      run_referee({"--openings", temp_file("start.fen", std::string(StartFen) + "\n"), "--games",
                   "1", "--engine", fake_engine(std::string("play ") + Castles)});
  EXPECT_EQ(standard.line("faults1:"), "0 1 0 0 0") << standard.output;
}

// Real games from Chess960 start positions by number, with castling from other files: the
// engines' moves are judged in Chess960 terms and the PGN replays.
TEST(Referee, PlaysChess960StartPositions) {
  const std::string pgn = temp_file("960-real.pgn", "");
  const RefereeRun run =
      run_referee({"--chess960", "--first", "100", "--games", "4", "--concurrency", "2", "--tc",
                   "200+10", "--max-plies", "80", "--pgn", pgn, "--option", "OwnBook=false"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.line("faults1:"), "0 0 0 0 0");
  EXPECT_EQ(run.line("faults2:"), "0 0 0 0 0");
  const std::vector<pgn_game_t> games = replay_pgn(pgn);
  ASSERT_EQ(games.size(), 4u);
  for (const pgn_game_t &game : games) {
    const std::string *variant = pgn_tag(game, "Variant");
    EXPECT_TRUE(variant != nullptr && *variant == "chess960");
    EXPECT_FALSE(game.moves.empty());
  }
}

// The adjudications end a game once the engines' scores agree long enough.
TEST(Referee, AdjudicatesByTheEnginesScoresWhenAsked) {
  const std::string openings = temp_file("adjudicate.fen", std::string(StartFen) + "\n");
  const auto engine = [](const char *score) {
    return fake_engine(std::string("score ") + score + " " + ScholarsMate);
  };
  // White (engine 1) sees +6, Black -6 for two moves each: Black resigns before the mate.
  const RefereeRun resign =
      run_referee({"--openings", openings, "--games", "1", "--resign", "2,500", "--engine1",
                   engine("600"), "--engine2", engine("-600")});
  EXPECT_EQ(resign.line("result:"), "1 0 0") << resign.output;
  EXPECT_NE(resign.output.find("1-0 resign adjudication, 4 plies"), std::string::npos)
      << resign.output;
  // Both near 0 from move 2 on, for two moves each.
  const RefereeRun draw = run_referee(
      {"--openings", openings, "--games", "1", "--draw", "2,2,10", "--engine", engine("5")});
  EXPECT_EQ(draw.line("result:"), "0 1 0") << draw.output;
  EXPECT_NE(draw.output.find("1/2-1/2 draw adjudication, 6 plies"), std::string::npos)
      << draw.output;
  // Without the flags the same engines play on to the mate.
  const RefereeRun none = run_referee({"--openings", openings, "--games", "1", "--engine1",
                                       engine("600"), "--engine2", engine("-600")});
  EXPECT_EQ(none.line("result:"), "1 0 0") << none.output;
  EXPECT_NE(none.output.find("1-0 checkmate, 7 plies"), std::string::npos) << none.output;
}

// Two real games of the engine against itself at a tiny time control: the summary lines, and
// a PGN whose moves replay legally.
TEST(Referee, PlaysAShortMatchAndWritesItsGamesInPgn) {
  const char *const Opening = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const std::string pgn = temp_file("match.pgn", "");
  const RefereeRun run = run_referee(
      {"--openings", temp_file("opening.epd", std::string(Opening) + " ; id \"Two knights\"\n"),
       "--games", "2", "--concurrency", "2", "--tc", "200+10", "--max-plies", "200", "--pgn", pgn,
       "--option", "OwnBook=false"});
  ASSERT_EQ(run.status, 0) << run.output;
  int wins = -1, draws = -1, losses = -1;
  ASSERT_EQ(std::sscanf(run.line("result:").c_str(), "%d %d %d", &wins, &draws, &losses), 3);
  EXPECT_EQ(wins + draws + losses, 2);
  EXPECT_EQ(run.line("faults1:"), "0 0 0 0 0");
  EXPECT_EQ(run.line("faults2:"), "0 0 0 0 0");
  EXPECT_NE(run.line("elo:").find(" +- "), std::string::npos) << run.output;
  EXPECT_EQ(run.line("games").substr(0, 2), "2:");

  const std::vector<pgn_game_t> games = replay_pgn(pgn);
  ASSERT_EQ(games.size(), 2u);
  int engine1_half_points = 0;  // by the PGN results and colours
  for (const pgn_game_t &game : games) {
    const std::string *fen = pgn_tag(game, "FEN");
    EXPECT_TRUE(fen != nullptr && *fen == Opening);
    EXPECT_FALSE(game.moves.empty());
    const std::string *white = pgn_tag(game, "White");
    ASSERT_NE(white, nullptr);
    const bool engine1_white = white->ends_with("#1");  // the same engine twice: numbered
    const int white_half_points = game.result == "1-0" ? 2 : game.result == "1/2-1/2" ? 1 : 0;
    engine1_half_points += engine1_white ? white_half_points : 2 - white_half_points;
  }
  EXPECT_EQ(engine1_half_points, 2 * wins + draws);
}

// Fake engines whose moves mate whenever engine 1 has the move list Strong: as White it plays
// the scholar's mate against Weak's replies, as Black the fool's mate against Weak's opening.
const char *const Strong = "play e2e4 e7e5 d1h5 d8h4 f1c4 a7a6 h5f7";
const char *const Weak = "play f2f3 e7e5 g2g4 b8c6 a2a3 g8f6";

struct SprtCase {
  const char *engine1, *engine2;
  const char *games;        // the cap
  const char *concurrency;  // with several boards the pairs end out of order
  const char *verdict;      // the "sprt:" line's first word
  int least_games, most_games;
};

void PrintTo(const SprtCase &c, std::ostream *out) {
  *out << c.engine1 << " vs " << c.engine2 << ", " << c.games << " games";
}

// Every pair 2-0 for one side: the LLR passes a bound at once, and the verdict comes after the
// least number of pairs, 10, so 20 games. With B boards, up to B - 1 games are still in play
// then, and up to B games over wait for a partner in play (or not yet begun): at most 2B - 1
// games more.
const SprtCase SprtCases[] = {
    {Strong, Weak, "200", "1", "H1", 20, 20},
    {Strong, Weak, "200", "3", "H1", 20, 25},
    {Weak, Strong, "200", "2", "H0", 20, 23},
    {Strong, Weak, "6", "2", "none", 6, 6},  // the cap comes first
};

class RefereeSprt : public ::testing::TestWithParam<SprtCase> {};

TEST_P(RefereeSprt, StopsOnceTheTestDecides) {
  const SprtCase &c = GetParam();
  const RefereeRun run = run_referee(
      {"--openings", temp_file("sprt.fen", std::string(StartFen) + "\n"), "--games", c.games,
       "--concurrency", c.concurrency, "--tc", "200+0", "--sprt", "elo0=0,elo1=10", "--engine1",
       fake_engine(c.engine1), "--engine2", fake_engine(c.engine2)});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_GE(run.games(), c.least_games) << run.output;
  EXPECT_LE(run.games(), c.most_games) << run.output;
  const std::string sprt = run.line("sprt:");
  EXPECT_EQ(sprt.substr(0, sprt.find(' ')), c.verdict) << run.output;
  // The deciding game is followed by the verdict; without one the summary says why.
  EXPECT_EQ(run.output.find("SPRT decided: " + std::string(c.verdict) +
                            " accepted after 10 pairs") != std::string::npos,
            std::string(c.verdict) != "none")
      << run.output;
  if (std::string(c.verdict) == "none") {
    EXPECT_NE(run.output.find("neither accepted: the games ran out"), std::string::npos);
  }
  // Each pair counted once, when both of its games are over.
  long long pairs[5] = {-1, -1, -1, -1, -1};
  ASSERT_EQ(std::sscanf(run.line("pentanomial:").c_str(), "%lld %lld %lld %lld %lld", &pairs[0],
                        &pairs[1], &pairs[2], &pairs[3], &pairs[4]),
            5);
  EXPECT_EQ(pairs[0] + pairs[4], run.games() / 2) << run.output;
  EXPECT_EQ(pairs[1] + pairs[2] + pairs[3], 0);
  // Every game line shows the LLR and the bounds.
  std::istringstream in(run.output);
  for (std::string text; std::getline(in, text);) {
    if (text.rfind("game ", 0) == 0 && text.find(" (opening ") != std::string::npos) {
      EXPECT_NE(text.find(", llr "), std::string::npos) << text;
    }
  }
  EXPECT_NE(run.output.find("(-2.94, 2.94)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(FakeEngines, RefereeSprt, ::testing::ValuesIn(SprtCases));

// Nine pairs won both games earlier, one short of the ten a verdict needs: the test goes on
// from them, so the first pair of this run decides it.
TEST(Referee, SprtContinuesFromTheEarlierPairs) {
  const RefereeRun run =
      run_referee({"--openings", temp_file("sprt-continue.fen", std::string(StartFen) + "\n"),
                   "--games", "40", "--tc", "200+0", "--sprt", "0,10", "--sprt-continue",
                   "0,0,0,0,9", "--engine1", fake_engine(Strong), "--engine2", fake_engine(Weak)});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.games(), 2) << run.output;
  EXPECT_NE(run.output.find("SPRT decided: H1 accepted after 10 pairs"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.line("pentanomial:"), "0 0 0 0 10") << run.output;
  EXPECT_EQ(run.line("result:"), "2 0 0") << run.output;  // this run's games only
}

// The full engine against its own weakest level: a real match that the test ends early.
TEST(Referee, SprtEndsAMatchAgainstAMuchWeakerSettingWithH1) {
  const RefereeRun run =
      run_referee({"--openings",    temp_file("sprt-real.epd", std::string(StartFen) + "\n"),
                   "--games",       "200",
                   "--concurrency", "2",
                   "--tc",          "1000+10",
                   "--resign",      "3,500",
                   "--sprt",        "0,50",
                   "--option",      "OwnBook=false",
                   "--option",      "Move Overhead=50",
                   "--option2",     "UCI_LimitStrength=true",
                   "--option2",     "UCI_Elo=1350"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.line("sprt:").substr(0, 3), "H1 ") << run.output;
  EXPECT_LT(run.games(), 60) << run.output;
}

TEST(Referee, PlaysStockfishAtALimitedStrength) {
  if (access(Stockfish, X_OK) != 0) GTEST_SKIP() << "Debian's stockfish is not installed";
  const RefereeRun run =
      run_referee({"--openings", temp_file("sf.fen", std::string(StartFen) + "\n"), "--games", "2",
                   "--concurrency", "2", "--tc", "1000+10", "--max-plies", "40", "--engine2",
                   Stockfish, "--option2", "UCI_LimitStrength=true", "--option2", "UCI_Elo=1350"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.games(), 2) << run.output;
  EXPECT_EQ(run.line("faults2:"), "0 0 0 0 0");
  EXPECT_NE(run.output.find("Stockfish"), std::string::npos);
}

}  // namespace
