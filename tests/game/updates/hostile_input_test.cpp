// Downloaded bytes are outside input: a manifest, a presentation file or a content archive cut
// short or with bytes flipped is refused with one of the updater's own errors, never a crash,
// a hang or some other exception. Mutations are seeded, so a failure repeats.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/archive/asset_archive.h"
#include "engine/assets/data_asset.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "game/updates/release_manifest.h"
#include "game/updates/remote_content.h"
#include "game/updates/update_errors.h"
#include "tests/fakes/content_fixture.h"
#include "tests/fakes/fake_release_server.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::updates {
namespace {

namespace fs = std::filesystem;
using engine::platform::Files;
using testing::ReleaseArtifact;
using testing::ReleaseSpec;

const std::string kOrigin = "https://127.0.0.1:8443";
const ReleaseSource kSource{"beta", kOrigin, "", std::string(64, 'c')};

// Every prefix at a spread of lengths, then random byte flips, insertions and deletions.
std::vector<std::string> Variants(const std::string& valid, uint32_t seed) {
  std::vector<std::string> out;
  const size_t step = std::max<size_t>(1, valid.size() / 97);
  for (size_t n = 0; n < valid.size(); n += step) out.push_back(valid.substr(0, n));
  std::mt19937 random(seed);
  for (int i = 0; i < 300; ++i) {
    std::string bytes = valid;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0:
          bytes[at] = static_cast<char>(random());
          break;
        case 1:
          bytes.insert(at, 1, static_cast<char>(random()));
          break;
        default:
          bytes.erase(at, 1 + random() % 16);
          break;
      }
    }
    out.push_back(std::move(bytes));
  }
  for (int i = 0; i < 40; ++i) {
    std::string noise(random() % 512, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    out.push_back(std::move(noise));
  }
  return out;
}

// Runs `use` on each variant: it may succeed or fail with one of `Clear`'s errors only.
void ExpectOnlyClearErrors(const std::string& valid, uint32_t seed,
                           const std::function<void(const std::string&)>& use) {
  size_t refused = 0;
  for (const std::string& bytes : Variants(valid, seed)) {
    try {
      use(bytes);
    } catch (const InvalidDataError& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
      ++refused;
    } catch (const engine::assets::AssetError& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
      ++refused;
    } catch (const engine::archive::ArchiveError& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
      ++refused;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "an unclear error for " << bytes.size() << " bytes: " << e.what();
    }
  }
  // The empty prefix at least is always refused.
  EXPECT_GT(refused, 0u);
}

class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartFreshGame();
    dir_ = engine::platform::Paths::DataDirectory() + "/hostile-input-test";
    fs::remove_all(dir_);
    Files::CreateDirectories(dir_);
  }
  void TearDown() override {
    RemoteContent::Reset();
    engine::core::Runtime::Reset();
    fs::remove_all(dir_);
  }

  // Puts one artifact of these bytes into effect through its manifest, whose size and digest
  // match the bytes, so the artifact's own parser is what meets them.
  void Activate(const std::string& kind, const std::string& bytes) {
    RemoteContent::Reset();
    ReleaseSpec spec;
    spec.content = {ReleaseArtifact{"artifact", kind, bytes, ""}};
    Files::WriteFlushed(dir_ + "/artifact", bytes);
    RemoteContent::Initialize(ReleaseManifest::Parse(spec.Json(kOrigin), kSource), dir_);
  }

  std::string dir_;
};

TEST_F(HostileInput, ManifestsCutShortOrGarbledAreRefusedClearly) {
  ReleaseSpec spec;
  spec.content = {{"texts.json", "presentation", "{}", ""}};
  spec.latestNativeVersionCode = 6;
  spec.apk = testing::ReleasePackage{};
  const std::string valid = spec.Json(kOrigin);
  ASSERT_NO_THROW(ReleaseManifest::Parse(valid, kSource));
  ExpectOnlyClearErrors(valid, 1, [](const std::string& bytes) {
    const ReleaseManifest manifest = ReleaseManifest::Parse(bytes, kSource);
    // What a check does next with an accepted manifest must hold up as well.
    (void)manifest.Classify(5, "embedded");
    (void)manifest.ContentBytes();
  });
}

TEST_F(HostileInput, PresentationFilesCutShortOrGarbledAreRefusedClearly) {
  const std::string valid = testing::PresentationJson(
      {{"fr", "PLAY", "JOUER"}, {"es", "PLAY", "JUGAR"}, {"pt", "SETTINGS", "AJUSTES"}});
  ASSERT_NO_THROW(Activate("presentation", valid));
  ExpectOnlyClearErrors(valid, 2,
                        [this](const std::string& bytes) { Activate("presentation", bytes); });
}

TEST_F(HostileInput, ContentArchivesCutShortOrGarbledAreRefusedClearly) {
  const std::string valid =
      testing::PackedArchive(dir_ + "/pack", {{"Portrait_Bear", testing::PngBytes(4, 4)}},
                             {{"LobbyMusic", testing::WavBytes(200)}});
  ASSERT_NO_THROW(Activate("android-assets", valid));
  ExpectOnlyClearErrors(valid, 3,
                        [this](const std::string& bytes) { Activate("android-assets", bytes); });
  // The archive reader alone, loading every asset it lists.
  ExpectOnlyClearErrors(valid, 4, [this](const std::string& bytes) {
    Files::WriteFlushed(dir_ + "/direct.zip", bytes);
    auto archive = engine::archive::AssetArchive::Open(dir_ + "/direct.zip");
    for (const auto& asset : archive->assets()) {
      if (asset.type == engine::archive::AssetArchive::kSpriteType) {
        archive->LoadSprite(asset);
      } else if (asset.type == engine::archive::AssetArchive::kClipType) {
        archive->LoadClip(asset);
      } else {
        archive->ReadBytes(asset);
      }
    }
  });
}

}  // namespace
}  // namespace brasswold::updates
