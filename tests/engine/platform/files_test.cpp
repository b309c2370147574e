// Durable file operations: what a crash-safe writer relies on.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/platform/files.h"
#include "engine/platform/paths.h"

namespace engine::platform {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  // Clears the directory first, since a run that was killed may have left entries that would upset
  // the counts.
  void SetUp() override {
    dir_ = Paths::DataDirectory() + "/files-test";
    fs::remove_all(dir_);
    Files::CreateDirectories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return dir_ + "/" + name; }
  // Counts the direct entries of whatever kind, so a leftover shows up under any name.
  size_t EntryCount() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  std::string dir_;
};

TEST_F(FilesTest, AnAtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
  Files::WriteAtomically(At("pointer"), "old");
  // A temporary left by a killed write is never taken for the new one.
  Files::WriteFlushed(At("pointer.tmp"), "stale leftover that is longer");
  // The stale temporary is longer than the new content, so writing over it without truncating
  // would leave its tail in the result.
  Files::WriteAtomically(At("pointer"), "new");
  EXPECT_EQ(Files::ReadAll(At("pointer")), "new");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FilesTest, ReplaceKeepsTheOldFileAsTheBackupAndOverwritesAnOlderBackup) {
  Files::WriteFlushed(At("active"), "A");
  Files::WriteFlushed(At("previous"), "older");
  Files::WriteFlushed(At("active.new"), "B");
  // The order is source, destination, backup. B takes the place of A, and A takes the place of the
  // older backup.
  Files::Replace(At("active.new"), At("active"), At("previous"));
  EXPECT_EQ(Files::ReadAll(At("active")), "B");
  EXPECT_EQ(Files::ReadAll(At("previous")), "A");
  EXPECT_FALSE(Files::FileExists(At("active.new")));

  // Without a destination it is a plain rename, and no backup appears.
  Files::WriteFlushed(At("fresh.new"), "C");
  Files::Replace(At("fresh.new"), At("fresh"), At("fresh.backup"));
  EXPECT_EQ(Files::ReadAll(At("fresh")), "C");
  EXPECT_FALSE(Files::FileExists(At("fresh.backup")));

  // Without a backup path the old file goes.
  Files::WriteFlushed(At("fresh.new"), "D");
  Files::Replace(At("fresh.new"), At("fresh"));
  EXPECT_EQ(Files::ReadAll(At("fresh")), "D");
  // Just active, previous and fresh remain; a stray backup or source would raise the count.
  EXPECT_EQ(EntryCount(), 3u);
}

TEST_F(FilesTest, ReadingRefusesFilesPastTheLimitAndWhatIsNotAFile) {
  Files::WriteFlushed(At("big"), std::string(100, 'x'));
  // The limit is inclusive: 100 bytes pass with a limit of 100 and throw with 99.
  EXPECT_EQ(Files::ReadAll(At("big"), 100).size(), 100u);
  EXPECT_THROW(Files::ReadAll(At("big"), 99), std::system_error);
  EXPECT_THROW(Files::ReadAll(dir_), std::system_error);
  EXPECT_THROW(Files::ReadAll(At("missing")), std::system_error);
  // Deleting what is not there is reported by the result, while reading it throws.
  EXPECT_FALSE(Files::DeleteFile(At("missing")));
  EXPECT_TRUE(Files::DeleteFile(At("big")));
}

TEST_F(FilesTest, ListingSeparatesDirectoriesFromFilesAndDatesThem) {
  Files::CreateDirectories(At("version-a"));
  Files::WriteFlushed(At("marker"), "m");
  // A link to a directory must appear in neither list.
  fs::create_directory_symlink(dir_ + "/version-a", At("link"));
  EXPECT_EQ(Files::DirectoriesIn(dir_), std::vector<std::string>{"version-a"});
  EXPECT_EQ(Files::FilesIn(dir_), std::vector<std::string>{"marker"});

  // The file clock and the system clock may count from different epochs, so the one-minute bound
  // below would expose a wrong conversion, which comparing two file times alone could not.
  const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(At("marker"), earlier);
  EXPECT_LT(Files::LastWriteTimeUtc(At("marker")), Files::LastWriteTimeUtc(At("version-a")));
  EXPECT_LT(std::chrono::system_clock::now() - Files::LastWriteTimeUtc(At("version-a")),
            std::chrono::minutes(1));
}

}  // namespace
}  // namespace engine::platform
