// Asset archives as downloads bring them: what reads back, and what is refused with a clear
// error before any memory is taken for it.

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/archive/archive_writer.h"
#include "engine/archive/asset_archive.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "tests/fakes/media_bytes.h"

namespace engine::archive {
namespace {

using brasswold::testing::PngBytes;
using brasswold::testing::WavBytes;
using platform::Files;

// A PNG whose header claims another size; its checksum is made to match, so only the size
// check can refuse it.
std::string WithClaimedSize(std::string png, uint32_t width, uint32_t height) {
  // Writes the value high byte first, as PNG stores its numbers. 100000 is 0x000186A0, so the four
  // bytes become 00 01 86 A0.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
  };
  // Signature (8), length (4), "IHDR" (4), then width and height; the CRC covers type and data.
  put32(16, width);
  put32(20, height);
  // The checksum runs over 17 bytes, the 4 of the type and the 13 of the header data, starting at
  // offset 12. It therefore ends at 28 and the stored checksum begins at 29. Both sizes must be in
  // place before this line, or the checksum would belong to the old header.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
  put32(29, static_cast<uint32_t>(crc));
  return png;
}

// The seed is fixed, so each call gives the same bytes and a longer request only extends a shorter
// one. A failure can be repeated exactly.
std::string NoiseBytes(size_t n) {
  std::mt19937 random(7);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::Paths::DataDirectory() + "/archive-test";
    // Clears what an earlier run may have left when it stopped before TearDown.
    std::filesystem::remove_all(dir_);
    Files::CreateDirectories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Each call writes a new file, a1.zip then a2.zip, so a test can hold several archives at once.
  // With contents null the writer gets no table of contents from the test; the broken-table test
  // passes its own JSON here.
  std::string Write(const ArchiveWriter& writer, const std::string* contents = nullptr,
                    std::string_view engine = core::kEngineVersion) {
    const std::string path = dir_ + "/a" + std::to_string(++count_) + ".zip";
    writer.Write(path, engine, contents);
    return path;
  }
  // The error Open or a load gives, "" when everything read.
  static std::string Failure(const std::function<void()>& step) {
    // Only ArchiveError is turned into text. Another exception type passes through and fails the
    // test, so each use of Failure also checks that the error has the right type.
    try {
      step();
      return "";
    } catch (const ArchiveError& e) {
      return e.what();
    }
  }

  std::string dir_;
  int count_ = 0;
};

TEST_F(ArchiveTest, SpritesClipsAndDataReadBackByName) {
  ArchiveWriter writer;
  writer.AddAsset("Portrait_Bear", "Sprite", "sprites/bear.png", PngBytes(4, 2));
  writer.AddAsset("LobbyMusic", "AudioClip", "clips/lobby.wav", WavBytes(800));
  writer.AddAsset("index", "RemoteAssetIndex", "index.json", R"({"bindings":[]})");
  auto archive = AssetArchive::Open(Write(writer));

  ASSERT_EQ(archive->assets().size(), 3u);
  auto sprite = archive->LoadSprite(*archive->Find("Portrait_Bear"));
  EXPECT_EQ(sprite->name(), "Portrait_Bear");
  EXPECT_EQ(sprite->size(), Vector2(4, 2));
  EXPECT_EQ(archive->LoadSprite(*archive->Find("Portrait_Bear")), sprite);  // decoded once
  auto clip = archive->LoadClip(*archive->Find("LobbyMusic"));
  EXPECT_EQ(clip->name(), "LobbyMusic");
  EXPECT_EQ(clip->frames(), 800);
  // An assertion that stops the test, because the next line takes element 0 of the same list.
  ASSERT_EQ(archive->OfType("RemoteAssetIndex").size(), 1u);
  EXPECT_EQ(archive->ReadBytes(*archive->OfType("RemoteAssetIndex")[0]), R"({"bindings":[]})");
  // A sprite is not a clip.
  EXPECT_NE(Failure([&] { archive->LoadClip(*archive->Find("Portrait_Bear")); }), "");

  archive->Unload();
  EXPECT_TRUE(archive->unloaded());
  // Find is still dereferenced after Unload, so the list of assets has to outlive the unloading;
  // it is the load itself that must be refused.
  EXPECT_NE(Failure([&] { archive->LoadSprite(*archive->Find("Portrait_Bear")); }), "");
}

TEST_F(ArchiveTest, ABrokenTableOfContentsIsRefusedAtOpening) {
  struct Case {
    const char* what;
    std::string contents;
    const char* message;
  };
  // Kept without its braces so that the duplicate case can join two copies of it inside one list.
  const std::string entry = R"("name":"x","type":"Sprite","entry":"x.png")";
  const std::vector<Case> cases = {
      {"not JSON", "{", "not a JSON object"},
      {"another format", R"({"format":2,"engineVersion":"brasswold-engine-1","assets":[]})",
       "format 1"},
      {"another engine", R"({"format":1,"engineVersion":"other","assets":[]})", "another engine"},
      {"no list", R"({"format":1,"engineVersion":"brasswold-engine-1"})", "lists no assets"},
      {"a missing entry",
       R"({"format":1,"engineVersion":"brasswold-engine-1","assets":[{"name":"x","type":"Sprite","entry":"gone.png"}]})",
       "missing entry gone.png"},
      {"one name twice",
       R"({"format":1,"engineVersion":"brasswold-engine-1","assets":[{)" + entry + "},{" + entry +
           "}]}",
       "two assets named x"},
      {"an asset without a type",
       R"({"format":1,"engineVersion":"brasswold-engine-1","assets":[{"name":"x","entry":"x.png"}]})",
       "without a name"},
  };
  for (const Case& c : cases) {
    ArchiveWriter writer;
    // The archives all hold x.png, so gone.png is the one entry name in the cases with nothing
    // behind it. The duplicate case thus fails on the name and not on a missing entry.
    writer.AddEntry("x.png", PngBytes(1, 1));
    const std::string path = Write(writer, &c.contents);
    // The second Failure in the message opens the file again, but only when the check has failed,
    // since the streamed part is not evaluated otherwise.
    EXPECT_NE(Failure([&] { AssetArchive::Open(path); }).find(c.message), std::string::npos)
        << c.what << ": " << Failure([&] { AssetArchive::Open(path); });
  }
  Files::WriteFlushed(dir_ + "/noise.zip", NoiseBytes(3000));
  EXPECT_NE(Failure([&] { AssetArchive::Open(dir_ + "/noise.zip"); }), "");
  EXPECT_NE(Failure([&] { AssetArchive::Open(dir_ + "/missing.zip"); }), "");

  ArchiveWriter crowded;
  // The bound is inclusive, so this adds kMaxAssets + 1 assets, 1025 with the limit of 1024 named
  // in the message: the smallest count that must be refused.
  for (size_t i = 0; i <= AssetArchive::kMaxAssets; ++i)
    crowded.AddAsset("a" + std::to_string(i), "Data", "a" + std::to_string(i), "x");
  EXPECT_NE(Failure([&] { AssetArchive::Open(Write(crowded)); }).find("more than 1024 assets"),
            std::string::npos);
}

TEST_F(ArchiveTest, AnImageClaimingHugeSidesIsRefusedFromItsHeader) {
  ArchiveWriter writer;
  // Decoding this would take 40 GB; the header alone refuses it.
  writer.AddAsset("huge", "Sprite", "huge.png", WithClaimedSize(PngBytes(1, 1), 100000, 100000));
  // This sprite and the next stand on either side of the limit: one pixel over is refused, exactly
  // kMaxImageSide loads.
  writer.AddAsset("wide", "Sprite", "wide.png", PngBytes(AssetArchive::kMaxImageSide + 1, 1));
  writer.AddAsset("edge", "Sprite", "edge.png", PngBytes(AssetArchive::kMaxImageSide, 1));
  writer.AddAsset("broken", "AudioClip", "broken.wav", "RIFF but not a sound");
  // Opening succeeds although three of the four assets cannot be loaded. Images and sounds are
  // judged when they are asked for, so one bad asset does not cost the others.
  auto archive = AssetArchive::Open(Write(writer));
  EXPECT_NE(Failure([&] { archive->LoadSprite(*archive->Find("huge")); }).find("100000 x 100000"),
            std::string::npos);
  EXPECT_NE(Failure([&] { archive->LoadSprite(*archive->Find("wide")); }), "");
  EXPECT_EQ(Failure([&] { archive->LoadSprite(*archive->Find("edge")); }), "");
  EXPECT_NE(Failure([&] { archive->LoadClip(*archive->Find("broken")); }).find("not a sound"),
            std::string::npos);
}

TEST_F(ArchiveTest, ADamagedEntryFailsItsChecksum) {
  const std::string noise = NoiseBytes(4000);
  ArchiveWriter writer;
  writer.AddAsset("blob", "Data", "blob.bin", noise);
  const std::string path = Write(writer);
  std::string zip = Files::ReadAll(path);
  // Noise does not compress: its bytes stand in the file as they are.
  const size_t at = zip.find(noise.substr(1000, 32));
  // Must stop the test when nothing is found: npos + 5 wraps round to 4, and the flip below would
  // then change the start of the archive and not the blob.
  ASSERT_NE(at, std::string::npos);
  // Flips one bit and keeps the length, so the sizes and offsets recorded in the archive still
  // hold and only the content differs.
  zip[at + 5] = static_cast<char>(zip[at + 5] ^ 0x40);
  Files::WriteFlushed(path, zip);
  // Opening still works, because the damage shows when the entry is read and not when the table of
  // contents is.
  auto archive = AssetArchive::Open(path);
  EXPECT_NE(Failure([&] { archive->ReadBytes(*archive->Find("blob")); }), "");
}

}  // namespace
}  // namespace engine::archive
