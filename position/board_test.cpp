#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "position/board.h"
#include "position/hash.h"
#include "tests/support/tables.h"

namespace {

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { tables_init(); }
    board_t board{};
};

std::string fen_of(const board_t &board) {
    char text[92];
    EXPECT_TRUE(board_to_fen(&board, text, sizeof text));
    return text;
}

TEST_F(BoardTest, StartPositionHasPublishedBookKey) {
    board_from_fen(&board, StartFen);
    EXPECT_EQ(board.position_key, 0x463B96181691FC9CULL);
}

TEST_F(BoardTest, PositionKeysMatchPublishedBookKeys) {
    const struct {
        const char *fen;
        uint64_t key;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463B96181691FC9CULL},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823C9B50FD114196ULL},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756B94461C50FB0ULL},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662FAFB965DB29D4ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22A48B5A8E47FF78ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 1 3", 0x652A607CA3F242C1ULL},
        {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 2 4", 0x00FDD303C946BDD9ULL},
        {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3C8123EA7B067637ULL},
        {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 1 4", 0x5C3F9B829B279560ULL},
    };
    for (const auto &c : cases) {
        board_from_fen(&board, c.fen);
        EXPECT_EQ(board.position_key, c.key) << c.fen;
        EXPECT_EQ(board.position_key, hash_key(&board)) << c.fen;
    }
}

TEST_F(BoardTest, FenRoundTripKeepsTextWithFullmoveOne) {
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 30", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 1"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1"},
        {"8/8/8/8/8/8/8/K6k w - -", "8/8/8/8/8/8/8/K6k w - - 0 1"},
    };
    for (const auto &c : cases) {
        board_from_fen(&board, c.in);
        EXPECT_EQ(fen_of(board), c.out) << c.in;
    }
}

}  // namespace
