// The constant tables every program built on the engine needs (the engine itself, the book
// builder, tests and fuzz targets), each built after the ones it is computed from.
#pragma once

// Runs the table initialisers in start-up order. Idempotent: a second call rebuilds the same
// tables.
void startup_tables_init();

// Builds the evaluation's tables and weights (pawn structure weight, material values, piece-square
// table, evaluation weights) from the current option values, in that order.
void startup_eval_init();
