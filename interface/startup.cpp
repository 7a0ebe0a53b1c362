#include "interface/startup.h"

#include "interface/util.h"
#include "movegen/attack.h"
#include "movegen/move_do.h"
#include "position/hash.h"
#include "position/piece.h"
#include "position/rank_bits.h"
#include "position/square.h"
#include "position/value.h"

void startup_tables_init() {
  square_init();
  piece_init();
  pawn_init_bit();
  value_init();
  vector_init();
  attack_init();
  move_do_init();
  random_init();
  hash_init();
}
