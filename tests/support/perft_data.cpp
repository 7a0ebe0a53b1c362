/*
 * Parses lines such as "FEN ;D1 20 ;D2 400" into the FEN and the counts 20 and 400. The tag is
 * read but not used: a count's place in the line sets its depth.
 */
#include "tests/support/perft_data.h"

#include <fstream>
#include <sstream>

std::vector<perft_case_t> perft_cases(const std::string &name) {
  std::vector<perft_case_t> cases;
  std::ifstream file(std::string(SALVEX_TEST_DATA) + "/" + name);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    perft_case_t c;
    std::istringstream fields(line);
    std::string field;
    std::getline(fields, c.fen, ';');
    while (!c.fen.empty() && c.fen.back() == ' ') c.fen.pop_back();
    while (std::getline(fields, field, ';')) {
      std::istringstream depth(field);
      std::string tag;
      uint64_t count = 0;
      depth >> tag >> count;
      c.counts.push_back(count);
    }
    cases.push_back(c);
  }
  return cases;
}

// GCC announces the address sanitizer by a macro, Clang through __has_feature, which is tested in
// a nested #if because other preprocessors may not parse the call.
bool perft_under_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}
