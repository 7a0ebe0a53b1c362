// Random legal endgame positions for checking the tablebase module against another prober.
#pragma once

#include <cstdint>
#include <random>
#include <string>

// A random legal position of 3 or 4 men (kings and up to two of Q, R, B, N, P, either side's),
// either side to move, no castling rights. About one in four has a capture en passant
// available (its FEN names the target square); about one in ten of the others has a halfmove
// count from 1 to 99, the rest 0.
std::string tb_random_fen(std::mt19937_64 *random);

// A random legal position of the material named as the tables name it ("KQvKR": White's men,
// then Black's), either side to move, halfmove count 0, no castling or en passant; "" for a
// name that is no material of 2 to 7 men with one king a side.
std::string tb_random_material_fen(const std::string &material, std::mt19937_64 *random);
