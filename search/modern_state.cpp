/*
 * Manages the lifetime of a context's search state; clearing resets the histories and nothing
 * else.
 */
#include "search/modern_state.h"

modern_state_t *modern_state_new() {
  modern_state_t *state = new modern_state_t();
  modern_state_clear(state);
  return state;
}

void modern_state_delete(modern_state_t *state) { delete state; }

void modern_state_clear(modern_state_t *state) { modern_history_clear(&state->history); }
