#include "interface/option.h"

#include <climits>
#include <cstdint>

#include "interface/uci.h"
#include "util/util.h"

option_entry OptionTable[] = {
    {"Hash", true, "16", "spin", "min 4 max 1024", nullptr},
    {"Search Time", true, "0", "spin", "min 0 max 3600", nullptr},
    {"Search Depth", true, "0", "spin", "min 0 max 20", nullptr},
    {"Ponder", true, "false", "check", "", nullptr},
    {"OwnBook", true, "true", "check", "", nullptr},
    {"BookFile", true, "book_small.bin", "string", "", nullptr},
    {"MultiPV", true, "1", "spin", "min 1 max 10", nullptr},
    {"Bitbase pieces", true, "4", "spin", "min 3 max 4", nullptr},
    {"NullMove Pruning", true, "Always", "combo", "var Always var Fail High var Never", nullptr},
    {"NullMove Reduction", true, "3", "spin", "min 1 max 4", nullptr},
    {"Verification Search", true, "Always", "combo", "var Always var Endgame var Never", nullptr},
    {"Verification Reduction", true, "5", "spin", "min 1 max 6", nullptr},
    {"History Pruning", true, "true", "check", "", nullptr},
    {"History Threshold", true, "70", "spin", "min 0 max 100", nullptr},
    {"History Research on Beta", true, "true", "check", "", nullptr},
    {"Rebel Reductions", true, "true", "check", "", nullptr},
    {"Futility Pruning", true, "true", "check", "", nullptr},
    {"Quick Futility eval", true, "false", "check", "", nullptr},
    {"Futility Margin", true, "125", "spin", "min 0 max 500", nullptr},
    {"Extended Futility Margin", true, "325", "spin", "min 0 max 900", nullptr},
    {"Delta Pruning", true, "true", "check", "", nullptr},
    {"Delta Margin", true, "50", "spin", "min 0 max 500", nullptr},
    {"Quiescence Check Plies", true, "1", "spin", "min 0 max 5", nullptr},
    {"Alt Pawn SQT", true, "false", "check", "", nullptr},
    {"Alt Knight SQT", true, "false", "check", "", nullptr},
    {"Alt Bishop SQT", true, "false", "check", "", nullptr},
    {"Chess Knowledge", true, "100", "spin", "min 0 max 500", nullptr},
    {"Piece Activity", true, "100", "spin", "min 0 max 500", nullptr},
    {"Pawn Shelter", true, "100", "spin", "min 0 max 500", nullptr},
    {"Pawn Storm", true, "100", "spin", "min 0 max 500", nullptr},
    {"King Attack", true, "100", "spin", "min 0 max 500", nullptr},
    {"Pawn Structure", true, "100", "spin", "min 0 max 500", nullptr},
    {"Passed Pawns", true, "100", "spin", "min 0 max 500", nullptr},
    {"Opening Pawn Value", true, "80", "spin", "min 0 max 10000", nullptr},
    {"Opening Knight Value", true, "320", "spin", "min 0 max 10000", nullptr},
    {"Opening Bishop Value", true, "325", "spin", "min 0 max 10000", nullptr},
    {"Opening Rook Value", true, "500", "spin", "min 0 max 10000", nullptr},
    {"Opening Queen Value", true, "975", "spin", "min 0 max 10000", nullptr},
    {"Endgame Pawn Value", true, "90", "spin", "min 0 max 10000", nullptr},
    {"Endgame Knight Value", true, "320", "spin", "min 0 max 10000", nullptr},
    {"Endgame Bishop Value", true, "325", "spin", "min 0 max 10000", nullptr},
    {"Endgame Rook Value", true, "500", "spin", "min 0 max 10000", nullptr},
    {"Endgame Queen Value", true, "975", "spin", "min 0 max 10000", nullptr},
    {"Bishop Pair Opening", true, "50", "spin", "min 0 max 1000", nullptr},
    {"Bishop Pair Endgame", true, "50", "spin", "min 0 max 1000", nullptr},
    {"Queen Knight combo", true, "15", "spin", "min 0 max 1000", nullptr},
    {"Rook Bishop combo", true, "15", "spin", "min 0 max 1000", nullptr},
    {"Bad Trade Value", true, "50", "spin", "min 0 max 1000", nullptr},
    {"Contempt Factor", true, "0", "spin", "min -1000 max 1000", nullptr},
    {"UCI_Chess960", true, "false", "check", "", nullptr},
    {nullptr, false, nullptr, nullptr, nullptr, nullptr},
};

// The first row whose name matches without regard to case, or null.
static option_entry *option_find(const char *name) {
  for (option_entry *row = OptionTable; row->name != nullptr; row++) {
    if (my_string_equal(row->name, name)) return row;
  }
  return nullptr;
}

static const option_entry *option_find_or_die(const char *name) {
  const option_entry *row = option_find(name);
  if (row == nullptr) my_fatal("option_get(): unknown option \"%s\"\n", name);
  return row;
}

void option_init() {
  for (option_entry *row = OptionTable; row->name != nullptr; row++) {
    my_string_set(&row->current_text, row->default_text);
  }
}

void option_list() {
  for (const option_entry *row = OptionTable; row->name != nullptr; row++) {
    if (!row->listed) continue;
    if (row->limits_text[0] != '\0') {
      send("option name %s type %s default %s %s", row->name, row->uci_type, row->current_text,
           row->limits_text);
    } else {
      send("option name %s type %s default %s", row->name, row->uci_type, row->current_text);
    }
  }
}

bool option_set(const char *name, const char *value) {
  option_entry *row = option_find(name);
  if (row == nullptr) return false;
  my_string_set(&row->current_text, value);
  return true;
}

const char *option_get(const char *name) { return option_find_or_die(name)->current_text; }

const char *option_get_string(const char *name) { return option_get(name); }

int option_get_int(const char *name) {
  // Saturated rather than overflowing, so every text gives a defined number.
  const int64_t value = my_atoll(option_get(name));
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

bool option_get_bool(const char *name) {
  const char *text = option_get(name);
  return my_string_equal(text, "true") || my_string_equal(text, "yes") ||
         my_string_equal(text, "1");
}
