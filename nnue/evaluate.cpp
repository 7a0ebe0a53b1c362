/*
 * Turns a pair of accumulators into a score in two steps: nnue_output applies the output row of
 * the bucket chosen by the count of men, then nnue_evaluate scales and clamps the result.
 * nnue_evaluate_board builds the accumulators first.
 */
#include "nnue/evaluate.h"

#include "nnue/simd.h"

int64_t nnue_output(const nnue_network_t &network, const nnue_accumulator_t &accumulator,
                    int side_to_move, int men) {
  const nnue_kernels_t &kernels = nnue_kernels();
  const int n = network.hidden;
  const int bucket = nnue_bucket(network.buckets, men);
  const int16_t *us = accumulator.values[side_to_move];
  const int16_t *them = accumulator.values[colour_opp(side_to_move)];
  // Each bucket owns 2 * n weights: with n = 256, bucket 3 starts at entry 1536.
  const int16_t *weights = network.output_weights.data() + static_cast<size_t>(2 * n) * bucket;
  const int32_t bias = network.output_biases[bucket];
  if (network.activation == NnueActivationScrelu) {
    const int64_t sum = kernels.dot_screlu(us, weights, n, NnueQa) +
                        kernels.dot_screlu(them, weights + n, n, NnueQa);
    // Squaring leaves QA in the sum twice; one division brings it to the bias's unit, so the bias
    // is added afterwards.
    return sum / NnueQa + bias;
  }
  return kernels.dot_crelu(us, weights, n, NnueQa) +
         kernels.dot_crelu(them, weights + n, n, NnueQa) + bias;
}

int nnue_evaluate(const nnue_network_t &network, const nnue_accumulator_t &accumulator,
                  int side_to_move, int men) {
  // Multiplying in 64 bits before dividing keeps the fraction: 8160 * 400 / 16320 = 200.
  const int64_t score =
      nnue_output(network, accumulator, side_to_move, men) * network.scale / (NnueQa * NnueQb);
  if (score > NnueScoreLimit) return NnueScoreLimit;
  if (score < -NnueScoreLimit) return -NnueScoreLimit;
  return static_cast<int>(score);
}

int nnue_evaluate_board(const nnue_network_t &network, const board_t *board) {
  if (network.hidden == 0) return 0;
  nnue_accumulator_t accumulator;
  nnue_refresh(network, board, &accumulator);
  return nnue_evaluate(network, accumulator, board->side_to_move, board->total_pieces);
}
