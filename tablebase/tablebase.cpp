// Loading goes through these steps: each folder is listed and every table file in it checked
// (tablebase/tb_file.h; for sets up to CopyLimit bytes the check runs on a copy read into the
// engine's own memory, tablebase/tb_copy.h), the library loads a private folder of links to
// the checked files, every table is mapped by probing positions of its material, the copies are
// moved over the library's mappings, and the folder of links is removed.
//
// The library (Debian's libfathom) needs care beyond its documentation:
// - it prints "info string Incomplete tablebase file ..." on standard output for a file whose
//   size is not 16 more than a multiple of 64, and ends the process when it cannot map a file;
//   the checks before loading keep such files from it;
// - its tb_free leaves freed pointers behind, so that a later load and free frees twice, and a
//   load of an empty path keeps the old table list with a cleared path, so that a probe then
//   crashes. Tables are therefore dropped by loading a path where no table can exist;
// - it writes "munmap: ..." on standard error for every table it unmaps when a new path
//   replaces the old one (it reports the call's success as a failure); the loads run with
//   standard error sent to /dev/null;
// - it has no locks: a table is mapped at its first probe, which is not safe from several
//   threads, and a file it cannot map then ends the process. Mapping every table at load
//   leaves the probes read-only; once the links are gone, a table not mapped at load (the
//   distance-to-zero table of a material drawn throughout) fails its probe instead.
#include "tablebase/tablebase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "position/move.h"
#include "tablebase/tb_board.h"
#include "tablebase/tb_copy.h"
#include "tablebase/tb_file.h"

#ifdef SALVEX_HAVE_FATHOM
#include <tbprobe.h>
#endif

namespace {

std::vector<std::string> split_paths(const std::string &paths) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= paths.size()) {
    const size_t end = std::min(paths.find(':', start), paths.size());
    if (end > start) folders.push_back(paths.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

#ifdef SALVEX_HAVE_FATHOM

// Our half of the tables' state. The library keeps the loaded tables in state of its own, one
// set per process, that every probe reads; a record of ours per owner could not hold a second
// set, so the lock that serialises the library's calls and what we know of its tables stay
// here, beside that state, once per process.
std::mutex RootLock;              // root probes, loading and dropping
std::atomic<int> Largest{0};      // 0 whenever no tables are loaded
bool LibraryHoldsTables = false;  // under RootLock

// A path under which no table file can exist: loading it empties the library's table list.
constexpr const char *NoTablesPath = "/dev/null";

// Lists and checks the table files of every folder; "" or the first fault.
std::string check_folders(const std::vector<std::string> &folders, std::vector<tb_file_t> *files) {
  for (const std::string &folder : folders) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) return "Syzygy folder " + folder + " does not exist";
    if (!S_ISDIR(info.st_mode)) return "Syzygy path " + folder + " is not a folder";
    const std::string fault = tb_file_scan(folder, files);
    if (!fault.empty()) return "Syzygy folder " + folder + " cannot be read: " + fault;
  }
  return "";
}

// Table sets up to this many bytes in all are read into memory of the engine's own at load
// (tablebase/tb_copy.h); larger ones are probed from the files on disk.
constexpr uint64_t CopyLimit = uint64_t{2} << 30;

// Checks every table file: in memory when copies are made (then every block is walked too),
// else from the file. "" or the first fault.
std::string check_files(const std::vector<tb_file_t> &files, std::vector<tb_copy_t> *copies) {
  uint64_t total = 0;
  for (const tb_file_t &file : files) {
    struct stat info;
    if (stat(file.path.c_str(), &info) == 0) total += static_cast<uint64_t>(info.st_size);
  }
  const bool copy = total <= CopyLimit;
  for (const tb_file_t &file : files) {
    std::string fault = tb_file_check(file);
    if (fault.empty() && copy) {
      copies->emplace_back();
      fault = tb_copy_read(file.path, &copies->back());
      if (fault.empty())
        fault = tb_file_check_bytes(file, copies->back().bytes, copies->back().size);
    }
    if (!fault.empty()) return "Syzygy table " + file.path + " " + fault;
  }
  return "";
}

void free_copies(std::vector<tb_copy_t> *copies) {
  for (tb_copy_t &copy : *copies) tb_copy_free(&copy);
  copies->clear();
}

// A folder of links to the checked table files (the first of each name, in the order of the
// path), for the library to load from. It is removed once the tables are mapped, so that the
// library cannot map a file later, unchecked, at its first probe: a probe that would need a
// table not mapped at load fails instead.
class link_folder_t {
 public:
  explicit link_folder_t(const std::vector<tb_file_t> &files) {
    std::string pattern = (std::filesystem::temp_directory_path() / "salvex-tb-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    for (const tb_file_t &file : files) {
      const std::string name = std::filesystem::path(file.path).filename().string();
      std::error_code error;
      const std::string target = std::filesystem::absolute(file.path, error).string();
      if (symlink(target.c_str(), (path_ + "/" + name).c_str()) == 0) links_.push_back(name);
    }
  }
  ~link_folder_t() { remove(); }
  link_folder_t(const link_folder_t &) = delete;
  link_folder_t &operator=(const link_folder_t &) = delete;
  const std::string &path() const { return path_; }
  void remove() {
    if (path_.empty()) return;
    for (const std::string &name : links_) unlink((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
    path_.clear();
  }

 private:
  std::string path_;
  std::vector<std::string> links_;
};

// The library's tb_init with its standard-error chatter dropped (loads run while no search
// does, so nothing else of the engine writes there meanwhile).
bool quiet_tb_init(const char *path) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool quiet = saved >= 0 && null_fd >= 0 && dup2(null_fd, STDERR_FILENO) >= 0;
  if (null_fd >= 0) close(null_fd);
  const bool done = tb_init(path);
  if (quiet) {
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
  }
  if (saved >= 0) close(saved);
  return done;
}

void drop_tables() {
  Largest.store(0, std::memory_order_relaxed);
  if (LibraryHoldsTables) quiet_tb_init(NoTablesPath);
  LibraryHoldsTables = false;
}

uint64_t next_random(uint64_t *state) {
  uint64_t z = (*state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

uint64_t attacks_of(char kind, bool white, unsigned sq, uint64_t occupied) {
  switch (kind) {
    case 'K':
      return tb_king_attacks(sq);
    case 'Q':
      return tb_queen_attacks(sq, occupied);
    case 'R':
      return tb_rook_attacks(sq, occupied);
    case 'B':
      return tb_bishop_attacks(sq, occupied);
    case 'N':
      return tb_knight_attacks(sq);
    default:
      return tb_pawn_attacks(sq, white);
  }
}

// A random placement of a material's men with the side to move not in check and the other
// side's king not attacked; *quiet: the side to move can capture nothing either.
bool random_position(const tb_material_t &m, uint64_t *state, int mover, tb_board_t *out,
                     bool *quiet) {
  tb_board_t b{};
  uint64_t occupied = 0;
  unsigned squares[2][8];
  for (int side = 0; side < 2; side++) {
    const std::string &men = side == 0 ? m.white : m.black;
    for (size_t i = 0; i < men.size(); i++) {
      const unsigned sq = static_cast<unsigned>(next_random(state) % 64);
      const uint64_t bit = uint64_t{1} << sq;
      if ((occupied & bit) || (men[i] == 'P' && (sq < 8 || sq >= 56))) return false;
      occupied |= bit;
      squares[side][i] = sq;
      (side == 0 ? b.white : b.black) |= bit;
      uint64_t &kind = men[i] == 'K'   ? b.kings
                       : men[i] == 'Q' ? b.queens
                       : men[i] == 'R' ? b.rooks
                       : men[i] == 'B' ? b.bishops
                       : men[i] == 'N' ? b.knights
                                       : b.pawns;
      kind |= bit;
    }
  }
  b.white_to_move = mover == 0;
  uint64_t attacked[2] = {0, 0};
  for (int side = 0; side < 2; side++) {
    const std::string &men = side == 0 ? m.white : m.black;
    for (size_t i = 0; i < men.size(); i++) {
      attacked[side] |= attacks_of(men[i], side == 0, squares[side][i], occupied);
    }
  }
  const uint64_t mine = mover == 0 ? b.white : b.black;
  const uint64_t theirs = mover == 0 ? b.black : b.white;
  if ((attacked[mover] & theirs & b.kings) || (attacked[mover ^ 1] & mine & b.kings)) return false;
  *quiet = (attacked[mover] & theirs) == 0;
  *out = b;
  return true;
}

// Maps the win-draw-loss table of a material by one probe of a position where the side to move
// can capture nothing and is not in check (such a probe always reads the table itself). False
// when the library cannot read the table; true also when no such position turned up.
bool map_wdl_table(const tb_material_t &m) {
  uint64_t state = 0x5eed ^ (static_cast<uint64_t>(m.men) << 32) ^ m.white.size();
  for (int attempt = 0; attempt < 20000; attempt++) {
    tb_board_t b;
    bool quiet = false;
    if (!random_position(m, &state, attempt & 1, &b, &quiet) || !quiet) continue;
    const unsigned result = tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops,
                                         b.knights, b.pawns, 0, 0, 0, b.white_to_move);
    return result != TB_RESULT_FAILED;
  }
  return true;
}

// Maps the distance-to-zero table of a material by root probes until one reads the table: a
// distance other than 0, 1 and 101 comes from the table (those three the library also gives
// without it). Materials that are drawn throughout never need the table and keep it unmapped.
void map_dtz_table(const tb_material_t &m) {
  uint64_t state = 0xd72 ^ (static_cast<uint64_t>(m.men) << 32) ^ m.white.size();
  for (int attempt = 0, probes = 0; attempt < 20000 && probes < 400; attempt++) {
    tb_board_t b;
    bool quiet = false;
    if (!random_position(m, &state, attempt & 1, &b, &quiet)) continue;
    probes++;
    const unsigned result = tb_probe_root(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops,
                                          b.knights, b.pawns, 0, 0, 0, b.white_to_move, nullptr);
    if (result == TB_RESULT_FAILED || result == TB_RESULT_CHECKMATE ||
        result == TB_RESULT_STALEMATE) {
      continue;
    }
    const unsigned dtz = TB_GET_DTZ(result);
    if (dtz != 0 && dtz != 1 && dtz != 101) return;
  }
}

tablebase_wdl_t wdl_from_library(unsigned wdl) {
  return static_cast<tablebase_wdl_t>(int(wdl) - 2);
}

int signed_dtz(tablebase_wdl_t wdl, unsigned dtz) {
  return wdl > TbDraw ? static_cast<int>(dtz) : wdl < TbDraw ? -static_cast<int>(dtz) : 0;
}

bool root_can_probe(const board_t *board, tb_board_t *b) {
  if (board->total_pieces > Largest.load(std::memory_order_relaxed)) return false;
  if (board->castle_flags != 0) return false;
  tb_board_from_board(board, b);
  return true;
}

#endif

}  // namespace

#ifdef SALVEX_HAVE_FATHOM

bool tablebase_supported() { return true; }

tablebase_load_t tablebase_init(const std::string &paths) {
  std::lock_guard<std::mutex> guard(RootLock);
  drop_tables();
  const std::vector<std::string> folders = split_paths(paths);
  if (folders.empty()) return {0, ""};
  std::vector<tb_file_t> files;
  std::string fault = check_folders(folders, &files);
  if (!fault.empty()) return {0, fault};
  if (files.empty()) return {0, "no Syzygy tables in " + paths};
  std::vector<tb_copy_t> copies;
  fault = check_files(files, &copies);
  if (!fault.empty()) {
    free_copies(&copies);
    return {0, fault};
  }
  // The library takes each table from the first folder that has it; so do the links.
  std::vector<tb_file_t> first;
  for (const std::string &folder : folders) {
    for (const tb_file_t &file : files) {
      if (file.path != folder + "/" + std::filesystem::path(file.path).filename().string())
        continue;
      const bool taken = std::any_of(first.begin(), first.end(), [&file](const tb_file_t &f) {
        return f.name == file.name && f.dtz == file.dtz;
      });
      if (!taken) first.push_back(file);
    }
  }
  link_folder_t links(first);
  if (links.path().empty()) {
    free_copies(&copies);
    return {0, "no temporary folder for the Syzygy tables"};
  }

  LibraryHoldsTables = true;
  if (!quiet_tb_init(links.path().c_str()) || TB_LARGEST == 0) {
    drop_tables();
    free_copies(&copies);
    return {0, "the Syzygy tables in " + paths + " could not be loaded"};
  }
  const int largest = static_cast<int>(TB_LARGEST);
  Largest.store(largest, std::memory_order_relaxed);
  for (const tb_file_t &file : first) {
    tb_material_t material;
    if (!tb_material_from_name(file.name, &material) || material.men > largest) continue;
    if (file.dtz) {
      map_dtz_table(material);
    } else if (!map_wdl_table(material)) {
      drop_tables();
      free_copies(&copies);
      return {0, "Syzygy table " + file.path + " could not be loaded"};
    }
  }
  fault = tb_copy_place(&copies);
  links.remove();
  if (!fault.empty()) {
    drop_tables();
    free_copies(&copies);
    return {0, "Syzygy table " + fault};
  }
  free_copies(&copies);  // those the library did not map (a placed copy is the library's now)
  return {largest, ""};
}

void tablebase_free() {
  std::lock_guard<std::mutex> guard(RootLock);
  drop_tables();
}

int tablebase_largest() { return Largest.load(std::memory_order_relaxed); }

tablebase_wdl_t tablebase_probe_wdl(const board_t *board) {
  if (board->total_pieces > Largest.load(std::memory_order_relaxed)) return TbFailed;
  if (board->castle_flags != 0 || board->reversible_plies != 0) return TbFailed;
  tb_board_t b;
  tb_board_from_board(board, &b);
  const unsigned result = tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops,
                                       b.knights, b.pawns, 0, 0, b.ep, b.white_to_move);
  return result == TB_RESULT_FAILED ? TbFailed : wdl_from_library(result);
}

tablebase_dtz_t tablebase_probe_dtz(const board_t *board) {
  std::lock_guard<std::mutex> guard(RootLock);
  tb_board_t b;
  if (!root_can_probe(board, &b)) return {TbFailed, 0};
  const unsigned result =
      tb_probe_root(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                    b.rule50, 0, b.ep, b.white_to_move, nullptr);
  if (result == TB_RESULT_FAILED) return {TbFailed, 0};
  if (result == TB_RESULT_CHECKMATE) return {TbLoss, 0};
  if (result == TB_RESULT_STALEMATE) return {TbDraw, 0};
  const tablebase_wdl_t wdl = wdl_from_library(TB_GET_WDL(result));
  return {wdl, signed_dtz(wdl, TB_GET_DTZ(result))};
}

tablebase_root_t tablebase_rank_root_moves(const board_t *board, list_t *list, bool use_50_rule) {
  std::lock_guard<std::mutex> guard(RootLock);
  const tablebase_root_t failed = {false, TbFailed, 0};
  tb_board_t b;
  if (list->count == 0 || !root_can_probe(board, &b)) return failed;
  unsigned results[TB_MAX_MOVES];
  const unsigned root =
      tb_probe_root(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                    b.rule50, 0, b.ep, b.white_to_move, results);
  if (root == TB_RESULT_FAILED || root == TB_RESULT_CHECKMATE || root == TB_RESULT_STALEMATE) {
    return failed;
  }
  // Without the fifty-move rule a cursed win is a win and a blessed loss a loss.
  const auto result_class = [use_50_rule](tablebase_wdl_t wdl) {
    if (use_50_rule) return static_cast<int>(wdl);
    return wdl == TbCursedWin ? int{TbWin} : wdl == TbBlessedLoss ? int{TbLoss} : int{wdl};
  };
  int cls[ListCapacity];
  int dtz[ListCapacity];  // signed, from the root side's point of view
  bool ranked[ListCapacity] = {};
  int count = 0;
  for (int i = 0; i < TB_MAX_MOVES && results[i] != TB_RESULT_FAILED; i++, count++) {
    const int move = tb_board_find_move(list, static_cast<int>(TB_GET_FROM(results[i])),
                                        static_cast<int>(TB_GET_TO(results[i])),
                                        static_cast<int>(TB_GET_PROMOTES(results[i])));
    int pos = 0;
    while (pos < list->count && list->moves[pos] != move) pos++;
    if (move == NoMove || pos == list->count || ranked[pos]) return failed;
    const tablebase_wdl_t wdl = wdl_from_library(TB_GET_WDL(results[i]));
    cls[pos] = result_class(wdl);
    dtz[pos] = signed_dtz(wdl, TB_GET_DTZ(results[i]));
    ranked[pos] = true;
  }
  if (count != list->count) return failed;
  int best = cls[0];
  for (int i = 1; i < list->count; i++) best = std::max(best, cls[i]);
  // The kept moves, fewest plies to the next zeroing move first when winning, most first when
  // losing; equal distances keep the list's order.
  int keep[ListCapacity];
  int kept = 0;
  for (int i = 0; i < list->count; i++) {
    if (cls[i] == best) keep[kept++] = i;
  }
  // (Signed distances: ascending order puts the shortest win and the longest loss first.)
  std::stable_sort(keep, keep + kept, [&dtz](int x, int y) { return dtz[x] < dtz[y]; });
  uint16_t moves[ListCapacity];
  for (int i = 0; i < kept; i++) moves[i] = list->moves[keep[i]];
  for (int i = 0; i < kept; i++) {
    list->moves[i] = moves[i];
    list->scores[i] = static_cast<int16_t>(std::clamp(dtz[keep[i]], -32000, 32000));
  }
  list->count = kept;
  tablebase_wdl_t wdl = wdl_from_library(TB_GET_WDL(root));
  if (!use_50_rule) wdl = static_cast<tablebase_wdl_t>(result_class(wdl));
  return {true, wdl, signed_dtz(wdl, TB_GET_DTZ(root))};
}

#else  // built without the probing library

bool tablebase_supported() { return false; }

tablebase_load_t tablebase_init(const std::string &paths) {
  if (split_paths(paths).empty()) return {0, ""};
  return {0, "no tablebase support in this build"};
}

void tablebase_free() {}
int tablebase_largest() { return 0; }
tablebase_wdl_t tablebase_probe_wdl(const board_t *) { return TbFailed; }
tablebase_dtz_t tablebase_probe_dtz(const board_t *) { return {TbFailed, 0}; }
tablebase_root_t tablebase_rank_root_moves(const board_t *, list_t *, bool) {
  return {false, TbFailed, 0};
}

#endif
