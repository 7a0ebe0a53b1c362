// Copies of table files in memory of the engine's own. The probing library maps its files from
// disk as they are; a file cut short or rewritten while it is mapped then ends the process
// (a read past the new end raises SIGBUS, new bytes fail the library's assertions). A copy is
// read and checked before the library sees the file; once the library has mapped the file, the
// copy's pages are moved over that mapping, so that the library reads the checked bytes from
// then on, whatever happens to the file on disk.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct tb_copy_t {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed = {};     // the file's status change time when it was read
  uint64_t size = 0;         // bytes of the file
  uint8_t *bytes = nullptr;  // anonymous memory of length bytes (page-rounded size)
  size_t length = 0;
  bool placed = false;  // moved over the library's mapping
};

// Reads the file at path into memory of its own; "" or why not (the file changed while it was
// read, or cannot be read).
std::string tb_copy_read(const std::string &path, tb_copy_t *copy);

// Frees a copy that was not placed (a placed copy belongs to the library's mapping).
void tb_copy_free(tb_copy_t *copy);

// Moves every copy whose file the process maps (found in /proc/self/maps) over that mapping,
// after checking that the file on disk has not changed since it was read. Copies of files not
// mapped stay where they are. "" or the first fault (the copies placed before it stay placed).
std::string tb_copy_place(std::vector<tb_copy_t> *copies);
