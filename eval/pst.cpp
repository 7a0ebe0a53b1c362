#include "eval/pst.h"

int16_t Pst[PieceNb][64][StageNb];
