// The shape and the quantisation of the learned evaluation, architecture "salvex-nnue-1":
// 768 inputs per perspective -> N hidden (the file says N) -> both perspectives side by side,
// side to move first -> one output. network.h documents the file and the exact arithmetic.
#pragma once

#include <cstdint>

// Inputs of one perspective: 2 colours ("ours", "theirs") x 6 kinds x 64 squares.
constexpr int NnueInputs = 768;
constexpr int NnueKindInputs = 64;     // one kind of one colour
constexpr int NnueColourInputs = 384;  // every kind of one colour
constexpr int NnuePerspectiveNb = 2;   // White's view, Black's view

// Hidden sizes a file may carry: a multiple of NnueHiddenStep up to NnueHiddenMax (256, 384
// and 512 are the trained sizes).
constexpr int NnueHiddenStep = 16;
constexpr int NnueHiddenMax = 1024;

// Activation of the hidden layer, as the file's activation field codes it.
constexpr uint32_t NnueActivationCrelu = 0;   // clamp(x, 0, QA)
constexpr uint32_t NnueActivationScrelu = 1;  // clamp(x, 0, QA) squared
constexpr uint32_t NnueActivationNb = 2;

// Quantisation: accumulator weights and biases carry QA, output weights QB, the output bias
// QA * QB; the score in centipawns is the output times SCALE / (QA * QB).
constexpr int32_t NnueQa = 255;
constexpr int32_t NnueQb = 64;
constexpr int32_t NnueScaleDefault = 400;
constexpr int32_t NnueScaleMax = 4096;  // the largest SCALE a file may ask for

// Most features a move adds, and most it removes (castling: king and rook).
constexpr int NnueChangeMax = 2;
