// The engine tables that reading games and books needs, built once at start-up.
#pragma once

void book_setup_tables();
