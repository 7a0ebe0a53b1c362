// Colour-flipped positions for symmetry tests.
#pragma once

#include <string>

// The FEN of the position flipped top to bottom with the colours swapped: side to move,
// castling rights and en-passant square follow.
std::string mirror_fen(const std::string &fen);
