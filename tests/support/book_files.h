// Crafted opening-book files for tests, written byte by byte independently of the
// engine's and the builder's code, into a scratch folder of the test run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct crafted_entry_t {
  uint64_t key;
  uint16_t move;  // origin 64-index << 6 | destination 64-index, plus any high bits
  uint16_t weight;
};

// A fresh path in the scratch folder; name makes it readable in failure messages.
std::string book_temp_path(const std::string &name);

// Writes the entries as 16 big-endian bytes each, then extra_bytes zero bytes.
std::string book_file_write(const std::string &name, const std::vector<crafted_entry_t> &entries,
                            int extra_bytes = 0);

// The whole content of a file.
std::string book_file_read(const std::string &path);

// Book move code from UCI squares, e.g. book_code("e2e4") = 0x031C.
uint16_t book_code(const char squares[]);
