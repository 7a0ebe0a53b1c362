// Staged move ordering, killers and history.
#include "search/sort.h"

#include "movegen/move_check.h"
#include "movegen/move_gen.h"
#include "movegen/move_legal.h"
#include "movegen/see.h"
#include "position/move.h"
#include "position/value.h"

// Delivers the moves of one node one at a time and, outside check, builds each group only when the
// search gets that far. An initialiser picks a stage sequence; the matching next function drains
// the current list, starts another stage when it runs out, and returns NoMove at StageEnd.
// Generators may list moves that are not legal, so acceptance tests settle legality at delivery
// and skip moves that belong to another stage. The iterator points at the caller's board, which
// must show the node's position again at each call. Killer and history tables steer the order, and
// the update functions at the end feed them.
enum : int {
  StageNone,
  StageEvasion,
  StageTrans,
  StageGoodCapture,
  StageKiller,
  StageQuiet,
  StageBadCapture,
  StageQsEvasion,
  StageQsCapture,
  StageQsCheck,
  StageEnd,
};

// The fixed stage sequences, each ending with StageEnd.
static constexpr int SequenceEvasion[] = {StageEvasion, StageEnd};
// StageGoodCapture has to run before StageBadCapture because it resets and fills bad_list.
// StageKiller has to run before StageQuiet, which drops every killer on the assumption that it has
// had its turn.
static constexpr int SequenceMain[] = {StageTrans, StageGoodCapture, StageKiller,
                                       StageQuiet, StageBadCapture,  StageEnd};
static constexpr int SequenceQsEvasion[] = {StageQsEvasion, StageEnd};
static constexpr int SequenceQsChecks[] = {StageQsCapture, StageQsCheck, StageEnd};
static constexpr int SequenceQs[] = {StageQsCapture, StageEnd};

// Ordering scores.
static constexpr int ScoreTransMove = 32766;
// Scores of a whole list fall into bands: the table move at 32766, good captures near 4000,
// killers 4 to 1, quiet moves from -24000 up to -7617 for a history score of 16383, and bad
// captures near -28000. All of them fit the int16_t score slots.
static constexpr int ScoreGoodTactical = 4000;
static constexpr int ScoreBadTactical = -28000;
static constexpr int ScoreQuietBase = -24000;  // added to the history score of a quiet move

// Reads the mover from its starting square, so the move must not have been played yet. The largest
// index is 11 * 64 + 63 = 767, the last entry of a history table.
static int history_index(int move, const board_t *board) {
  return PieceTo12[board->cells[move_from(move)]] * 64 + SquareTo64[move_to(move)];
}

void sort_clear(sort_tables_t *tables) {
  for (int h = 0; h < KillerHeights; h++) tables->killers[h][0] = tables->killers[h][1] = NoMove;
  for (int i = 0; i < HistorySize; i++) {
    tables->score[i] = 0;
    // Starting both counts at 1 avoids a division by zero and gives an untried move the full
    // ratio, 1 * 16384 / 1.
    tables->hits[i] = 1;
    tables->tries[i] = 1;
  }
}

// Most valuable victim first, then least valuable attacker.
static int capture_score(int move, const board_t *board) {
  if (move_is_en_passant(move)) return 5;
  const int victim = board->cells[move_to(move)];
  const int mover = board->cells[move_from(move)];
  // The factor 6 lets the victim decide and the attacker only break ties: rook takes rook gives 3
  // * 6 + 5 - 3 = 20, still ahead of pawn takes knight with 1 * 6 + 5 - 0 = 11.
  if (victim != CellEmpty) return PieceOrder[victim] * 6 + 5 - PieceOrder[mover];
  return PieceOrder[move_promote(move)] - 5;
}

// A capture or promotion that does not lose material.
static bool capture_is_good(int move, board_t *board) {
  if (move_is_en_passant(move)) return true;
  if (move_is_under_promote(move)) return false;
  const int victim = board->cells[move_to(move)];
  if (move_is_promote(move)) return victim != CellEmpty || see_move(move, board) >= 0;
  // Taking a piece of at least the mover's value cannot lose material even if the mover is
  // recaptured, so the exchange evaluation runs only for the rest, such as rook takes pawn.
  if (ValuePiece[victim] >= ValuePiece[board->cells[move_from(move)]]) return true;
  return see_move(move, board) >= 0;
}

void sort_score_captures(list_t *list, const board_t *board) {
  if (list->count < 2) return;
  for (int i = 0; i < list->count; i++) {
    list->scores[i] = int16_t(capture_score(list->moves[i], board));
  }
}

static int quiet_score(const sort_tables_t *tables, int move, const board_t *board, int height) {
  // Killers of height - 2 are interleaved with those of this height: newer here 4, newer there 3,
  // older here 2, older there 1. StageKiller uses another order, with both killers of this height
  // first.
  if (move == tables->killers[height][0]) return 4;
  if (move == tables->killers[height][1]) return 2;
  if (height >= 3) {
    if (move == tables->killers[height - 2][0]) return 3;
    if (move == tables->killers[height - 2][1]) return 1;
  }
  return tables->score[history_index(move, board)] + ScoreQuietBase;
}

static int note_score(const sort_tables_t *tables, int move, board_t *board, int height,
                      int trans_move) {
  if (move == trans_move) return ScoreTransMove;
  if (!move_is_tactical(move, board)) return quiet_score(tables, move, board, height);
  const int c = capture_score(move, board);
  if (move_is_en_passant(move)) return ScoreGoodTactical + c;
  if (move_is_under_promote(move)) return ScoreBadTactical + c;
  return (capture_is_good(move, board) ? ScoreGoodTactical : ScoreBadTactical) + c;
}

void sort_note_moves(const sort_tables_t *tables, list_t *list, board_t *board, int height,
                     int trans_move) {
  if (list->count < 2) return;
  for (int i = 0; i < list->count; i++) {
    list->scores[i] = int16_t(note_score(tables, list->moves[i], board, height, trans_move));
  }
}

void sort_init(sort_t *sort, const sort_tables_t *tables, board_t *board, const attack_t *attack,
               int depth, int height, int trans_move) {
  sort->node_depth = depth;
  sort->node_height = height;
  sort->trans_move = trans_move;
  // Copies keep the stages consistent: if the table changed between StageKiller and StageQuiet, a
  // move could be delivered twice or not at all.
  sort->killer1 = tables->killers[height][0];
  sort->killer2 = tables->killers[height][1];
  sort->killer3 = height >= 3 ? tables->killers[height - 2][0] : NoMove;
  sort->killer4 = height >= 3 ? tables->killers[height - 2][1] : NoMove;
  sort->history_value = HistoryMax;
  sort->board_ref = board;
  sort->attack_ref = attack;
  sort->tables = tables;
  if (attack->checker_count != 0) {
    // All evasions at once: the caller reads list.count to detect a single reply.
    gen_legal_evasions(&sort->list, board, attack);
    sort_note_moves(tables, &sort->list, board, height, trans_move);
    list_sort(&sort->list);
    sort->stage = StageEvasion;
    // The list is already built, so the sequence is entered behind StageEvasion; sort_next drains
    // the list and then meets StageEnd.
    sort->next_stage = SequenceEvasion + 1;
  } else {
    sort->list.count = 0;
    sort->stage = StageNone;
    sort->next_stage = SequenceMain;
  }
  sort->cursor = 0;
}

// Leaves trans_move, the killers and history_value unset, so an iterator set up here may only be
// read with sort_next_qs. Nothing is generated yet, not even in check.
void sort_init_qs(sort_t *sort, board_t *board, const attack_t *attack, bool checks) {
  sort->board_ref = board;
  sort->attack_ref = attack;
  sort->tables = nullptr;  // the quiescence stages use no statistics
  if (attack->checker_count != 0) {
    sort->next_stage = SequenceQsEvasion;
  } else {
    sort->next_stage = checks ? SequenceQsChecks : SequenceQs;
  }
  sort->stage = StageNone;
  sort->list.count = 0;
  sort->cursor = 0;
}

static void stage_list_killers(sort_t *sort) {
  list_t *list = &sort->list;
  list->count = 0;
  const int killers[4] = {sort->killer1, sort->killer2, sort->killer3, sort->killer4};
  for (const int killer : killers) {
    if (killer != NoMove) list->moves[list->count++] = uint16_t(killer);
  }
}

static void stage_list_quiet(sort_t *sort) {
  list_t *list = &sort->list;
  const board_t *board = sort->board_ref;
  gen_quiet_moves(list, sort->board_ref);
  if (list->count >= 2) {
    for (int i = 0; i < list->count; i++) {
      const int index = history_index(list->moves[i], board);
      list->scores[i] = int16_t(sort->tables->score[index] + ScoreQuietBase);
    }
  }
  list_sort(list);
}

static void stage_list_qs_evasions(sort_t *sort) {
  list_t *list = &sort->list;
  board_t *board = sort->board_ref;
  gen_pseudo_evasions(list, board, sort->attack_ref);
  if (list->count >= 2) {
    for (int i = 0; i < list->count; i++) {
      const int move = list->moves[i];
      const bool tactical = move_is_tactical(move, board);
      list->scores[i] = int16_t(tactical ? capture_score(move, board) : ScoreQuietBase);
    }
  }
  list_sort(list);
}

static void stage_list_captures(sort_t *sort) {
  gen_captures(&sort->list, sort->board_ref);
  sort_score_captures(&sort->list, sort->board_ref);
  list_sort(&sort->list);
}

// Builds the list of the next stage; false at the end of the sequence.
static bool sort_start_stage(sort_t *sort) {
  sort->stage = *sort->next_stage;
  if (sort->stage == StageEnd) return false;
  sort->next_stage++;
  sort->cursor = 0;
  list_t *list = &sort->list;
  switch (sort->stage) {
    case StageTrans:
      list->count = 0;
      if (sort->trans_move != NoMove) list->moves[list->count++] = uint16_t(sort->trans_move);
      break;
    case StageGoodCapture:
      stage_list_captures(sort);
      // sort_init leaves bad_list untouched, so its count has to be zeroed before accept_main
      // appends the first losing capture.
      sort->bad_list.count = 0;
      break;
    case StageKiller:
      stage_list_killers(sort);
      break;
    case StageQuiet:
      stage_list_quiet(sort);
      break;
    case StageBadCapture:
      list_copy(list, &sort->bad_list);
      break;
    case StageQsEvasion:
      stage_list_qs_evasions(sort);
      break;
    case StageQsCapture:
      stage_list_captures(sort);
      break;
    case StageQsCheck:
      gen_quiet_checks(list, sort->board_ref);
      break;
    default:
      list->count = 0;
      break;
  }
  return true;
}

static bool is_killer(const sort_t *sort, int move) {
  return move == sort->killer1 || move == sort->killer2 || move == sort->killer3 ||
         move == sort->killer4;
}

// A killer already taken from the killer list before position `pos`.
static bool killer_seen_before(const sort_t *sort, int pos) {
  const int move = sort->list.moves[pos];
  for (int i = 0; i < pos; i++) {
    if (sort->list.moves[i] == move) return true;
  }
  return false;
}

// The stage's test of the main iterator; true when the move is delivered now.
static bool accept_main(sort_t *sort, int move, int pos) {
  board_t *board = sort->board_ref;
  switch (sort->stage) {
    case StageEvasion:
      return true;
    case StageTrans:
      // A table move may come from another position with the same key.
      return move_is_pseudo(move, board) && pseudo_is_legal(move, board);
    case StageGoodCapture:
      if (move == sort->trans_move) return false;
      if (!capture_is_good(move, board)) {
        // Deferred without a legality test; StageBadCapture makes it, and only if the search gets
        // that far.
        sort->bad_list.moves[sort->bad_list.count++] = uint16_t(move);
        return false;
      }
      return pseudo_is_legal(move, board);
    case StageKiller:
      if (move == sort->trans_move || killer_seen_before(sort, pos)) return false;
      // Killers come from other positions: here the piece may be gone, or the move may be a
      // capture, which the capture stages deliver instead.
      return quiet_is_pseudo(move, board) && pseudo_is_legal(move, board);
    case StageQuiet:
      // Both have had their turn; one that was refused there as illegal would fail here as well.
      if (move == sort->trans_move || is_killer(sort, move)) return false;
      if (!pseudo_is_legal(move, board)) return false;
      {
        const int index = history_index(move, board);
        // hits starts equal to tries and never grows faster, so the ratio stays within HistoryMax;
        // 2 hits in 5 tries give 2 * 16384 / 5 = 6553.
        sort->history_value = (sort->tables->hits[index] * HistoryMax) / sort->tables->tries[index];
      }
      return true;
    case StageBadCapture:
      return pseudo_is_legal(move, board);
    default:
      return false;
  }
}

int sort_next(sort_t *sort) {
  for (;;) {
    while (sort->cursor >= sort->list.count) {
      if (!sort_start_stage(sort)) return NoMove;
    }
    const int pos = sort->cursor++;
    const int move = sort->list.moves[pos];
    sort->history_value = HistoryMax;
    if (accept_main(sort, move, pos)) return move;
  }
}

static bool accept_qs(sort_t *sort, int move) {
  board_t *board = sort->board_ref;
  switch (sort->stage) {
    case StageQsEvasion:
      return pseudo_is_legal(move, board);
    case StageQsCapture:
      // Losing captures and under-promotions are not searched here.
      return !move_is_under_promote(move) && capture_is_good(move, board) &&
             pseudo_is_legal(move, board);
    case StageQsCheck:
      return see_move(move, board) >= 0 && pseudo_is_legal(move, board);
    default:
      return false;
  }
}

// Refused moves are gone, as there is no deferred list. Outside check NoMove therefore does not
// mean that no legal move exists; in check it does if nothing was delivered.
int sort_next_qs(sort_t *sort) {
  for (;;) {
    while (sort->cursor >= sort->list.count) {
      if (!sort_start_stage(sort)) return NoMove;
    }
    const int move = sort->list.moves[sort->cursor++];
    if (accept_qs(sort, move)) return move;
  }
}

// Halving keeps every count within 16 bits; rounding up keeps tries at 1 or more.
static uint16_t halve_up(uint16_t value) { return uint16_t((value + 1) / 2); }

void sort_good_move(sort_tables_t *tables, int move, const board_t *board, int depth, int height) {
  if (move_is_tactical(move, board)) return;
  if (tables->killers[height][0] != move) {
    tables->killers[height][1] = tables->killers[height][0];
    tables->killers[height][0] = uint16_t(move);
  }
  const int index = history_index(move, board);
  tables->score[index] = uint16_t(tables->score[index] + depth * depth);
  if (tables->score[index] >= HistoryMax) {
    // The whole table is halved together, so that moves keep their order relative to each other,
    // up to rounding.
    for (int i = 0; i < HistorySize; i++) tables->score[i] = halve_up(tables->score[i]);
  }
}

static void history_count(sort_tables_t *tables, int index, bool hit) {
  if (hit) tables->hits[index]++;
  tables->tries[index]++;
  if (tables->tries[index] >= HistoryMax) {
    // Only this pair is halved, as its ratio is what counts: 5 hits in 16384 tries become 3 in
    // 8192.
    tables->hits[index] = halve_up(tables->hits[index]);
    tables->tries[index] = halve_up(tables->tries[index]);
  }
}

void history_good(sort_tables_t *tables, int move, const board_t *board) {
  if (move_is_tactical(move, board)) return;
  history_count(tables, history_index(move, board), true);
}

void history_bad(sort_tables_t *tables, int move, const board_t *board) {
  if (move_is_tactical(move, board)) return;
  history_count(tables, history_index(move, board), false);
}
