/*
 * Defines one writable, zero-initialised array by twelve-index, 64-index and stage.
 */
#include "position/psq_table.h"

int16_t Pst[PieceNb][64][StageNb];
