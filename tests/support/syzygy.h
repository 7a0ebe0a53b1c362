// The Syzygy tables of the shared data folder beside the repository (3- and 4-man, WDL and
// DTZ), for the tablebase tests, and scratch folders for damaged copies.
#pragma once

#include <string>

// The tables folder, or "" when the shared folder is absent (tests then skip, saying so).
std::string syzygy_folder();

// A fresh empty folder under the system's temporary folder, removed by its destructor.
class scratch_folder_t {
 public:
  scratch_folder_t();
  ~scratch_folder_t();
  scratch_folder_t(const scratch_folder_t &) = delete;
  scratch_folder_t &operator=(const scratch_folder_t &) = delete;
  const std::string &path() const { return path_; }
  // Copies the table file `name` ("KQvK.rtbw") of syzygy_folder() here; returns its new path.
  std::string copy_table(const std::string &name) const;

 private:
  std::string path_;
};
