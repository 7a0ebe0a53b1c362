// The modern move picker's stages and scores.
#include "search/modern_pick.h"

#include "movegen/move_gen.h"
#include "movegen/move_legal.h"
#include "movegen/see.h"
#include "position/move.h"
#include "position/value.h"

// The main search walks StageTrans to StageBadCaptures in this order. StageEvasions and
// StageQsCaptures are side entries, each holding a whole scored list and leading straight to
// StageEnd.
enum pick_stage_t : int {
  StageTrans,
  StageGenCaptures,
  StageGoodCaptures,
  StageKiller1,
  StageKiller2,
  StageCounter,
  StageGenQuiets,
  StageQuiets,
  StageBadCaptures,
  StageEvasions,
  StageQsCaptures,
  StageEnd,
};

static constexpr int VictimWeight = 16;           // captures: victim value x weight ...
static constexpr int CaptureHistoryDivisor = 16;  // ... plus capture history / divisor
// The two bases keep three bands apart: a quiet score sums at most three histories of +-16384, so
// it stays within +-49152, far below 1 << 24 (16777216).
static constexpr int EvasionTransScore = 1 << 30;
static constexpr int EvasionCaptureBase = 1 << 24;  // evasions that capture come before quiets

// History shifts a score by at most 16384 / 16 = 1024, as much as 64 units of victim value, so it
// mainly orders captures of similar victims. A promotion counts the queen on top of whatever it
// captures.
static int capture_score(const pick_t *pick, int move) {
  const board_t *board = pick->board;
  int victim = ValuePiece[move_capture(move, board)];
  if (move_is_promote(move)) victim += ValueQueen;
  const int pt = modern_history_piece_to(move, board);
  const int kind = modern_history_capture_kind(move, board);
  return VictimWeight * victim + pick->history->capture[pt][kind] / CaptureHistoryDivisor;
}

// Reads the mover from its from-square, so the move must not have been played yet. A missing
// continuation row adds nothing.
static int quiet_score(const pick_t *pick, int move) {
  const board_t *board = pick->board;
  const int pt = modern_history_piece_to(move, board);
  int score = pick->history->butterfly[board->side_to_move][move & (ModernButterfly - 1)];
  if (pick->cont1 != nullptr) score += pick->cont1[pt];
  if (pick->cont2 != nullptr) score += pick->cont2[pt];
  return score;
}

// Takes the best-scored move of moves[cursor .. count - 1] to the cursor and returns it.
static int select_best(pick_t *pick) {
  // One step of a selection sort: a node that cuts off early never pays for ordering the rest. The
  // strict comparison lets the earlier of two equals win, so scores 5, 9, 9 give index 1 and leave
  // 9, 5, 9.
  int best = pick->cursor;
  for (int i = pick->cursor + 1; i < pick->count; i++) {
    if (pick->scores[i] > pick->scores[best]) best = i;
  }
  const uint16_t move = pick->moves[best];
  const int score = pick->scores[best];
  pick->moves[best] = pick->moves[pick->cursor];
  pick->scores[best] = pick->scores[pick->cursor];
  pick->moves[pick->cursor] = move;
  pick->scores[pick->cursor] = score;
  return pick->moves[pick->cursor++];
}

// Copies the moves only; the caller must fill scores[] before select_best runs.
static void load_list(pick_t *pick, const list_t &list) {
  pick->count = list.count;
  pick->cursor = 0;
  for (int i = 0; i < list.count; i++) pick->moves[i] = list.moves[i];
}

// Leaves the killers and the counter-move at NoMove, which pick_init fills in afterwards when not
// in check. In check trans_move stays NoMove too, because the evasion list already contains that
// move.
static void init_common(pick_t *pick, board_t *board, const attack_t *attack,
                        const modern_history_t *history, int trans_move, const int16_t *cont1,
                        const int16_t *cont2) {
  pick->board = board;
  pick->history = history;
  pick->cont1 = cont1;
  pick->cont2 = cont2;
  pick->killer1 = pick->killer2 = pick->counter = NoMove;
  pick->cursor = pick->count = pick->bad_count = 0;
  pick->evasions = attack->checker_count != 0;
  pick->trans_move = NoMove;
  if (pick->evasions) {
    // Every legal evasion, scored at once.
    list_t list;
    gen_legal_evasions(&list, board, attack);
    load_list(pick, list);
    for (int i = 0; i < pick->count; i++) {
      const int move = pick->moves[i];
      // The table move needs no test of its own here: it only raises the score of a generated
      // legal move, and one that matches nothing has no effect.
      pick->scores[i] = move == trans_move ? EvasionTransScore
                        : move_is_tactical(move, board)
                            ? EvasionCaptureBase + capture_score(pick, move)
                            : quiet_score(pick, move);
    }
    pick->stage = StageEvasions;
    return;
  }
  // The table move is returned before anything is generated, so it must be shown to fit this board
  // first.
  if (trans_move != NoMove && move_is_pseudo(trans_move, board)) pick->trans_move = trans_move;
  pick->stage = StageTrans;
}

void pick_init(pick_t *pick, board_t *board, const attack_t *attack,
               const modern_history_t *history, int trans_move, int killer1, int killer2,
               int counter, const int16_t *cont1, const int16_t *cont2) {
  pick->quiescence = false;
  init_common(pick, board, attack, history, trans_move, cont1, cont2);
  if (pick->evasions) return;
  pick->killer1 = killer1;
  // Equal specials are blanked so that none is delivered twice: killers A, A with counter B become
  // A, NoMove, B.
  pick->killer2 = killer2 != killer1 ? killer2 : NoMove;
  pick->counter = counter != killer1 && counter != killer2 ? counter : NoMove;
}

// In check this picker also delivers quiet evasions, scored by the butterfly history alone since
// there are no continuation rows. A quiet table move is dropped even then, so it comes in its
// place among the quiets rather than first.
void pick_init_qs(pick_t *pick, board_t *board, const attack_t *attack,
                  const modern_history_t *history, int trans_move) {
  pick->quiescence = true;
  // Quiescence plays only tactical table moves.
  if (trans_move != NoMove && !move_is_tactical(trans_move, board)) trans_move = NoMove;
  init_common(pick, board, attack, history, trans_move, nullptr, nullptr);
}

// A killer or counter-move still to be played: quiet, pseudo-legal, not delivered before.
static bool special_ok(const pick_t *pick, int move) {
  return move != NoMove && move != pick->trans_move && quiet_is_pseudo(move, pick->board);
}

// Each pass either returns a move or advances the stage and loops. The single-move stages advance
// before returning, so the next call resumes behind them. skip_quiets is read afresh at each call
// and may be turned on midway through a node; after the end, further calls keep returning NoMove.
int pick_next(pick_t *pick, bool skip_quiets) {
  for (;;) {
    switch (pick->stage) {
      case StageTrans:
        pick->stage = StageGenCaptures;
        if (pick->trans_move != NoMove) return pick->trans_move;
        break;
      case StageGenCaptures: {
        list_t list;
        gen_captures(&list, pick->board);
        load_list(pick, list);
        int kept = 0;
        // Filters the list in place: kept never passes i, so no unread move is overwritten.
        for (int i = 0; i < pick->count; i++) {
          const int move = pick->moves[i];
          if (move == pick->trans_move) continue;
          // Under-promotions are left to the end (and out of quiescence).
          if (move_is_under_promote(move)) {
            if (!pick->quiescence) pick->bad[pick->bad_count++] = uint16_t(move);
            continue;
          }
          pick->moves[kept] = uint16_t(move);
          pick->scores[kept] = capture_score(pick, move);
          kept++;
        }
        pick->count = kept;
        pick->stage = pick->quiescence ? StageQsCaptures : StageGoodCaptures;
        break;
      }
      case StageGoodCaptures:
        while (pick->cursor < pick->count) {
          const int move = select_best(pick);
          // A capture that loses material waits for the bad-capture stage.
          if (see_move(move, pick->board) < 0) {
            pick->bad[pick->bad_count++] = uint16_t(move);
            continue;
          }
          return move;
        }
        pick->stage = StageKiller1;
        break;
      case StageKiller1:
        pick->stage = StageKiller2;
        if (!skip_quiets && special_ok(pick, pick->killer1)) return pick->killer1;
        break;
      case StageKiller2:
        pick->stage = StageCounter;
        if (!skip_quiets && special_ok(pick, pick->killer2)) return pick->killer2;
        break;
      case StageCounter:
        pick->stage = StageGenQuiets;
        if (!skip_quiets && special_ok(pick, pick->counter)) return pick->counter;
        break;
      case StageGenQuiets: {
        pick->stage = StageQuiets;
        // The captures are used up by now, so their arrays are reused for the quiets; the losing
        // ones survive in bad[]. With skip_quiets the count stays 0 and the next stage falls
        // through.
        pick->count = pick->cursor = 0;
        if (skip_quiets) break;
        list_t list;
        gen_quiet_moves(&list, pick->board);
        for (int i = 0; i < list.count; i++) {
          const int move = list.moves[i];
          // These moves had their own stages, so they are left out here to avoid a second
          // delivery.
          if (move == pick->trans_move || move == pick->killer1 || move == pick->killer2 ||
              move == pick->counter) {
            continue;
          }
          pick->moves[pick->count] = uint16_t(move);
          pick->scores[pick->count] = quiet_score(pick, move);
          pick->count++;
        }
        break;
      }
      case StageQuiets:
        if (!skip_quiets && pick->cursor < pick->count) return select_best(pick);
        pick->stage = StageBadCaptures;
        // From here the cursor indexes bad[] instead of moves[], so it has to restart at 0.
        pick->cursor = 0;
        break;
      case StageBadCaptures:
        // No sorting here: the under-promotions come first in generation order, then the losing
        // captures in the order their scores brought them up.
        if (pick->cursor < pick->bad_count) return pick->bad[pick->cursor++];
        pick->stage = StageEnd;
        break;
      case StageEvasions:
      case StageQsCaptures:
        if (pick->cursor < pick->count) return select_best(pick);
        pick->stage = StageEnd;
        break;
      default:
        return NoMove;
    }
  }
}
