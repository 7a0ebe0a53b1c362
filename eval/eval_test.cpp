#include "eval/eval.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "eval/material.h"
#include "eval/pawn.h"
#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/list.h"
#include "position/value.h"
#include "tests/support/eval_tables.h"
#include "tests/support/mirror.h"
#include "tests/support/perft_data.h"

namespace {

constexpr int Opening = 0;
constexpr int Endgame = 1;

// Middlegames and endgames with every feature the evaluation knows: castling rights, passed
// pawns, small endings, opposite bishops, trapped bishops, outposts, rooks on the seventh.
const char *const VariedPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1b2rk1/pp1nqppp/2p1pn2/3p4/2PP4/2NBPN2/PPQ2PPP/R3K2R w KQ - 0 10",
    "r4rk1/ppp2p1p/3q2p1/6P1/5P1P/8/PPP1Q3/2KR3R w - - 0 20",
    "2r2rk1/pp3ppp/2n1bn2/q2P4/8/2N1BN2/PPQ2PPP/R4RK1 w - - 0 1",
    "r1bqkb1r/ppp2ppp/2n5/3pP3/3Nn3/8/PPP2PPP/RNBQKB1R w KQkq d6 0 6",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "1B2k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1",
    "4k3/R7/8/8/8/8/8/4K3 w - - 0 1",
    "6k1/1p3R2/8/8/8/8/8/6K1 b - - 0 1",
    "k7/8/8/8/3Q4/8/8/7K w - - 0 1",
    "8/8/4k3/8/2P5/8/5K2/8 w - - 0 1",
    "8/8/8/8/8/2k5/P7/K7 b - - 0 1",
    "4k3/8/8/P7/8/8/8/7K w - - 0 1",
    "4k3/8/8/P7/8/8/8/7K b - - 0 1",
    "2k5/7r/2P5/2K5/8/8/8/R7 w - - 0 1",
    "r1k5/8/2P5/2K5/8/8/8/7R w - - 0 1",
    "8/5k2/8/5PK1/8/8/r7/6R1 b - - 0 1",
    "5b1k/8/8/3P4/2B5/8/8/K7 w - - 0 1",
    "4k3/5p2/3b2p1/8/8/1P4P1/P3B3/4K3 w - - 0 1",
    "1k6/8/8/8/8/8/P7/K1B5 w - - 0 1",
    "4k3/8/8/8/4P3/8/8/2B1K1n1 w - - 0 1",
    "4k3/8/4P3/8/8/8/8/4KN1b w - - 0 1",
    "4kn2/8/8/8/8/8/8/3NKN2 w - - 0 1",
    "6k1/8/8/8/6nq/8/5PPP/6K1 w - - 0 1",
    "r3k1q1/8/8/7p/6p1/8/5PPP/6K1 w - - 0 1",
    "r3k1q1/8/8/8/8/8/3P1PPP/4K2R w K - 0 1",
    "r2qk2r/pb1n1ppp/1p2pn2/2bp4/2P5/1P2PN2/PB1NBPPP/R2QK2R b KQkq - 0 9",
    "8/pp3k2/2p1pp2/3p4/3P1P2/2P1PK2/PP6/8 w - - 0 30",
    "8/1k6/8/8/2N5/3b4/5K2/8 w - - 0 60",
};

class EvalTest : public ::testing::Test {
 protected:
  void SetUp() override { eval_tables_init({{"King Attack", "0"}}); }

  int eval_of(const std::string &fen) {
    board_from_fen(&board, fen.c_str());
    return eval(test_eval_context(), &board, -ValueLimit, false, false);
  }
  eval_trace_t trace_of(const std::string &fen) {
    board_from_fen(&board, fen.c_str());
    eval_trace_t trace;
    eval_trace(test_eval_context(), &board, &trace);
    return trace;
  }

  board_t board{};
};

// The trace is the evaluation's own account: its result is eval's and its term totals blend
// to its tapered score.
void expect_trace_matches_score(const eval_trace_t &trace, int score) {
  EXPECT_EQ(trace.score, score);
  if (trace.dead_draw) return;
  int64_t sum[2] = {0, 0};
  for (int term = 0; term < EvalTermCount; term++) {
    sum[Opening] += trace.total[term][Opening];
    sum[Endgame] += trace.total[term][Endgame];
  }
  EXPECT_EQ((sum[Endgame] * trace.game_phase + sum[Opening] * (256 - trace.game_phase)) / 256,
            trace.blended);
}

TEST_F(EvalTest, StartPositionScoresTheTempoForEitherSide) {
  EXPECT_EQ(eval_of(StartFen), 10);
  EXPECT_EQ(eval_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 10);
}

TEST_F(EvalTest, ColourFlippedPositionsScoreTheSame) {
  for (const char *fen : VariedPositions) {
    SCOPED_TRACE(fen);
    const std::string mirrored = mirror_fen(fen);
    EXPECT_EQ(eval_of(fen), eval_of(mirrored)) << mirrored;
  }
}

// Every node of a legal-move walk: the position and its mirror score alike.
void expect_symmetric_walk(board_t *board, int depth, int *nodes) {
  static board_t mirrored;
  char fen[92];
  board_to_fen(board, fen, sizeof fen);
  board_from_fen(&mirrored, mirror_fen(fen).c_str());
  const int score = eval(test_eval_context(), board, -ValueLimit, false, false);
  const int mirror_score = eval(test_eval_context(), &mirrored, -ValueLimit, false, false);
  (*nodes)++;
  if (score != mirror_score) {
    ADD_FAILURE() << fen << ": " << score << " but mirrored " << mirror_score;
    return;
  }
  if (depth == 0) return;
  list_t list;
  gen_legal_moves(&list, board);
  for (int i = 0; i < list.count; i++) {
    undo_t undo;
    move_do(board, list.moves[i], &undo);
    expect_symmetric_walk(board, depth - 1, nodes);
    move_undo(board, list.moves[i], &undo);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(EvalTest, ColourFlippedPositionsOfPerftWalksScoreTheSame) {
  const int depth = perft_under_sanitizer() ? 2 : 3;
  int nodes = 0;
  for (const perft_case_t &c : perft_cases()) {
    SCOPED_TRACE(c.fen);
    board_from_fen(&board, c.fen.c_str());
    expect_symmetric_walk(&board, depth, &nodes);
    if (HasFailure()) return;
  }
  EXPECT_GT(nodes, perft_under_sanitizer() ? 10000 : 400000);
}

// Random games from the varied positions: a few thousand middlegame and endgame positions.
// The games' boards carry the parameters' table and keep its sums as they move; the mirrored
// boards, read from FEN, carry none, so the evaluation counts their sums afresh.
TEST_F(EvalTest, RandomGamesScoreAlikeMirroredAndWithTheTablesCleared) {
  std::mt19937 random(20261222);
  static board_t mirrored;
  int positions = 0;
  for (const char *start : VariedPositions) {
    for (int game = 0; game < 3; game++) {
      board_from_fen(&board, start);
      board_set_pst(&board, &test_eval_params()->pst);
      for (int ply = 0; ply < 40; ply++) {
        char fen[92];
        board_to_fen(&board, fen, sizeof fen);
        const int score = eval(test_eval_context(), &board, -ValueLimit, false, false);
        EXPECT_EQ(eval(test_eval_context(), &board, -ValueLimit, false, false), score) << fen;
        board_from_fen(&mirrored, mirror_fen(fen).c_str());
        EXPECT_EQ(eval(test_eval_context(), &mirrored, -ValueLimit, false, false), score) << fen;
        if (ply % 8 == 0) {
          pawn_clear(&test_eval_context()->pawns);
          material_clear(&test_eval_context()->material);
          EXPECT_EQ(eval(test_eval_context(), &board, -ValueLimit, false, false), score) << fen;
        }
        if (HasFailure()) return;
        positions++;
        list_t list;
        gen_legal_moves(&list, &board);
        if (list.count == 0) break;
        undo_t undo;
        move_do(&board, list.moves[random() % list.count], &undo);
      }
    }
  }
  EXPECT_GT(positions, 3000);
}

TEST_F(EvalTest, TraceAccountsForTheScore) {
  for (const char *fen : VariedPositions) {
    SCOPED_TRACE(fen);
    const int score = eval_of(fen);
    expect_trace_matches_score(trace_of(fen), score);
  }
}

TEST_F(EvalTest, QueenCountsTwentySevenSquaresOnAnOpenBoard) {
  // Qd4: 27 squares; Manhattan distance 7 to the king on a8.
  const eval_trace_t trace = trace_of("k7/8/8/8/3Q4/8/8/7K w - - 0 1");
  EXPECT_EQ(trace.side[EvalPieces][WhiteSide][Opening], (27 - 13) + 16 - 2 * 7);
  EXPECT_EQ(trace.side[EvalPieces][WhiteSide][Endgame], 2 * (27 - 13) + 32 - 4 * 7);
}

TEST_F(EvalTest, PiecesScoreMobilityKingDistanceAndPlacement) {
  const struct {
    const char *fen;
    int opening, endgame;
  } cases[] = {
      // knight d5: 8 squares, distance 4 to e8, an outpost (10) defended by two pawns
      {"4k3/8/8/3N4/2P1P3/8/8/4K3 w - - 0 1", 16 + 24 - 12 + 2 * 10, 16 + 24 - 12},
      // bishop c1: 5 squares past its own b2 pawn, distance 9, one own pawn on its colour
      {"4k3/8/8/8/8/8/1PP5/2B1K3 w - - 0 1", -5 + 16 - 18 + 6, -5 + 8 - 9 + 8},
      // a1, 10 squares, distance 11 to e8; open file +10
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 6 + 16 - 22 + 10, 12 + 8 - 11 + 10},
      // the file holds only a weak black pawn (a6, isolated with nothing ahead): +8
      {"4k3/8/p7/8/8/8/8/R3K3 w - - 0 1", 2 + 16 - 22 + 8, 4 + 8 - 11 + 8},
      // own pawn on the file: -10
      {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", -8 + 16 - 22 - 10, -16 + 8 - 11 - 10},
      // seventh rank with the king on the eighth: +20 / +40 on top of 14 squares and the open file
      {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", 14 + 16 - 10 + 10 + 20, 28 + 8 - 5 + 10 + 40},
      // seventh rank with neither king behind nor pawns there: nothing extra
      {"8/R7/3k4/8/8/8/8/4K3 w - - 0 1", 14 + 16 - 8 + 10, 28 + 8 - 4 + 10},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fen);
    const eval_trace_t trace = trace_of(c.fen);
    EXPECT_EQ(trace.side[EvalPieces][WhiteSide][Opening], c.opening);
    EXPECT_EQ(trace.side[EvalPieces][WhiteSide][Endgame], c.endgame);
  }
}

TEST_F(EvalTest, KingShelterCountsPawnsAndStormsAndTheCastlingSquares) {
  const struct {
    const char *fen;
    int white_shelter;
  } cases[] = {
      // f2, g2, h2 in front of g1: a perfect shelter counts as 11
      {"r3k1q1/8/8/8/8/8/5PPP/6K1 w - - 0 1", -11},
      // storming pawns on g4 (fifth rank, 3 x 10) and h5 (fourth, 10)
      {"r3k1q1/8/8/7p/6p1/8/5PPP/6K1 w - - 0 1", -(11 + 40)},
      // no e-pawn before e1 costs 36 twice; the castling square g1 halves it
      {"r3k1q1/8/8/8/8/8/3P1PPP/4K2R w K - 0 1", -((72 + 11) / 2)},
      {"r3k1q1/8/8/8/8/8/3P1PPP/4K2R w - - 0 1", -72},
      // without an opposing queen there is no shelter term
      {"r3k1r1/8/8/8/8/8/3P1PPP/4K2R w - - 0 1", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fen);
    const eval_trace_t trace = trace_of(c.fen);
    EXPECT_EQ(trace.side[EvalKingShelter][WhiteSide][Opening], c.white_shelter);
    EXPECT_EQ(trace.side[EvalKingShelter][WhiteSide][Endgame], 0);
  }
}

TEST(EvalKingAttackTest, AttackersOfTheKingZoneCostWeightTimesCountShare) {
  eval_tables_init();
  static board_t board;
  const struct {
    const char *fen;
    int white_attack;
  } cases[] = {
      // queen (4) and knight (1) reach squares next to g1: 5 x 20 x 128 / 256
      {"6k1/8/8/8/6nq/8/5PPP/6K1 w - - 0 1", -50},
      // and a rook down the f-file: 7 x 20 x 192 / 256
      {"5r1k/8/8/8/6nq/8/5PPP/6K1 w - - 0 1", -105},
      // a single attacker carries no weight
      {"n5k1/8/8/8/7q/8/5PPP/6K1 w - - 0 1", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fen);
    board_from_fen(&board, c.fen);
    eval_trace_t trace;
    eval_trace(test_eval_context(), &board, &trace);
    EXPECT_EQ(trace.side[EvalKingAttack][WhiteSide][Opening], c.white_attack);
    EXPECT_EQ(trace.side[EvalKingAttack][BlackSide][Opening], 0);
  }
}

TEST_F(EvalTest, TrappedBishopCostsOnceWhicheverTrapHolds) {
  EXPECT_EQ(trace_of("4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1").side[EvalPatterns][WhiteSide][Opening],
            -100);
  const eval_trace_t both = trace_of("1B2k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(both.side[EvalPatterns][WhiteSide][Opening], -100);
  EXPECT_EQ(both.side[EvalPatterns][WhiteSide][Endgame], -100);
  EXPECT_EQ(both.total[EvalPatterns][Opening], -100);
}

TEST_F(EvalTest, PassedPawnOutrunningABareKingIsWorthMost) {
  // a5 against a king on e8: unstoppable with White to move (4 > 3), caught with Black to move.
  // Endgame: 20 + pawn_quad(0, score, fifth rank) with score = base + 20 x 4 - 5 x 7.
  const int unstoppable = 20 + ((920 + 80 - 35) * 77 + 128) / 256;
  const int free_pawn = 20 + ((180 + 80 - 35) * 77 + 128) / 256;
  EXPECT_EQ(trace_of("4k3/8/8/P7/8/8/8/7K w - - 0 1").side[EvalPassedPawns][WhiteSide][Endgame],
            unstoppable);
  EXPECT_EQ(trace_of("4k3/8/8/P7/8/8/8/7K b - - 0 1").side[EvalPassedPawns][WhiteSide][Endgame],
            free_pawn);
  EXPECT_EQ(trace_of("4k3/8/8/P7/8/8/8/7K w - - 0 1").side[EvalPassedPawns][WhiteSide][Opening],
            28);
}

TEST_F(EvalTest, DrawTestsScaleDownTheSideThatCannotWin) {
  const struct {
    const char *fen;
    int white_scale, black_scale;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 0, 2},       // a knight cannot mate
      {"1k6/8/8/8/8/8/P7/K1B5 w - - 0 1", 0, 2},      // rook pawn with the wrong bishop
      {"1k6/8/8/8/8/8/P7/KB6 w - - 0 1", 16, 2},      // ... and with the right one
      {"4k3/8/8/8/4P3/8/8/2B1K1n1 w - - 0 1", 1, 0},  // king blockades, bishop of the other colour
      {"4k3/8/4P3/8/8/8/8/4KN1b w - - 0 1", 1, 0},    // king in front of knight and pawn
      {"2k5/7r/2P5/2K5/8/8/8/R7 w - - 0 1", 1, 1},    // defending king on the queening square
      {"r1k5/8/2P5/2K5/8/8/8/7R w - - 0 1", 16, 2},   // ... but its rook on the wrong side
      {"5b1k/8/8/3P4/2B5/8/8/K7 w - - 0 1", 1, 0},    // bishop of the other colour holds d6
      {"4k3/5p2/3b2p1/8/8/1P4P1/P3B3/4K3 w - - 0 1", 8, 8},  // opposite bishops halve the score
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fen);
    const eval_trace_t trace = trace_of(c.fen);
    EXPECT_EQ(trace.scale[WhiteSide], c.white_scale);
    EXPECT_EQ(trace.scale[BlackSide], c.black_scale);
  }
}

TEST_F(EvalTest, ScoresOfAScaledSideShrinkBeforeTheTempo) {
  // king and knight against king: nothing left of White's edge but the tempo
  EXPECT_EQ(eval_of("4k3/8/8/8/8/8/8/4KN2 w - - 0 1"), 10);
  EXPECT_EQ(eval_of("4k3/8/8/8/8/8/8/4KN2 b - - 0 1"), 10);
  // opposite bishops: half the score, half the tempo
  const eval_trace_t trace = trace_of("4k3/5p2/3b2p1/8/8/1P4P1/P3B3/4K3 w - - 0 1");
  ASSERT_GT(trace.blended, 0);
  EXPECT_EQ(trace.score, static_cast<int>(trace.blended * 8 / 16) + 10 * 8 / 16);
}

TEST_F(EvalTest, DeadDrawsReturnTheDrawScoreAsItIs) {
  test_eval_context()->draw_value = 7;
  for (const char *fen : {"4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", "4kn2/8/8/8/8/8/8/3NKN2 b - - 0 1"}) {
    SCOPED_TRACE(fen);
    EXPECT_EQ(eval_of(fen), 7);
    EXPECT_TRUE(trace_of(fen).dead_draw);
  }
}

TEST(EvalBoundsTest, HugeAdvantagesStayBelowTableAndMateScores) {
  eval_tables_init({{"Opening Queen Value", "10000"}, {"Endgame Queen Value", "10000"}});
  static board_t board;
  board_from_fen(&board, "k7/8/8/8/8/8/7K/1QQQQQQ1 w - - 0 1");
  const int white = eval(test_eval_context(), &board, -ValueLimit, false, false);
  EXPECT_EQ(white, ValueTbBound - 10 + 10);
  EXPECT_FALSE(value_is_decisive(white));
  board_from_fen(&board, "k7/8/8/8/8/8/7K/1QQQQQQ1 b - - 0 1");
  const int black = eval(test_eval_context(), &board, -ValueLimit, false, false);
  EXPECT_EQ(black, -(ValueTbBound - 10) + 10);
  EXPECT_FALSE(value_is_decisive(black));
}

TEST(EvalBoundsTest, AbsurdOptionValuesNeitherOverflowNorReachMateScores) {
  for (const char *value : {"2000000000", "-2000000000"}) {
    SCOPED_TRACE(value);
    eval_tables_init({{"Piece Activity", value},
                      {"Passed Pawns", value},
                      {"Pawn Shelter", value},
                      {"Pawn Storm", value},
                      {"King Attack", value},
                      {"Pawn Structure", value},
                      {"Chess Knowledge", value},
                      {"Opening Queen Value", value},
                      {"Bad Trade Value", value}});
    static board_t board;
    for (const char *fen : VariedPositions) {
      board_from_fen(&board, fen);
      const int score = eval(test_eval_context(), &board, -ValueLimit, true, false);
      EXPECT_FALSE(value_is_decisive(score)) << fen;
      EXPECT_FALSE(value_is_decisive(eval(test_eval_context(), &board, -ValueLimit, false, false)))
          << fen;
    }
  }
}

TEST(EvalOptionsTest, WeightZeroRemovesATermAndTwoHundredDoublesIt) {
  const struct {
    const char *option;
    int term;
    const char *fen;
  } cases[] = {
      {"Piece Activity", EvalPieces,
       "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
      {"Passed Pawns", EvalPassedPawns,
       "2r2rk1/pp3ppp/2n1bn2/q2P4/8/2N1BN2/PPQ2PPP/R4RK1 w - - 0 1"},
      {"Pawn Shelter", EvalKingShelter, "r3k1q1/8/8/8/8/8/3P1PPP/4K2R w - - 0 1"},
      {"King Attack", EvalKingAttack, "6k1/8/8/8/6nq/8/5PPP/6K1 w - - 0 1"},
      {"Pawn Structure", EvalPawnStructure, "4k3/8/8/2p5/4P3/3P4/8/4K3 w - - 0 1"},
  };
  static board_t board;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.option);
    eval_trace_t trace[3];
    const char *values[3] = {"100", "0", "200"};
    for (int i = 0; i < 3; i++) {
      eval_tables_init({{c.option, values[i]}});
      board_from_fen(&board, c.fen);
      eval_trace(test_eval_context(), &board, &trace[i]);
    }
    for (int stage = 0; stage < 2; stage++) {
      EXPECT_EQ(trace[1].total[c.term][stage], 0);
      EXPECT_EQ(trace[2].total[c.term][stage], 2 * trace[0].total[c.term][stage]);
    }
    EXPECT_NE(trace[0].total[c.term][Opening], 0);
  }
}

TEST_F(EvalTest, LazyExitKeepsTheGapAndScoresMaterialAndPieceSquaresOnly) {
  const char *fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  const eval_trace_t trace = trace_of(fen);
  const int64_t opening =
      trace.total[EvalMaterial][Opening] + trace.total[EvalPieceSquare][Opening];
  const int64_t endgame =
      trace.total[EvalMaterial][Endgame] + trace.total[EvalPieceSquare][Endgame];
  const int quick =
      static_cast<int>((endgame * trace.game_phase + opening * (256 - trace.game_phase)) / 256);
  const int tempo = 10;  // both draw scales are 16

  test_eval_context()->last_gap = 1234;
  EXPECT_EQ(eval(test_eval_context(), &board, ValueLimit, true, false), quick + tempo);
  EXPECT_EQ(test_eval_context()->last_gap, 1234);
  // in check, or not allowed: the full evaluation, which records its distance from the estimate
  EXPECT_EQ(eval(test_eval_context(), &board, ValueLimit, true, true), trace.score);
  EXPECT_EQ(test_eval_context()->last_gap, std::abs(trace.score - 10 - quick));
  test_eval_context()->last_gap = 1234;
  EXPECT_EQ(eval(test_eval_context(), &board, ValueLimit, false, false), trace.score);
  // a low alpha never cuts the evaluation short
  test_eval_context()->last_gap = 0;
  EXPECT_EQ(eval(test_eval_context(), &board, -ValueLimit, true, false), trace.score);
}

TEST_F(EvalTest, LazyExitNeedsTwoPiecesBesidesTheKingOnBothSides) {
  board_from_fen(&board, "4k3/8/8/8/8/8/8/R3K1N1 w - - 0 1");
  eval_trace_t trace;
  eval_trace(test_eval_context(), &board, &trace);
  EXPECT_EQ(eval(test_eval_context(), &board, ValueLimit, true, false), trace.score);
}

TEST_F(EvalTest, ReportEndsWithTheScoreForTheSideToMove) {
  static std::vector<std::string> lines;
  const auto collect = [](const char *line) { lines.emplace_back(line); };
  lines.clear();
  board_from_fen(&board, StartFen);
  test_eval_context()->last_gap = 77;
  eval_report(test_eval_context(), &board, collect);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Final evaluation: 10 (white)");
  EXPECT_EQ(test_eval_context()->last_gap, 77);
  for (const char *row :
       {"Material", "Piece-square", "Pawn structure", "Pieces and mobility", "King shelter",
        "King attack", "Passed pawns", "Patterns", "Game phase", "Draw scales"}) {
    bool found = false;
    for (const std::string &line : lines) found = found || line.rfind(row, 0) == 0;
    EXPECT_TRUE(found) << row;
  }
  lines.clear();
  board_from_fen(&board, "4k3/8/8/8/8/8/8/4KN2 b - - 0 1");
  eval_report(test_eval_context(), &board, collect);
  EXPECT_EQ(lines.back(), "Final evaluation: 10 (black)");
}

}  // namespace
