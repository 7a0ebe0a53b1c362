/*
 * Reads a whole file into anonymous pages and later moves those pages over an existing mapping of
 * the same file. The device, inode, size and change time recorded by the read tie the two steps
 * together, since placing compares them with the disk first. The file has to be mapped between
 * reading and placing, or placing finds nothing to replace.
 */
#include "tablebase/tb_copy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool same_time(const timespec &a, const timespec &b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool unchanged(const struct stat &info, const tb_copy_t &copy) {
  // The change time moves on a chmod too, and unlike the modification time it cannot be set back
  // by a utime call.
  return info.st_dev == copy.device && info.st_ino == copy.inode &&
         static_cast<uint64_t>(info.st_size) == copy.size && same_time(info.st_ctim, copy.changed);
}

size_t page_rounded(uint64_t size) {
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, 5000 bytes become 8192 and 4096 stay 4096.
  return static_cast<size_t>((size + page - 1) / page * page);
}

std::string canonical(const std::string &path) {
  char resolved[PATH_MAX];
  // The kernel lists mapped files by resolved path, so a path through a symbolic link would not
  // match by name.
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

std::string tb_copy_read(const std::string &path, tb_copy_t *copy) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
  struct stat before;
  if (fstat(fd, &before) != 0 || before.st_size <= 0) {
    close(fd);
    return "cannot be read (empty)";
  }
  copy->path = canonical(path);
  copy->device = before.st_dev;
  copy->inode = before.st_ino;
  copy->changed = before.st_ctim;
  copy->size = static_cast<uint64_t>(before.st_size);
  copy->length = page_rounded(copy->size);
  void *memory =
      mmap(nullptr, copy->length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return "cannot be read (no memory for a copy)";
  }
  copy->bytes = static_cast<uint8_t *>(memory);
  uint64_t done = 0;
  while (done < copy->size) {
    const ssize_t got = pread(fd, copy->bytes + done, copy->size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // End of file here means the file shrank; done then stays below size and the copy is dropped
    // below.
    if (got <= 0) break;
    done += static_cast<uint64_t>(got);
  }
  struct stat after;
  const bool stable = fstat(fd, &after) == 0 && unchanged(after, *copy);
  close(fd);
  if (done != copy->size || !stable) {
    tb_copy_free(copy);
    return "changed while it was read";
  }
  mprotect(copy->bytes, copy->length, PROT_READ);
  return "";
}

void tb_copy_free(tb_copy_t *copy) {
  if (copy->bytes != nullptr && !copy->placed) munmap(copy->bytes, copy->length);
  copy->bytes = nullptr;
}

std::string tb_copy_place(std::vector<tb_copy_t> *copies) {
  FILE *maps = std::fopen("/proc/self/maps", "re");
  if (maps == nullptr) return "the process's mappings cannot be read";
  std::string fault;
  char line[4096 + 256];
  while (fault.empty() && std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long start = 0, end = 0, offset = 0, inode = 0;
    unsigned major_id = 0, minor_id = 0;
    char perms[8];
    int name_at = 0;
    // %n is not counted as a conversion, so a full line gives 7.
    if (std::sscanf(line, "%lx-%lx %7s %lx %x:%x %lu %n", &start, &end, perms, &offset, &major_id,
                    &minor_id, &inode, &name_at) < 7) {
      continue;
    }
    if (inode == 0 || offset != 0) continue;
    std::string name = line + name_at;
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    for (tb_copy_t &copy : *copies) {
      if (copy.placed || copy.bytes == nullptr) continue;
      // Either match is enough, as some file systems show other device numbers in maps than stat
      // does.
      const bool same_file = (copy.inode == inode && major(copy.device) == major_id &&
                              minor(copy.device) == minor_id) ||
                             name == copy.path;
      if (!same_file) continue;
      struct stat info;
      // A mapping longer than the copy would keep pages of the disk file at its end, and a shorter
      // one would let the move overwrite its neighbours.
      if (end - start != copy.length || stat(copy.path.c_str(), &info) != 0 ||
          !unchanged(info, copy)) {
        fault = copy.path + " changed while the tables were loaded";
        break;
      }
      // MREMAP_FIXED replaces what is mapped at start, so pointers the library already holds stay
      // valid and now reach the copy.
      void *moved = mremap(copy.bytes, copy.length, copy.length, MREMAP_MAYMOVE | MREMAP_FIXED,
                           reinterpret_cast<void *>(start));
      if (moved == MAP_FAILED) {
        fault = copy.path + " could not be kept in memory";
        break;
      }
      copy.bytes = static_cast<uint8_t *>(moved);
      copy.placed = true;
      break;
    }
  }
  std::fclose(maps);
  return fault;
}
