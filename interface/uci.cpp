#include "interface/uci.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "interface/bench.h"
#include "interface/engine.h"
#include "interface/engine_settings.h"
#include "interface/go.h"
#include "interface/input.h"
#include "interface/option.h"
#include "interface/output.h"
#include "movegen/move_do.h"
#include "movegen/move_legal.h"
#include "movegen/perft.h"
#include "nnue/evaluate.h"
#include "nnue/network.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"
#include "position/square.h"
#include "util/util.h"

// Command lines of up to 65534 characters. Anything longer is no command a GUI sends, and
// reading its pieces as separate commands would act on fragments, so it is ignored whole.
constexpr int LineSize = 65536;

// The current position: the board the next search starts from.
static board_t *game_board() { return engine_board(); }

// Commands that would change the position, the options or the tables are ignored unless idle.
static bool protocol_is_busy() { return engine_busy(); }

static void run_perft(int64_t depth);

static void command_go(char line[]) {
  const double received = now_real();  // the clock runs from here, whatever the engine does first
  if (protocol_is_busy()) return;
  go_params_t params;
  go_read_params(line, &params);
  if (params.perft) {
    run_perft(params.depth);
    return;
  }
  engine_ensure_initialised();
  engine_go(line, received);
}

// The opponent played the expected move: the search now runs under its time limits.
static void command_ponderhit(char[]) { engine_ponderhit(); }

// The running search ends at its next poll and reports its move; the next command waits for it.
static void command_stop(char[]) { engine_stop(); }

static void command_isready(char[]) {
  if (!protocol_is_busy()) {
    engine_ensure_initialised();
    engine_sync_book();  // a book chosen after the first isready
    engine_sync_network();
  }
  send("readyok");
}

// Keys kept when the game's key history is compacted: enough for every repetition test, which
// looks back at most 100 reversible plies.
constexpr int KeyHistoryKept = 128;
// Room left in the key history for the search's own moves.
constexpr int KeyStackReserve = 1024;

// An extremely long game would fill the key history: only its newest keys matter.
static void compact_key_history(board_t *board) {
  if (board->key_stack_top < KeyStackSize - KeyStackReserve) return;
  const int from = board->key_stack_top - KeyHistoryKept;
  for (int i = 0; i < KeyHistoryKept; i++) board->key_stack[i] = board->key_stack[from + i];
  board->key_stack_top = KeyHistoryKept;
}

static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Plays the blank-separated move tokens of a "position" line. A token that is malformed or not
// legal here ends the list: the position reached so far stays and one info line names it.
static void play_moves(board_t *board, const char *text) {
  for (;;) {
    while (is_blank(*text)) text++;
    if (*text == '\0') return;
    int length = 0;
    while (text[length] != '\0' && !is_blank(text[length])) length++;
    char token[6] = {};
    int move = NoMove;
    if (length == 4 || length == 5) {
      std::memcpy(token, text, size_t(length));
      move = move_from_uci(token, board, option_bool(*engine_options(), OptionUciChess960));
    }
    list_t legal;
    gen_legal_moves(&legal, board);
    if (move == NoMove || !list_contain(&legal, move)) {
      send("info string illegal move %.*s, ignoring it and the moves after it",
           length < 16 ? length : 16, text);
      return;
    }
    compact_key_history(board);
    undo_t undo;
    move_do(board, move, &undo);
    text += length;
  }
}

// Counts the legal-move tree of the current position on the search thread: one line per root
// move, then the total.
static void run_perft(int64_t depth) {
  if (depth <= 0) {
    send("Nodes searched: 1");
    return;
  }
  engine_perft(depth < PerftMaxDepth ? int(depth) : PerftMaxDepth);
}

// "perft N", and "go perft N" as other engines and perft tools write it.
static void command_perft(char line[]) {
  if (protocol_is_busy()) return;
  run_perft(my_atoll(line + 6));
}

static void command_position(char line[]) {
  if (protocol_is_busy()) return;
  engine_ensure_initialised();
  char *fen = std::strstr(line, "fen ");
  char *moves = std::strstr(line, "moves ");
  if (fen != nullptr) {
    fen += 4;
    if (moves != nullptr) moves[-1] = '\0';  // the FEN text ends before the move list
  }
  board_from_fen(game_board(), fen != nullptr ? fen : StartFen,
                 option_bool(*engine_options(), OptionUciChess960));
  if (moves != nullptr) play_moves(game_board(), moves + 6);
  engine_board_attach();
}

static void command_quit(char[]) { engine_quit(); }

// A button option's action.
static void press_button(int id) {
  if (id == OptionClearHash) engine_new_game();
}

static void command_setoption(char line[]) {
  if (protocol_is_busy()) return;
  char *name = std::strstr(line, "name ");
  char *value = std::strstr(line, "value ");
  if (name == nullptr || (value != nullptr && name > value)) return;
  if (value == nullptr) {
    // Only a button comes without a value; its name runs to the line's end.
    char *end = name + std::strlen(name);
    while (end > name + 5 && end[-1] == ' ') *--end = '\0';
    const int id = option_find(name + 5);
    if (option_is_button(id)) press_button(id);
    return;
  }
  // The name runs from after "name " to the blank before "value "; the value to the line's end.
  value[-1] = '\0';
  const char *option_name = name + 5 < value ? name + 5 : "";
  const int id = option_find(option_name);
  if (option_is_button(id)) {
    press_button(id);
    return;
  }
  option_set(engine_options(), option_name, value + 6);
  // Once allocated, the transposition table follows a new size at once (losing its contents);
  // a size below the minimum is stored but leaves the table as it is.
  if (engine_initialised() && id == OptionHash &&
      option_int(*engine_options(), OptionHash) >= OptionTable[OptionHash].min) {
    engine_resize_table();
  }
  // The endgame tables are loaded at once, so the GUI hears at once whether they can be used.
  if (id == OptionSyzygyPath) engine_load_tablebases();
  // The two engine modes read different table formats: a switch empties the table. So does a
  // switch of the evaluation, whose scores the table keeps.
  if ((id == OptionEngineMode || id == OptionUseNnue) && engine_initialised())
    trans_clear(engine_table());
}

static void command_uci(char[]) {
  send("id name Salvex Vorin 1.0 Beta 4bx");
  send("id author Tarvel");
  option_list(*engine_options());
  send("uciok");
}

static void command_ucinewgame(char[]) {
  if (protocol_is_busy()) return;
  engine_new_game();
}

// The current position as a diagram, rank 8 on top, then its FEN text and its key.
static void command_display(char[]) {
  const board_t *board = game_board();
  for (int rank = 7; rank >= 0; rank--) {
    char row[16];
    for (int file = 0; file < 8; file++) {
      const int piece = board->cells[SquareFrom64[rank * 8 + file]];
      row[file * 2] = piece == CellEmpty ? '.' : char(piece_to_char(piece));
      row[file * 2 + 1] = file < 7 ? ' ' : '\0';
    }
    send("%s", row);
  }
  char fen[92];
  board_to_fen(board, fen, sizeof fen, option_bool(*engine_options(), OptionUciChess960));
  send("Fen: %s", fen);
  send("Key: %016" PRIX64, board->position_key);
}

// The evaluation breakdown of the current position, term by term.
static void command_eval(char[]) {
  if (protocol_is_busy()) return;
  engine_ensure_initialised();
  eval_context_t *ec = new eval_context_t();
  eval_context_use(ec, engine_eval_params());
  ec->draw_value = settings_search(*engine_options()).contempt;
  eval_report(ec, game_board(), [](const char *line) { send("%s", line); });
  delete ec;
  // The network's score beside the hand-written one (what Engine Mode Modern evaluates with).
  engine_sync_network();
  const nnue_network_t &network = nnue_shared_network();
  if (network.hidden == 0) {
    send("NNUE: no network is loaded");
    return;
  }
  const board_t *board = game_board();
  const int score = nnue_evaluate_board(network, board);
  send(
      "NNUE evaluation: %d (side to move), %d (White's view); network %08X, %d hidden, %d "
      "output bucket%s",
      score, board->side_to_move == WhiteSide ? score : -score, network.checksum, network.hidden,
      network.buckets, network.buckets == 1 ? "" : "s");
}

// The bench: fixed positions searched to a fixed depth, with the node total as signature.
static void command_bench(char line[]) {
  if (protocol_is_busy()) return;
  engine_ensure_initialised();
  bench_command(line);
}

// One recognised command. A prefix command is its word followed by a blank at the very start
// of the line; any other command must be the whole line.
struct command_t {
  const char *word;
  bool is_prefix;
  void (*run)(char line[]);  // null: recognised and ignored
};

// Tested in this order; the first match runs. Lines that match nothing are ignored silently.
static const command_t Commands[] = {
    {"debug ", true, nullptr},
    {"go ", true, command_go},
    {"go", false, command_go},
    {"isready", false, command_isready},
    {"ponderhit", false, command_ponderhit},
    {"position ", true, command_position},
    {"perft ", true, command_perft},
    {"quit", false, command_quit},
    {"setoption ", true, command_setoption},
    {"stop", false, command_stop},
    {"uci", false, command_uci},
    {"ucinewgame", false, command_ucinewgame},
    {"d", false, command_display},
    {"eval", false, command_eval},
    {"bench", false, command_bench},
    {"bench ", true, command_bench},
};

static bool command_matches(const command_t &command, const char line[]) {
  if (command.is_prefix) return std::strncmp(line, command.word, std::strlen(command.word)) == 0;
  return std::strcmp(line, command.word) == 0;
}

void uci_execute(char line[]) {
  // A client ending its lines with CR LF must still be understood.
  const size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\r') line[length - 1] = '\0';

  for (const command_t &command : Commands) {
    if (!command_matches(command, line)) continue;
    if (command.run != nullptr) command.run(line);
    return;
  }
}

bool uci_read_and_execute() {
  static char line[LineSize];
  const int64_t length = input_read_line(line, LineSize);
  if (length < 0) return false;
  // Measured by what was read, so NUL bytes cannot make a long line look short.
  if (length >= LineSize - 1) return true;
  uci_execute(line);
  return true;
}

// Without search threads a search runs inside its go, on this thread, and its poll calls this:
// the lines that came meanwhile are carried out as they are beside a search on its own thread,
// up to a stop or a quit, after which the lines wait for the search's end as they do natively.
static void hear_input_during_search() {
  static char line[LineSize];  // the loop's own line still holds the go
  while (engine_search_hears_input() && input_line_waiting()) {
    const int64_t length = input_read_line(line, LineSize);
    if (length < 0) {
      // The command loop reads the end again once the search is over, and ends there.
      engine_input_ended();
      return;
    }
    if (length < LineSize - 1) uci_execute(line);
  }
}

[[noreturn]] void uci_loop() {
  engine_hear_input_with(hear_input_during_search);
  while (uci_read_and_execute()) {
  }
  engine_end_of_input();
}
