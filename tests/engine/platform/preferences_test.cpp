/*
 * Checks that a process-wide key-value store survives restarts, damaged files and failed saves.
 * The store reads its file at the first access after Unload, so a test prepares the file, calls
 * Restart, starts a log capture and only then reads a key. Changes stay in memory until Save
 * writes them out. As the store is static, the fixture points it at a directory of its own before
 * each test and unloads it afterwards. A file the store refuses is renamed, not deleted, and the
 * tests count those renamed files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"

namespace engine::platform {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // directory.
    dir_ = fs::temp_directory_path() /
           ("bw-prefs-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "preferences.json").string();
    Preferences::SetFilePath(file_);
  }
  void TearDown() override {
    Preferences::Unload();
    fs::remove_all(dir_);
  }
  // A restart: memory forgotten, the file read again.
  void Restart() { Preferences::Unload(); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // store can read it.
  void Write(const std::string& text) { std::ofstream(file_, std::ios::trunc) << text; }
  std::string ReadBack() const {
    std::ifstream in(file_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Counts entries of any kind whose path holds the marker, so a pipe, link or directory that was
  // moved aside counts as well.
  size_t FilesAside() const {
    size_t aside = 0;
    for (auto& e : fs::directory_iterator(dir_))
      aside += e.path().string().find(".corrupt-") != std::string::npos;
    return aside;
  }
  fs::path dir_;
  std::string file_;
};

TEST_F(PreferencesTest, ValuesPersistOnlyAfterSaveAndFloatsReadBackExactly) {
  // Picked for exactness: a third has no short decimal form, 16777217 is already rounded to
  // 16777216 as a float, and negative zero differs from zero only in its sign bit.
  const float floats[] = {0.8f, 0.1f, 1.0f / 3.0f, 1e-7f, 16777217.0f, -0.0f};
  Preferences::SetInt("Brasswold.Settings.Controls", 2);
  Preferences::SetString("Brasswold.Player.DisplayName", "Zoé \"quoted\" \\ name");
  for (int i = 0; i < 6; ++i) Preferences::SetFloat("f" + std::to_string(i), floats[i]);
  EXPECT_EQ(Preferences::GetInt("Brasswold.Settings.Controls"), 2);  // visible at once

  Restart();
  EXPECT_FALSE(Preferences::HasKey("Brasswold.Settings.Controls"));  // never saved

  Preferences::SetInt("Brasswold.Settings.Controls", 2);
  Preferences::SetString("Brasswold.Player.DisplayName", "Zoé \"quoted\" \\ name");
  for (int i = 0; i < 6; ++i) Preferences::SetFloat("f" + std::to_string(i), floats[i]);
  ASSERT_TRUE(Preferences::Save());
  Restart();
  EXPECT_EQ(Preferences::GetInt("Brasswold.Settings.Controls"), 2);
  EXPECT_EQ(Preferences::GetString("Brasswold.Player.DisplayName"), "Zoé \"quoted\" \\ name");
  for (int i = 0; i < 6; ++i) {
    // The default is none of the stored values, so a lost key cannot pass for a good one.
    float back = Preferences::GetFloat("f" + std::to_string(i), 99.0f);
    // Compares the bits, because == would accept 0.0 for -0.0.
    EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << i;
  }
  EXPECT_FALSE(fs::exists(file_ + ".tmp"));
}

TEST_F(PreferencesTest, DefaultsTypesAndDeletion) {
  EXPECT_EQ(Preferences::GetInt("missing", 7), 7);
  EXPECT_EQ(Preferences::GetString("missing", "x"), "x");
  Preferences::SetString("k", "text");
  // A key of another type reads as missing for this type.
  EXPECT_EQ(Preferences::GetInt("k", -1), -1);
  EXPECT_TRUE(Preferences::HasKey("k"));
  Preferences::DeleteKey("k");
  EXPECT_FALSE(Preferences::HasKey("k"));
  // The lowest value has no positive counterpart in int32, so code that handled sign and digits
  // apart could lose it.
  Preferences::SetInt("big", INT32_MIN);
  Preferences::Save();
  Restart();
  EXPECT_EQ(Preferences::GetInt("big"), INT32_MIN);
}

TEST_F(PreferencesTest, UnreadableFileIsMovedAsideAndTheNextSaveWritesAGoodOne) {
  // Three kinds of damage: JSON cut off in the middle, text that is no JSON, and valid JSON whose
  // top level is not an object.
  for (const char* bad :
       {"{\"version\":1,\"values\":{\"a\":{\"int\":", "not json at all", "[1,2]"}) {
    {
      std::ofstream out(file_, std::ios::trunc);
      out << bad;
    }
    Restart();
    // Starts after Restart yet still catches the warning, because the file is read by the GetInt
    // below and not by Restart.
    core::LogCapture log;
    EXPECT_EQ(Preferences::GetInt("a", 5), 5);
    EXPECT_TRUE(log.Contains(core::LogLevel::Warning, "moved to")) << bad;
    EXPECT_FALSE(fs::exists(file_));
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetInt("a"), 1);
    fs::remove(file_);
  }
  size_t aside = 0;
  for (auto& e : fs::directory_iterator(dir_))
    aside += e.path().string().find(".corrupt-") != std::string::npos;
  EXPECT_GE(aside, 1u);
}

TEST_F(PreferencesTest, EntriesOfAnUnknownShapeSurviveASave) {
  {
    std::ofstream out(file_, std::ios::trunc);
    // A float given as a plain number is a form the store does not read. The key counts as present
    // and is written back by Save, while its readable neighbour works as usual.
    out << R"({"version":1,"values":{"odd":{"float":0.8},"a":{"int":3}}})";
  }
  Restart();
  core::LogCapture log;
  EXPECT_EQ(Preferences::GetInt("a"), 3);
  EXPECT_TRUE(log.Contains(core::LogLevel::Warning, "\"odd\""));
  EXPECT_TRUE(Preferences::HasKey("odd"));
  Preferences::SetInt("b", 4);
  ASSERT_TRUE(Preferences::Save());
  std::ifstream in(file_);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"odd\""), std::string::npos);
  // Writing the key replaces the unreadable entry.
  Preferences::SetFloat("odd", 0.5f);
  Preferences::Save();
  Restart();
  EXPECT_EQ(Preferences::GetFloat("odd"), 0.5f);
}

TEST_F(PreferencesTest, TwoCorruptFilesInOneSecondAreBothKept) {
  // The rounds follow each other without a pause, so a name built only from the time in seconds
  // would let the second file replace the first.
  for (int i = 0; i < 2; ++i) {
    std::ofstream(file_, std::ios::trunc) << "broken " << i;
    Restart();
    core::LogCapture log;
    // The value does not matter; this access makes the store read the file and move it aside.
    Preferences::GetInt("a");
  }
  size_t aside = 0;
  for (auto& e : fs::directory_iterator(dir_))
    aside += e.path().string().find(".corrupt-") != std::string::npos;
  EXPECT_EQ(aside, 2u);
}

TEST_F(PreferencesTest, FailedSaveKeepsThePreviousFile) {
  Preferences::SetInt("a", 1);
  ASSERT_TRUE(Preferences::Save());
  // Point the store into a directory that cannot be created (a file stands in the way).
  std::ofstream(dir_ / "blocker") << "x";
  // The parent of the new path is a regular file, so no directory can be made there and the save
  // has to fail.
  Preferences::SetFilePath((dir_ / "blocker" / "preferences.json").string());
  Preferences::SetInt("a", 2);
  core::LogCapture log;
  EXPECT_FALSE(Preferences::Save());
  EXPECT_TRUE(log.Contains(core::LogLevel::Error, "cannot"));
  Preferences::SetFilePath(file_);
  // Returning to the old path must drop the unsaved 2 from memory and read the 1 that was saved
  // there.
  EXPECT_EQ(Preferences::GetInt("a"), 1);
}

// A value nested this deep overflows any recursive copy or dump of it.
std::string DeeplyNested(char open, char close, size_t levels) {
  // The entry "a" is valid, so a test that gets its default instead knows the whole file was
  // refused. Two levels of '[' give [[0]] as the deep value, and two of '{' give {"k":{"k":0}}.
  std::string text = R"({"version":1,"values":{"a":{"int":1},"deep":)";
  for (size_t i = 0; i < levels; ++i) text += open == '{' ? std::string("{\"k\":") : "[";
  text += "0";
  text += std::string(levels, close);
  text += "}}";
  return text;
}

// Files the store must refuse without reading them to the end: each is moved aside with a
// warning, the defaults are used and the next save writes a good file in its place.
TEST_F(PreferencesTest, RefusedFilesAreMovedAsideAndReplacedByTheNextSave) {
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> make;
    const char* why;
  };
  // Opening a pipe without a writer would block and /dev/zero never ends, so these must be refused
  // by their type before any reading.
  const Case cases[] = {
      {"nested arrays",
       [](const std::string& f) { std::ofstream(f) << DeeplyNested('[', ']', 200000); },
       "nested deeper"},
      {"nested objects",
       [](const std::string& f) { std::ofstream(f) << DeeplyNested('{', '}', 200000); },
       "nested deeper"},
      {"fifo", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "not a regular file"},
      {"link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); },
       "not a regular file"},
      {"directory", [](const std::string& f) { fs::create_directory(f); }, "not a regular file"},
      {"huge",
       [](const std::string& f) {
         // Starts as a valid file and is then grown to 64 MiB, so it has to be its size that gets
         // it refused.
         std::ofstream(f) << R"({"version":1,"values":{}})";
         fs::resize_file(f, size_t{64} << 20);
       },
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(file_);
    Restart();
    core::LogCapture log;
    EXPECT_EQ(Preferences::GetInt("a", 5), 5);
    EXPECT_TRUE(log.Contains(core::LogLevel::Warning, c.why));
    EXPECT_TRUE(log.Contains(core::LogLevel::Warning, "moved to"));
    // Looks at the entry itself: following a link could report it missing while the link still
    // stands there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file_)));
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetInt("a"), 1);
    fs::remove(file_);
  }
  // One renamed entry for each case; fewer would mean that a later one had replaced an earlier
  // one.
  EXPECT_EQ(FilesAside(), std::size(cases));
}

TEST_F(PreferencesTest, NestingWithinTheLimitIsKeptAndBracketsInStringsDoNotCount) {
  // Takes an entry of unknown shape with a few levels of nesting and a string of 500 opening
  // brackets. A depth count that did not skip strings would take those for 500 levels.
  std::string nested = R"({"version":1,"values":{"future":{"list":[[[{"x":[1]}]]]},)"
                       R"("s":{"string":")" +
                       std::string(500, '[') + R"("}}})";
  Write(nested);
  Restart();
  core::LogCapture log;
  EXPECT_EQ(Preferences::GetString("s"), std::string(500, '['));
  EXPECT_TRUE(Preferences::HasKey("future"));
  ASSERT_TRUE(Preferences::Save());
  // The line break after the bracket is not in the input, so this finds the nested value in a
  // newly written file rather than in the old one.
  EXPECT_NE(ReadBack().find("\"x\": [\n"), std::string::npos);
  EXPECT_EQ(FilesAside(), 0u);
}

// Integers outside int32 are kept exactly as written instead of wrapping.
TEST_F(PreferencesTest, IntegersThatDoNotFitAreKeptAsUnreadable) {
  // The first is the largest unsigned 64-bit value and would wrap to -1 in int32. The next two lie
  // one step outside the range and would wrap to 2147483647 and -2147483648. The last is the
  // largest that fits.
  Write(R"({"version":1,"values":{"u":{"int":18446744073709551615},"n":{"int":-2147483649},)"
        R"("p":{"int":2147483648},"ok":{"int":2147483647}}})");
  Restart();
  core::LogCapture log;
  for (const char* key : {"u", "n", "p"}) {
    EXPECT_EQ(Preferences::GetInt(key, 7), 7) << key;
    EXPECT_TRUE(Preferences::HasKey(key)) << key;
    EXPECT_TRUE(log.Contains(core::LogLevel::Warning, "\"" + std::string(key) + "\" cannot"));
  }
  EXPECT_EQ(Preferences::GetInt("ok"), INT32_MAX);
  ASSERT_TRUE(Preferences::Save());
  const std::string text = ReadBack();
  // The digits must come back unchanged, so a number too large for the store is not lost by saving
  // other keys.
  for (const char* written : {"18446744073709551615", "-2147483649", "2147483648"})
    EXPECT_NE(text.find(written), std::string::npos) << written;
}

TEST_F(PreferencesTest, AStaleTemporaryFileIsRemovedByTheNextLoadOrSave) {
  const std::string tmp = file_ + ".tmp";
  // Load: a killed save left its half-written file beside a good one.
  Preferences::SetInt("a", 1);
  ASSERT_TRUE(Preferences::Save());
  // Cut off in the middle, as a save killed while writing would leave it. The good file beside it
  // must still be the one that is read.
  std::ofstream(tmp) << R"({"version":1,"val)";
  Restart();
  EXPECT_EQ(Preferences::GetInt("a"), 1);
  EXPECT_FALSE(fs::exists(tmp));

  // Save: whatever stands at the temporary path is replaced, never written through.
  const fs::path elsewhere = dir_ / "elsewhere";
  std::ofstream(elsewhere) << "untouched";
  // Opening the temporary path for writing would follow this link and overwrite its target. The
  // save must replace the link itself.
  fs::create_symlink(elsewhere, tmp);
  Preferences::SetInt("a", 2);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
  std::ifstream in(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
  Restart();
  EXPECT_EQ(Preferences::GetInt("a"), 2);
}

TEST_F(PreferencesTest, SavesItWouldNotReadBackAreRefusedOrRepaired) {
  Preferences::SetInt("a", 1);
  ASSERT_TRUE(Preferences::Save());
  const std::string before = ReadBack();
  {
    core::LogCapture log;
    Preferences::SetString("big", std::string(size_t{17} << 20, 'x'));
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(log.Contains(core::LogLevel::Error, "MiB"));
    // The size is refused before the real file is touched, so its content is the same as before.
    EXPECT_EQ(ReadBack(), before);
  }
  // The oversized value is still in memory and would make the next save fail as well.
  Preferences::DeleteKey("big");
  // A name cut inside a multi-byte character.
  Preferences::SetString("name", std::string("Zo\xC3", 3));
  ASSERT_TRUE(Preferences::Save());
  Restart();
  // The lone lead byte C3 became EF BF BD, the UTF-8 form of the replacement character U+FFFD, so
  // the file stays valid text and the other keys remain readable.
  EXPECT_EQ(Preferences::GetString("name"), "Zo\xEF\xBF\xBD");
  EXPECT_EQ(Preferences::GetInt("a"), 1);
}

TEST(PathsTest, OverrideThenEnvironment) {
  Paths::SetDataDirectoryOverride(std::string("/tmp/bw-override"));
  EXPECT_EQ(Paths::ResolveDataDirectory(), "/tmp/bw-override");
  // An empty optional removes the override, after which the environment variable set below
  // decides. Each call resolves anew, so the change takes effect at once.
  Paths::SetDataDirectoryOverride(std::nullopt);
  ::setenv("BRASSWOLD_DATA_DIR", "/tmp/bw-env", 1);
  EXPECT_EQ(Paths::ResolveDataDirectory(), "/tmp/bw-env");
  ::unsetenv("BRASSWOLD_DATA_DIR");
  // The slash at the end of the first part and the one at the start of the second become a single
  // one.
  EXPECT_EQ(Paths::Join("a/", "/b"), "a/b");
}

}  // namespace
}  // namespace engine::platform
