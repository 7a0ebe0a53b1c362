/*
 * Builds the start-up tables once per process, even under concurrent calls.
 */
#include "tests/support/tables.h"

#include <mutex>

#include "interface/startup.h"

void tables_init() {
  static std::once_flag once;
  std::call_once(once, startup_tables_init);
}
