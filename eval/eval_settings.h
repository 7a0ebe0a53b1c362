// The evaluation's settings: the weights and material values the engine options give, read
// once when the engine builds its evaluation tables. A percentage of 100 leaves a term as it is.
#pragma once

struct eval_settings_t {
  int piece_activity;   // mobility and placement of the pieces, percent
  int pawn_structure;   // percent
  int pawn_shelter;     // percent
  int pawn_storm;       // percent
  int king_attack;      // percent
  int passed_pawns;     // percent
  int chess_knowledge;  // lazy-evaluation margin: twice the margin; 500 turns the lazy exit off
  bool alt_pawn_table;  // the alternative piece-square values of pawns, knights, bishops
  bool alt_knight_table;
  bool alt_bishop_table;
  int piece_value[2][5];  // [opening, endgame][pawn, knight, bishop, rook, queen]
  int bishop_pair[2];     // [opening, endgame]
  int queen_knight_combo;
  int rook_bishop_combo;
  int bad_trade;
  int bitbase_pieces;  // men (kings included) up to which an ending counts as few men
};
