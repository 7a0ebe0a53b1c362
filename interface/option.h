// The engine options: one static table of text values, listed to the GUI by "uci", changed by
// "setoption" and read by name (as text, int or bool) by the modules that use them.
#pragma once

// One row of the option table. A row whose name is null ends the table.
struct option_entry {
  const char *name;          // as shown to the GUI, matched without regard to case
  bool listed;               // shown by option_list
  const char *default_text;  // value at start-up
  const char *uci_type;      // "spin", "check", "string" or "combo"
  const char *limits_text;   // min/max words of a spin, var items of a combo, else empty
  const char *current_text;  // the current value: a heap copy owned by the row
};

// The 50 options in the order the GUI sees them, then the terminating row.
extern option_entry OptionTable[];

// Gives every row a fresh copy of its default value.
void option_init();
// Sends one "option name ..." line per listed row, showing the current value as the default.
void option_list();
// Stores a copy of value in the row named name; false, changing nothing, for an unknown name.
bool option_set(const char *name, const char *value);

// The getters end the process for an unknown name: asking for one is a programming error.
// The text stays valid until the option changes.
const char *option_get(const char *name);
const char *option_get_string(const char *name);
// The leading decimal number of the value (leading blanks skipped, optional sign), saturated to
// the int range; 0 when the value does not start with a number.
int option_get_int(const char *name);
// True for "true", "yes" and "1" in any case; false for every other text.
bool option_get_bool(const char *name);
