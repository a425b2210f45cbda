// The packing tool: a folder in, an archive of any version out, read back through the table.
#include <filesystem>

#include "archive_fixture.h"
#include "run_program.h"
#include "testdata.h"

namespace {

class PackToolTest : public ArchiveTest {
 protected:
  // The tool's exit status with these arguments (an empty one is left out); what it tells on
  // standard error is not wanted.
  static int Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{PACK_ARCHIVE_TOOL};
    for (const std::string& argument : arguments) {
      if (!argument.empty()) command.push_back(argument);
    }
    return RunProgram(command, Unheard::Errors);
  }
};

TEST_F(PackToolTest, PacksAFolderInEveryVersionAndStorage) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"credit.png", SampleBytes(5000, 1)},
      {"image/Title.png", SampleBytes(800, 2)},
      {"image/end/end1.jpg", SampleBytes(30000, 3)},
      {"se/Empty.wav", {}},
  };
  for (const auto& [path, bytes] : files) Write("tree/data/" + path, bytes);
  std::filesystem::create_directories(dir / "tree/data/empty");
  const char* storages[] = {"", "--store", "--compress", "--smallest"};
  for (int version = 0; version <= 5; ++version) {
    for (const char* key : {"", "--fallback-key"}) {
      for (const char* storage : storages) {
        const std::vector<std::string> command = {"--version", std::to_string(version), key, storage,
                                                  dir / "tree/data", dir / "data.dat"};
        const std::string arguments = ShellCommand(command);
        ASSERT_EQ(Run(command), 0) << arguments;
        ArchiveResetForTests();
        SetArchiveExtension("dat");
        for (const auto& [path, bytes] : files) {
          std::vector<uint8_t> got;
          EXPECT_TRUE(ReadThroughTable("data/" + path, &got)) << arguments << " " << path;
          EXPECT_EQ(got, bytes) << arguments << " " << path;
        }
        ArchiveState archive;
        ASSERT_EQ(ArchiveOpenFile(&archive, (dir / "data.dat").c_str(), nullptr), 0);
        EXPECT_EQ(archive.header.version, version);
        auto entry = ArchiveFindFileEntry(&archive, "image/end/end1.jpg");
        ASSERT_TRUE(entry.has_value());
        bool compressed = version >= 2 && std::string(storage) != "--store";
        EXPECT_EQ(ArchiveIsCompressed(archive, *entry), compressed) << arguments;
        ArchiveClose(&archive);
      }
    }
  }
}

TEST_F(PackToolTest, RefusesWhatItCannotDo) {
  Write("tree/a.txt", Bytes("a"));
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"--version", "6", dir / "tree", "out.dat"}), 2);
  EXPECT_EQ(Run({"--version", "x", dir / "tree", "out.dat"}), 2);
  EXPECT_EQ(Run({"--bogus", dir / "tree", "out.dat"}), 2);
  EXPECT_EQ(Run({dir / "missing", dir / "out.dat"}), 1);
  EXPECT_EQ(Run({dir / "tree", dir / "no/such/folder/out.dat"}), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.dat"));
}

TEST_F(PackToolTest, RefusesANameEndingInHalfADoubleByteCharacter) {
  // "\xE3\x81\x81" (a kana in UTF-8) ends in 0x81, a lead byte of code page 932: the folder's
  // separator would be read as that character's second byte.
  Write("tree/\xE3\x81\x81/a.txt", Bytes("a"));
  EXPECT_EQ(Run({dir / "tree", dir / "out.dat"}), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.dat"));
  // A name whose double-byte characters are whole packs.
  std::filesystem::remove_all(dir / "tree");
  Write("tree/\x81\x40x/a.txt", Bytes("a"));
  EXPECT_EQ(Run({dir / "tree", dir / "out.dat"}), 0);
}

}  // namespace
