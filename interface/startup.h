// The constant tables every program built on the engine needs (the engine itself, the book
// builder, tests and fuzz targets), each built after the ones it is computed from.
#pragma once

// Runs the table initialisers in start-up order. Idempotent: a second call rebuilds the same
// tables.
void startup_tables_init();

struct eval_params_t;
struct option_values_t;

// Builds the evaluation's parameters (piece-square table, material values, pawn structure
// weight, evaluation weights) from the option values into *params.
void startup_eval_params(const option_values_t &options, eval_params_t *params);
