/*
 * Creates binary book files for tests and reads files back whole. Paths come from a folder named
 * after the process id, which is made on first use, so test processes running side by side do not
 * share files. A googletest environment registered at start-up removes the folder after the tests.
 */
#include "tests/support/book_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// One scratch folder per test process, removed when the process's tests are done (not by
// the children of death tests, which never get there).
static std::string scratch_folder() {
  static const std::string folder = [] {
    std::string path = ::testing::TempDir() + "salvex_books_" + std::to_string(getpid());
    std::filesystem::create_directories(path);
    return path + "/";
  }();
  return folder;
}

namespace {
class ScratchCleanup : public ::testing::Environment {
 public:
  // The path is built again instead of calling scratch_folder, which would create the folder in a
  // run that never used it. The error_code overload keeps a failed removal from throwing.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(::testing::TempDir() + "salvex_books_" + std::to_string(getpid()),
                                ignored);
  }
};
// Registration happens during static initialisation, before the tests run. Googletest takes
// ownership of the object, so it must not be deleted here.
const ::testing::Environment *const Cleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);
}  // namespace

std::string book_temp_path(const std::string &name) {
  // The counter keeps two requests for the same name apart: "a.bin" gives 1_a.bin, then 2_a.bin.
  static int counter = 0;
  return scratch_folder() + std::to_string(++counter) + "_" + name;
}

// Appends the low size bytes of value, highest first: 0x031C with size 2 gives 03, then 1C.
static void put(std::string *bytes, uint64_t value, int size) {
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
    bytes->push_back(char((value >> shift) & 0xFF));
}

std::string book_file_write(const std::string &name, const std::vector<crafted_entry_t> &entries,
                            int extra_bytes) {
  std::string bytes;
  for (const crafted_entry_t &entry : entries) {
    put(&bytes, entry.key, 8);
    put(&bytes, entry.move, 2);
    put(&bytes, entry.weight, 2);
    put(&bytes, 0, 4);
  }
  bytes.append(size_t(extra_bytes), '\0');
  const std::string path = book_temp_path(name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the caller gets the path.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string book_file_read(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint16_t book_code(const char squares[]) {
  // Squares count from a1 = 0 along the ranks: e2 is 4 + 8 = 12 and e4 is 4 + 24 = 28, so "e2e4"
  // gives 12 << 6 | 28 = 796. Only four characters are read; a promotion letter has no effect.
  auto index = [](const char *square) { return (square[0] - 'a') + 8 * (square[1] - '1'); };
  return uint16_t(index(squares) << 6 | index(squares + 2));
}
