// Builds the start-up tables once for unit tests, in the engine's start-up order.
#pragma once

void tables_init();
