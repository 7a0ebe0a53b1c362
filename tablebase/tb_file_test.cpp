#include "tablebase/tb_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/syzygy.h"

namespace {

TEST(TbFileTest, TableNamesGiveTheirMaterial) {
  tb_material_t m;
  ASSERT_TRUE(tb_material_from_name("KQvKR", &m));
  EXPECT_EQ(m.men, 4);
  EXPECT_EQ(m.white, "KQ");
  EXPECT_EQ(m.black, "KR");
  EXPECT_TRUE(m.unique_pieces);
  ASSERT_TRUE(tb_material_from_name("KRRvK", &m));
  EXPECT_FALSE(m.unique_pieces);  // only the kings occur once
  ASSERT_TRUE(tb_material_from_name("KPvKP", &m));
  EXPECT_EQ(m.pawns[0], 1);
  EXPECT_EQ(m.pawns[1], 1);
  ASSERT_TRUE(tb_material_from_name("KQRBNvKP", &m));
  EXPECT_EQ(m.men, 7);
  for (const char *bad :
       {"", "KvK", "KQ", "QKvK", "KRQvK", "KQvQ", "KXvK", "KQRBNPvKP", "KQvKRv"}) {
    EXPECT_FALSE(tb_material_from_name(bad, &m)) << bad;
  }
}

TEST(TbFileTest, EveryTableOfTheSharedFolderIsSound) {
  const std::string folder = syzygy_folder();
  if (folder.empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  std::vector<tb_file_t> files;
  ASSERT_EQ(tb_file_scan(folder, &files), "");
  EXPECT_EQ(files.size(), 70u);  // every 3- and 4-man table but KvK, WDL and DTZ
  for (const tb_file_t &file : files) EXPECT_EQ(tb_file_check(file), "") << file.path;
}

std::vector<uint8_t> bytes_of(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// In memory, every block of every shared table is walked as well.
TEST(TbFileTest, EveryTableOfTheSharedFolderIsSoundInMemory) {
  const std::string folder = syzygy_folder();
  if (folder.empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  std::vector<tb_file_t> files;
  ASSERT_EQ(tb_file_scan(folder, &files), "");
  for (const tb_file_t &file : files) {
    const std::vector<uint8_t> bytes = bytes_of(file.path);
    EXPECT_EQ(tb_file_check_bytes(file, bytes.data(), bytes.size()), "") << file.path;
  }
}

// A table under the name of other material, and a header whose men differ from its name in one
// bit (any bit of the men of a 3- and a 4-man table, both sides to move): the library would
// look for men that are not on the board.
TEST(TbFileTest, MenThatDifferFromTheNameAreRefused) {
  const std::string folder = syzygy_folder();
  if (folder.empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  const struct {
    const char *table, *named;
  } renamed[] = {{"KBvK.rtbw", "KNvK"},   {"KBvK.rtbz", "KNvK"},   {"KQvKR.rtbw", "KRvKQ"},
                 {"KBvKP.rtbw", "KNvKP"}, {"KRvKN.rtbz", "KRvKB"}, {"KPvK.rtbw", "KPvK"}};
  for (const auto &c : renamed) {
    const std::vector<uint8_t> bytes = bytes_of(folder + "/" + c.table);
    const tb_file_t file = {c.table, c.named, std::string(c.table).ends_with(".rtbz")};
    const std::string fault = tb_file_check_bytes(file, bytes.data(), bytes.size());
    if (std::string(c.table).starts_with(c.named)) {
      EXPECT_EQ(fault, "") << c.table;  // the control: its own name
    } else {
      EXPECT_NE(fault.find("men do not match the file name"), std::string::npos)
          << c.table << " as " << c.named << ": " << fault;
    }
  }
  const struct {
    const char *name;
    int first, last;  // the header bytes that list the men
  } flips[] = {{"KQvK", 6, 8}, {"KRvKP", 6, 9}};
  for (const auto &c : flips) {
    const std::vector<uint8_t> good = bytes_of(folder + "/" + c.name + ".rtbw");
    const tb_file_t file = {c.name, c.name, false};
    for (int at = c.first; at <= c.last; at++) {
      for (int bit = 0; bit < 8; bit++) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= static_cast<uint8_t>(1 << bit);
        EXPECT_NE(tb_file_check_bytes(file, bytes.data(), bytes.size()), "")
            << c.name << " byte " << at << " bit " << bit;
      }
    }
  }
}

// Faults at known places of KQvKR.rtbw: its White-to-move index table starts at byte 2234
// and its block sizes at byte 2306.
TEST(TbFileTest, DamagedCopiesAreRefusedWithTheReason) {
  if (syzygy_folder().empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  const struct {
    long long at;  // byte to overwrite, or -1 - bytes to cut off the end
    const char *bytes;
    const char *says;
  } cases[] = {
      {0, "X", "magic number"},
      {4, "\x43", "does not match the file name"},  // the pawn flag set
      {2234, "\xff\xff", "bad block index"},
      {2306, "\xff\xff", "block sizes do not add up"},
      {-1 - 64, "", "20432 bytes, 20496 expected"},
      {-1 - 10, "", "not a complete table"},
  };
  for (const auto &c : cases) {
    scratch_folder_t scratch;
    const std::string path = scratch.copy_table("KQvKR.rtbw");
    if (c.at >= 0) {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(c.at);
      file << c.bytes;
    } else {
      std::filesystem::resize_file(path, std::filesystem::file_size(path) - (-1 - c.at));
    }
    const std::string fault = tb_file_check({path, "KQvKR", false});
    EXPECT_NE(fault.find(c.says), std::string::npos) << c.at << ": " << fault;
  }
}

// The check reads garbage safely: every byte of a small table's header overwritten in turn
// (run under the sanitizers, this shows no read outside the file's bytes).
TEST(TbFileTest, AnyOverwrittenHeaderByteIsReadSafely) {
  if (syzygy_folder().empty()) GTEST_SKIP() << "no Syzygy tables in the shared data folder";
  scratch_folder_t scratch;
  for (const char *name : {"KPvK.rtbz", "KBvKP.rtbw"}) {
    const std::string path = scratch.copy_table(name);
    const std::string material = std::string(name).substr(0, std::string(name).find('.'));
    const tb_file_t file = {path, material, std::string(name).ends_with(".rtbz")};
    for (int at = 0; at < 400; at++) {
      for (const char value : {'\0', '\x7f', '\xff'}) {
        char old = 0;
        std::fstream stream(path, std::ios::in | std::ios::out | std::ios::binary);
        stream.seekg(at);
        stream.get(old);
        stream.seekp(at);
        stream.put(value);
        stream.flush();
        const std::string fault = tb_file_check(file);
        if (value == old) {
          EXPECT_EQ(fault, "") << name << " byte " << at;
        }
        stream.seekp(at);
        stream.put(old);
      }
    }
    EXPECT_EQ(tb_file_check(file), "") << name;
  }
}

}  // namespace
