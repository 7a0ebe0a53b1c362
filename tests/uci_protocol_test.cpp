// The command loop seen from a GUI: the real engine binary, driven through pipes.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <fstream>
#include <string>
#include <vector>

#include "position/fen.h"
#include "tests/support/engine_process.h"

using Lines = std::vector<std::string>;

// Compared exactly with the first line the process prints, so any change to the engine's banner
// text has to be made here too, or every test below reports a failure.
static const char Banner[] = "Salvex Vorin based on Vorin 2.1 and Merl by Tarvel";

// The answer to "uci" of an engine whose options are all at their defaults.
static const Lines DefaultUciAnswer = {
    "id name Salvex Vorin 1.0 Beta 4bx",
    "id author Tarvel",
    "option name Hash type spin default 16 min 4 max 65536",
    "option name Search Time type spin default 0 min 0 max 3600",
    "option name Search Depth type spin default 0 min 0 max 20",
    "option name Ponder type check default false",
    "option name OwnBook type check default true",
    "option name BookFile type string default book_small.bin",
    "option name MultiPV type spin default 1 min 1 max 10",
    "option name Bitbase pieces type spin default 4 min 3 max 4",
    "option name NullMove Pruning type combo default Always var Always var Fail High var Never",
    "option name NullMove Reduction type spin default 3 min 1 max 4",
    "option name Verification Search type combo default Always var Always var Endgame var Never",
    "option name Verification Reduction type spin default 5 min 1 max 6",
    "option name History Pruning type check default true",
    "option name History Threshold type spin default 70 min 0 max 100",
    "option name History Research on Beta type check default true",
    "option name Rebel Reductions type check default true",
    "option name Futility Pruning type check default true",
    "option name Quick Futility eval type check default false",
    "option name Futility Margin type spin default 125 min 0 max 500",
    "option name Extended Futility Margin type spin default 325 min 0 max 900",
    "option name Delta Pruning type check default true",
    "option name Delta Margin type spin default 50 min 0 max 500",
    "option name Quiescence Check Plies type spin default 1 min 0 max 5",
    "option name Alt Pawn SQT type check default false",
    "option name Alt Knight SQT type check default false",
    "option name Alt Bishop SQT type check default false",
    "option name Chess Knowledge type spin default 100 min 0 max 500",
    "option name Piece Activity type spin default 100 min 0 max 500",
    "option name Pawn Shelter type spin default 100 min 0 max 500",
    "option name Pawn Storm type spin default 100 min 0 max 500",
    "option name King Attack type spin default 100 min 0 max 500",
    "option name Pawn Structure type spin default 100 min 0 max 500",
    "option name Passed Pawns type spin default 100 min 0 max 500",
    "option name Opening Pawn Value type spin default 80 min 0 max 10000",
    "option name Opening Knight Value type spin default 320 min 0 max 10000",
    "option name Opening Bishop Value type spin default 325 min 0 max 10000",
    "option name Opening Rook Value type spin default 500 min 0 max 10000",
    "option name Opening Queen Value type spin default 975 min 0 max 10000",
    "option name Endgame Pawn Value type spin default 90 min 0 max 10000",
    "option name Endgame Knight Value type spin default 320 min 0 max 10000",
    "option name Endgame Bishop Value type spin default 325 min 0 max 10000",
    "option name Endgame Rook Value type spin default 500 min 0 max 10000",
    "option name Endgame Queen Value type spin default 975 min 0 max 10000",
    "option name Bishop Pair Opening type spin default 50 min 0 max 1000",
    "option name Bishop Pair Endgame type spin default 50 min 0 max 1000",
    "option name Queen Knight combo type spin default 15 min 0 max 1000",
    "option name Rook Bishop combo type spin default 15 min 0 max 1000",
    "option name Bad Trade Value type spin default 50 min 0 max 1000",
    "option name Contempt Factor type spin default 0 min -1000 max 1000",
    "option name Threads type spin default 1 min 1 max 256",
    "option name Move Overhead type spin default 1000 min 0 max 5000",
    "option name Clear Hash type button",
    "option name UCI_AnalyseMode type check default false",
    "option name UCI_Chess960 type check default false",
    "option name SyzygyPath type string default <empty>",
    "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
    "option name Syzygy50MoveRule type check default true",
    "option name SyzygyProbeLimit type spin default 7 min 0 max 7",
    "option name UCI_LimitStrength type check default false",
    "option name UCI_Elo type spin default 1350 min 1350 max 2500",
    "option name Engine Mode type combo default Classic var Classic var Modern",
    "option name Use NNUE type check default true",
    "option name EvalFile type string default <built-in>",
    "option name UCI_ShowWDL type check default false",
    "uciok",
};

// A started engine whose banner has been read.
struct Engine : EngineProcess {
  // Taking the banner off the stream here lets the tests compare the remaining output exactly, or
  // expect none at all. The check is an EXPECT because GoogleTest's ASSERT macros return from the
  // enclosing function and cannot be used in a constructor.
  Engine() { EXPECT_EQ(read_line(), Banner); }

  // Sends the lines, then quits, and returns everything the engine wrote after the banner.
  Lines session(const Lines &commands) {
    for (const std::string &command : commands) send(command);
    // This quit ends the process, so an engine can serve only one session; tests that loop over
    // cases start a new Engine for each.
    send("quit");
    // The output is drained before the wait: an engine with more to write than the pipe holds
    // would block, and its exit would not come.
    Lines output = read_to_end();
    EXPECT_EQ(wait_exit(), 0);
    return output;
  }
};

// The argument is a copy, so appending to it leaves the shared DefaultUciAnswer as it is.
static Lines with_uci_answer(Lines before) {
  before.insert(before.end(), DefaultUciAnswer.begin(), DefaultUciAnswer.end());
  return before;
}

// The whole answer is compared, so the order of the options, their limits and their defaults are
// all fixed by this test. Nothing may appear on the error stream either.
TEST(UciProtocol, UciListsIdentityAndEveryOptionThenUciok) {
  Engine engine;
  EXPECT_EQ(engine.session({"uci"}), DefaultUciAnswer);
  EXPECT_EQ(engine.error_text(), "");
}

// The expected list has exactly two lines, which also shows that ucinewgame prints nothing.
TEST(UciProtocol, IsreadyAnswersReadyokEveryTime) {
  Engine engine;
  EXPECT_EQ(engine.session({"isready", "ucinewgame", "isready"}), (Lines{"readyok", "readyok"}));
}

// Here no quit is sent: closing the pipe gives the engine end of file on its input, and that alone
// must end it with status 0. Reading readyok first shows that the command loop was running by
// then.
TEST(UciProtocol, EndOfInputEndsTheEngineWithStatusZero) {
  Engine engine;
  engine.send("isready");
  EXPECT_EQ(engine.read_line(), "readyok");
  engine.close_input();
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_TRUE(engine.read_to_end().empty());
  EXPECT_EQ(engine.error_text(), "");
}

// The session appends a quit of its own, but the first one must already end the loop: a readyok or
// an option list in the output would mean that later lines were still handled.
TEST(UciProtocol, QuitEndsTheEngineBeforeLaterLines) {
  Engine engine;
  EXPECT_TRUE(engine.session({"quit", "isready", "uci"}).empty());
}

// The list mixes near misses, such as a trailing blank or a different case, with real commands
// that have nothing to report, such as stop without a search. The isready added at the end shows
// that the engine survived them all: had "quit " or "Quit" been obeyed, its readyok would be
// missing.
TEST(UciProtocol, UnknownAndMalformedLinesGetNoReply) {
  const Lines ignored = {
      "",           " ",           "hello",     "uci ",
      " uci",       "Uci",         "UCI",       "isready ",
      "is ready",   "isreadyx",    "quit ",     "quitx",
      "Quit",       "goo",         "stop",      "stop ",
      "ponderhit",  "debug on",    "debug",     "position",
      "ucinewgame", "ucinewgamex", "setoption", "setoption name Hash",
      "d ",         "uci uci",     "\t",        std::string(70000, 'x'),
  };
  Lines commands = ignored;
  commands.push_back("isready");
  Engine engine;
  EXPECT_EQ(engine.session(commands), (Lines{"readyok"}));
}

TEST(UciProtocol, OverlongLinesAreIgnoredWhole) {
  // No piece of a line too long for the input buffer may be taken for a command.
  Engine engine;
  // The padding puts each command word where a reader working in pieces of 65534 or 65535
  // characters would start a new piece, and three full pieces come before "quit". An "isready" or
  // "uci" taken from such a tail would add output, and a "quit" would suppress the single readyok
  // expected from the last line.
  EXPECT_EQ(engine.session({
                std::string(65535, ' ') + "isready",
                std::string(65534, 'x') + "uci",
                std::string(3 * 65535, 'y') + "quit",
                std::string(65534, ' '),
                "isready",
            }),
            (Lines{"readyok"}));
}

// GUIs on Windows may end lines with CR LF. send_raw passes the bytes as given, so the test
// controls the line ends itself. Since "isready " with a trailing blank is ignored, the CR has to
// be removed for these commands to match at all.
TEST(UciProtocol, LinesEndingInCarriageReturnAreUnderstood) {
  Engine engine;
  engine.send_raw("isready\r\nuci\r\nquit\r\n");
  EXPECT_EQ(engine.read_to_end(), with_uci_answer({"readyok"}));
  EXPECT_EQ(engine.wait_exit(), 0);
}

// The uci answer reports the current value in the "default" field, so a second uci shows what
// setoption stored.
TEST(UciProtocol, SetoptionMatchesNamesInAnyCaseAndKeepsBlanksInValues) {
  Engine engine;
  const Lines output = engine.session({
      "setoption name search depth value 7",
      "setoption name BOOKFILE value my books/main book.bin",
      "setoption name NullMove Pruning value Fail High",
      "setoption name Contempt Factor value ",
      "uci",
  });
  // The indices count from 0 and include the two id lines: Hash is 2, Search Depth 4, BookFile 7,
  // NullMove Pruning 10 and Contempt Factor 50. Adding or moving an option in DefaultUciAnswer
  // means adjusting them here and in the long value test.
  Lines expected = DefaultUciAnswer;
  expected[4] = "option name Search Depth type spin default 7 min 0 max 20";
  expected[7] = "option name BookFile type string default my books/main book.bin";
  expected[10] =
      "option name NullMove Pruning type combo default Fail High var Always var Fail High var "
      "Never";
  // The empty value is stored as it is, which leaves two blanks in a row between "default" and
  // "min".
  expected[50] = "option name Contempt Factor type spin default  min -1000 max 1000";
  EXPECT_EQ(output, expected);
}

// Each line misses the accepted form in one way: no value, the parts swapped, a longer or shorter
// name, a second blank after the name, no name, or a wrong command word. Option names match in any
// case, but SETOPTION itself does not. Comparing the full answer would also reveal a change to
// some other option.
TEST(UciProtocol, MalformedOrUnknownSetoptionChangesNothing) {
  Engine engine;
  EXPECT_EQ(engine.session({
                "setoption name Hash",
                "setoption value 64 name Hash",
                "setoption name Hashes value 64",
                "setoption name Has value 64",
                "setoption name Hash  value 64",
                "setoption name value 64",
                "setoptionname Hash value 64",
                "SETOPTION name Hash value 64",
                "uci",
            }),
            DefaultUciAnswer);
}

TEST(UciProtocol, VeryLongOptionValueIsEchoedWhole) {
  // The path is 7 + 5000 + 4 = 5011 characters long, so a shorter fixed buffer anywhere between
  // input and output would cut it and fail the comparison.
  const std::string path = "/books/" + std::string(5000, 'b') + ".bin";
  Engine engine;
  Lines expected = DefaultUciAnswer;
  expected[7] = "option name BookFile type string default " + path;
  EXPECT_EQ(engine.session({"setoption name BookFile value " + path, "uci"}), expected);
}

// The diagram, FEN and key printed by "d".
static Lines display(const Lines &diagram, const std::string &fen, const std::string &key) {
  // The order matters to the callers that index the output: eight board lines at 0 to 7, the FEN
  // at 8 and the key at 9.
  Lines lines = diagram;
  lines.push_back("Fen: " + fen);
  lines.push_back("Key: " + key);
  return lines;
}

// Rank 8 comes first, upper case is White and a dot is an empty square.
static const Lines StartDiagram = {
    "r n b q k b n r", "p p p p p p p p", ". . . . . . . .", ". . . . . . . .",
    ". . . . . . . .", ". . . . . . . .", "P P P P P P P P", "R N B Q K B N R",
};
static const char StartFenText[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
static const char StartKey[] = "463B96181691FC9C";

TEST(UciProtocol, DisplayShowsTheStartPositionBeforeAnyPositionCommand) {
  Engine engine;
  EXPECT_EQ(engine.session({"d"}), display(StartDiagram, StartFenText, StartKey));
}

// A bare king position is set first, so the start position shown by "d" must come from the tested
// line and not from the engine's initial state.
TEST(UciProtocol, PositionLinesWithoutFenGiveTheStartPosition) {
  for (const char *line : {"position startpos", "position startpos moves", "position fen",
                           "position anything at all"}) {
    Engine engine;
    EXPECT_EQ(engine.session({"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1", line, "d"}),
              display(StartDiagram, StartFenText, StartKey))
        << line;
  }
}

TEST(UciProtocol, DisplayShowsFenAndKeyOfTheCurrentPosition) {
  // The en passant square is written back only when a pawn stands ready to capture: e3 becomes "-"
  // in the first case because no black pawn is beside e4, while f6 stays because a white pawn on
  // e5 is beside f5. The keys are 16 upper-case hex digits with leading zeros kept.
  const struct {
    const char *fen;      // as sent
    const char *written;  // as written back: the fullmove number is always 1
    const char *key;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "823C9B50FD114196"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
       "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "0756B94461C50FB0"},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
       "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "22A48B5A8E47FF78"},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2",
       "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", "662FAFB965DB29D4"},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 1 3",
       "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 1 3", "652A607CA3F242C1"},
      {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 2 4",
       "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 2 4", "00FDD303C946BDD9"},
      {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
       "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", "3C8123EA7B067637"},
      {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 1 4",
       "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 1 4", "5C3F9B829B279560"},
  };
  for (const auto &c : cases) {
    Engine engine;
    const Lines output = engine.session({std::string("position fen ") + c.fen, "d"});
    ASSERT_EQ(output.size(), 10u) << c.fen;
    EXPECT_EQ(output[8], std::string("Fen: ") + c.written);
    EXPECT_EQ(output[9], std::string("Key: ") + c.key) << c.fen;
  }
}

// The expected FEN also checks that partial castling rights, here Kq, and both counters come back
// unchanged. The key is checked only for its prefix and then removed, so that the rest can be
// compared as a whole.
TEST(UciProtocol, DisplayDrawsRankEightOnTop) {
  Engine engine;
  const Lines diagram = {
      "r . . . k . . r", ". . . . . . . .", ". . . . . . . .", ". . . . . . . .",
      ". . . . . . . .", ". . . . . . . .", ". . . . . . . .", "R . . . K . . R",
  };
  Lines output = engine.session({"position fen r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 30", "d"});
  ASSERT_EQ(output.size(), 10u);
  EXPECT_TRUE(output[9].starts_with("Key: ")) << output[9];
  output.pop_back();
  Lines expected = diagram;
  expected.push_back("Fen: r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 30");
  EXPECT_EQ(output, expected);
}

// The move list is empty, so the position must stay as given. Counters 5 and 9 differ from the
// usual 0 and 1, which shows that the FEN was read right up to the word "moves".
TEST(UciProtocol, PositionFenEndsBeforeTheMoveList) {
  Engine engine;
  const Lines output = engine.session({"position fen 4k3/8/8/8/8/8/8/4K3 b - - 5 9 moves ", "d"});
  ASSERT_EQ(output.size(), 10u);
  EXPECT_EQ(output[8], "Fen: 4k3/8/8/8/8/8/8/4K3 b - - 5 9");
}

TEST(UciProtocol, BadFenEndsTheEngineWithTheMessageAndStatusOne) {
  // The position in a message is a 0-based offset into the FEN: the bad side letter x follows 19
  // characters of board and a blank, hence 20. The last two cases parse but are illegal: one has
  // no kings, the other has White in check with Black to move. The empty FEN still sends the blank
  // after "fen", unlike the bare "position fen" that gives the start position.
  const struct {
    const char *fen;
    const char *message;
  } cases[] = {
      {"9/8/8/8/8/8/8/8 w - - 0 1", "board_from_fen(): bad FEN (pos=0)\n"},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "board_from_fen(): bad FEN (pos=20)\n"},
      {"", "board_from_fen(): bad FEN (pos=0)\n"},
      {"8/8/8/8/8/8/8/8 w - - 0 1", "board_init_list(): illegal position\n"},
      {"4k3/8/8/8/8/8/8/r3K3 b - - 0 1", "board_init_list(): illegal position\n"},
  };
  for (const auto &c : cases) {
    Engine engine;
    engine.send(std::string("position fen ") + c.fen);
    // This must stay unanswered, since the engine has to stop at the bad FEN before it reads on.
    engine.send("isready");
    EXPECT_EQ(engine.wait_exit(), 1) << c.fen;
    EXPECT_TRUE(engine.read_to_end().empty()) << c.fen;
    EXPECT_EQ(engine.error_text(), c.message) << c.fen;
  }
}

// Resident memory of a running process in megabytes, from the kernel's status file.
static long resident_megabytes(pid_t pid) {
  // The file is read word by word; the word after "VmRSS:" is the size in kilobytes. If the field
  // is not found, -1 / 1024 truncates to 0.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string field;
  long kilobytes = -1;
  while (status >> field) {
    if (field == "VmRSS:") {
      status >> kilobytes;
      break;
    }
  }
  return kilobytes / 1024;
}

TEST(UciProtocol, HashSizeAppliesAtInitialisationAndLaterChangesFromFourUp) {
  Engine engine;
  // Answered without initialising: the stored size must not be allocated yet.
  engine.send("setoption name Hash value 256");
  engine.send("uci");
  // Reading through to uciok clears the option list from the pipe, because resident_after expects
  // the very next line to be readyok.
  ASSERT_EQ(engine.wait_for("uciok"), "uciok");
  const long before = resident_megabytes(engine.pid());
  EXPECT_LT(before, 128);

  // Commands are handled in order, so once readyok has arrived the change of size is done and the
  // memory can be measured.
  const auto resident_after = [&](const std::string &command) {
    engine.send(command);
    engine.send("isready");
    EXPECT_EQ(engine.read_line(), "readyok") << command;
    return resident_megabytes(engine.pid());
  };
  // The margins are looser than the table sizes, 200 for 256 MB and 100 for 128 MB, to leave room
  // for other changes in memory use. Value 2 is below the minimum of 4 and must leave the 256 MB
  // table in place, while 4 must give its memory back.
  EXPECT_GE(resident_after("setoption name Hash value 256"), before + 200);
  EXPECT_GE(resident_after("setoption name Hash value 2"), before + 200);  // kept
  EXPECT_LT(resident_after("setoption name hash value 4"), before + 64);
  EXPECT_GE(resident_after("setoption name HASH value 128"), before + 100);
}
