/*
 * Finds the shared tables by probing for one known file, and gives tests a temporary folder whose
 * table copies they can damage without touching the originals.
 */
#include "tests/support/syzygy.h"

#include <cstdlib>
#include <filesystem>

std::string syzygy_folder() {
  const std::filesystem::path folder = std::filesystem::path(SALVEX_SHARED_DATA) / "syzygy";
  std::error_code error;
  if (!std::filesystem::exists(folder / "KQvK.rtbw", error)) return "";
  return folder.string();
}

scratch_folder_t::scratch_folder_t() {
  std::string pattern = (std::filesystem::temp_directory_path() / "salvex-tb-XXXXXX").string();
  // mkdtemp fills in the X's in place, hence the writable string; on failure path_ stays empty and
  // the destructor removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

scratch_folder_t::~scratch_folder_t() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

std::string scratch_folder_t::copy_table(const std::string &name) const {
  const std::string target = path_ + "/" + name;
  std::filesystem::copy_file(std::filesystem::path(syzygy_folder()) / name, target,
                             std::filesystem::copy_options::overwrite_existing);
  // The copy inherits the source's permissions, so one made from a read-only table could not be
  // altered.
  std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  return target;
}
