/*
 * Checks the record format from three sides: whole positions survive the trip through bytes and
 * back, one record matches bytes worked out by hand, and damaged bytes are refused. The round trip
 * alone would not notice a layout changed alike in encoder and decoder; the fixed bytes do.
 */
#include "tools/datagen/packed_position.h"

#include <gtest/gtest.h>

#include <cstring>

#include "position/fen.h"
#include "tests/support/tables.h"

namespace {

struct packed_case_t {
  const char *fen;
  int score_white;
  int result;
};

// Full board, castling rights, en passant, Black to move, few men, a clock past 255.
const packed_case_t Cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 35, PackedResultDraw},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kq - 3 17", -2999,
     PackedResultLoss},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 120, PackedResultWin},
    {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 2", -7, PackedResultDraw},
    {"8/8/4k3/8/8/3K4/8/7Q b - - 42 88", 3000, PackedResultWin},
    {"8/5pk1/6p1/7p/P6P/6P1/r4PK1/1R6 b - - 255 400", 0, PackedResultDraw},
};

TEST(PackedPosition, RecordRoundTripsThroughBytesToTheSameFenAndKey) {
  tables_init();
  for (const packed_case_t &c : Cases) {
    SCOPED_TRACE(c.fen);
    board_t board;
    board_from_fen(&board, c.fen);
    std::string fen = c.fen;
    // packed_from_board takes the move number from its caller, so it is cut from the last field of
    // the FEN.
    const int fullmove = std::atoi(fen.substr(fen.rfind(' ') + 1).c_str());
    uint8_t bytes[PackedSize];
    packed_encode(packed_from_board(&board, c.score_white, c.result, fullmove), bytes);

    packed_position_t back;
    ASSERT_TRUE(packed_decode(bytes, &back));
    EXPECT_EQ(packed_to_fen(back), fen);
    EXPECT_EQ(back.score, c.score_white);
    EXPECT_EQ(back.result, c.result);
    EXPECT_EQ(back.fullmove, fullmove);
    board_t again;
    board_from_fen(&again, packed_to_fen(back).c_str());
    // Comparing keys shows that the printed FEN also sets up the same position, beyond being the
    // same text.
    EXPECT_EQ(again.position_key, board.position_key);
  }
}

TEST(PackedPosition, BytesAreLittleEndianAtTheDocumentedOffsets) {
  tables_init();
  board_t board;
  board_from_fen(&board, "4k3/8/8/8/8/8/8/4K2R w K - 5 30");
  packed_position_t record = packed_from_board(&board, -300, PackedResultLoss, 30);
  // Packing leaves this bit clear. With White to move and the right K (1 << 1 = 2), the flags
  // become 2 + 32 = 0x22.
  record.flags |= PackedFlagGameStart;
  uint8_t bytes[PackedSize];
  packed_encode(record, bytes);
  // e1 (4), h1 (7), e8 (60); codes white king 5, white rook 3, black king 13.
  const uint8_t expected[PackedSize] = {0x90, 0, 0,    0,    0, 0,    0, 0x10, 0x35, 0x0D, 0,
                                        0,    0, 0,    0,    0, 0,    0, 0,    0,    0,    0,
                                        0,    0, 0xD4, 0xFE, 0, 0x22, 5, 255,  30,   0};
  // Squares 4 and 7 give 0x10 + 0x80 = 0x90 in byte 0, and square 60 gives 0x10 in byte 7. Codes 5
  // and 3 share byte 8 as 0x35, the lower square in the low nibble. The score -300 is 0xFED4,
  // stored as D4, FE.
  EXPECT_EQ(std::memcmp(bytes, expected, PackedSize), 0);
}

TEST(PackedPosition, DecodeRejectsBytesThatAreNoRecord) {
  tables_init();
  board_t board;
  board_from_fen(&board, StartFen);
  uint8_t good[PackedSize];
  packed_encode(packed_from_board(&board, 0, PackedResultDraw, 1), good);
  struct corruption_t {
    const char *what;
    int offset;
    uint8_t value;
  };
  // Each entry overwrites one byte of a valid record, so a refusal comes from that byte. 0x34 also
  // turns the f1 bishop into a rook, which is a valid code, leaving the missing king as the
  // reason.
  const corruption_t corruptions[] = {
      {"result above 2", 26, 3},
      {"reserved flag bit", 27, 0x40},
      {"white king turned into a queen", 10, 0x34},  // e1 is the fifth man: byte 10, low nibble
      {"a code that names no piece", 8, 0x36},
      {"en passant on rank 4", 29, 28},
  };
  for (const corruption_t &c : corruptions) {
    SCOPED_TRACE(c.what);
    uint8_t bytes[PackedSize];
    std::memcpy(bytes, good, PackedSize);
    bytes[c.offset] = c.value;
    packed_position_t record;
    EXPECT_FALSE(packed_decode(bytes, &record));
  }
  packed_position_t record;
  // The untouched bytes must pass, or the refusals above would prove nothing.
  EXPECT_TRUE(packed_decode(good, &record));
}

}  // namespace
