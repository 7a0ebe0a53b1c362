// Static evaluation: a tapered score of material, piece-square values, pawn
// structure, piece activity, king safety, passed pawns and trap patterns,
// scaled toward a draw where the material cannot win.
#pragma once

#include <cstdint>

#include "eval/eval_params.h"
#include "eval/material.h"
#include "eval/pawn.h"

struct board_t;

// What one search thread's evaluations share: the parameters they evaluate with, its pawn and
// material caches (filled under those parameters), the gap of the latest full evaluation (which
// the lazy exit adds to its margin) and the score of a draw. About 400 KB; all zero is a valid
// empty context with the draw at 0, ready once given its parameters (eval_context_use).
struct eval_context_t {
  const eval_params_t *params;  // owned by whoever built them; never null while evaluating
  pawn_table_t pawns;
  material_table_t material;
  int last_gap;    // |full - quick estimate| of the latest full evaluation
  int draw_value;  // the score of a drawn position, from the side to move's view
};

// The rows of the evaluation breakdown, one per term.
enum eval_term_t : int {
  EvalMaterial,
  EvalPieceSquare,
  EvalPawnStructure,
  EvalPieces,
  EvalKingShelter,
  EvalKingAttack,
  EvalPassedPawns,
  EvalPatterns,
  EvalTermCount
};

// What one full evaluation found, filled by the scoring code itself.
struct eval_trace_t {
  int64_t side[EvalTermCount][2]
              [2];  // [term][colour][stage]: the colour's own share, good for it when positive
  int64_t total[EvalTermCount][2];  // [term][stage]: the amount added to White's sums
  int game_phase;                   // 0 opening .. 256 endgame
  int material_scale[2];            // draw scales of the material entry, sixteenths
  int scale[2];                     // draw scales after the draw tests
  bool dead_draw;                   // both scales 0: the draw score is returned
  int64_t blended;                  // tapered score from White's side, before the draw scales
  int score;                        // the result of eval for the side to move
};

// Empties both caches and sets the gap to 0 and the draw score.
void eval_context_clear(eval_context_t *ec, int draw_value);
// Evaluates with params from now on: the caches are emptied unless they already serve them.
void eval_context_use(eval_context_t *ec, const eval_params_t *params);

// Score of the position for the side to move. alpha serves the lazy exit
// only; lazy permits the lazy exit, in_check forbids it. The board's piece-square sums are used
// when it carries the parameters' table (board_set_pst), else counted afresh over that table.
int eval(eval_context_t *ec, const board_t *board, int alpha, bool lazy, bool in_check);

// A full evaluation (never lazy) that also fills *trace; returns what eval
// returns. Leaves the context's gap as it was.
int eval_trace(eval_context_t *ec, const board_t *board, eval_trace_t *trace);

// Writes the breakdown of the board's evaluation, one line per call of emit.
void eval_report(eval_context_t *ec, const board_t *board, void (*emit)(const char *line));

// The squares of colour's king, pieces and pawns, then the opponent's, then a
// 0, oriented so that colour plays up the board with its first pawn on files
// a to d.
void collect_normalised_squares(int *squares, const board_t *board, int colour);

// Shelter and storm penalty for colour's king standing on square.
int king_shelter_storm(const eval_params_t &params, const board_t *board, int square, int colour);
