// Filling the registry from a content version: texts, sprites and clips in effect, and every
// broken file refused with its code and nothing left half loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/archive/archive_writer.h"
#include "engine/assets/data_asset.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/common/audio_clip.h"
#include "game/localization/game_localization.h"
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
using localization::GameLanguage;
using localization::GameLocalization;
using testing::PngBytes;
using testing::PresentationJson;
using testing::ReleaseArtifact;
using testing::ReleaseSpec;
using testing::WavBytes;

// Loads content versions into the registry and checks what the game then sees. Manifest writes the
// artifacts to the test directory and parses a manifest that describes them, and Initialize loads
// that version and turns a failure into its code. The files must be on disk under their ids before
// Initialize runs. The registry is shared static state, so the tests read the outcome from
// RemoteContent and from the localization, and not from a returned object. A version takes effect
// as a whole or, when one of its files is broken, not at all.
const std::string kOrigin = "https://127.0.0.1:8443";

std::string IndexJson(const std::vector<std::pair<std::string, std::string>>& bindings) {
  // Made an array from the start, so that no bindings gives an empty list and not null. The loader
  // accepts an empty list but refuses an index without one.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& [key, asset] : bindings) list.push_back({{"key", key}, {"asset", asset}});
  return nlohmann::ordered_json{{"bindings", list}}.dump();
}

// Each test starts a fresh game with an empty directory, and TearDown resets the runtime so that
// no loaded content reaches the next test.
class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartFreshGame();
    dir_ = engine::platform::Paths::DataDirectory() + "/activation-test";
    fs::remove_all(dir_);
    Files::CreateDirectories(dir_);
  }
  void TearDown() override {
    engine::core::Runtime::Reset();
    fs::remove_all(dir_);
  }

  // An archive with one sprite and one clip and the index given (the packer's when none).
  std::string Archive(std::vector<std::string> indexes = {}) {
    // The default index binds both assets. Each key is the type, a colon and the asset's own name,
    // the form the loader checks.
    if (indexes.empty())
      indexes = {IndexJson(
          {{"Sprite:Portrait_Bear", "Portrait_Bear"}, {"AudioClip:LobbyMusic", "LobbyMusic"}})};
    engine::archive::ArchiveWriter writer;
    writer.AddAsset("Portrait_Bear", "Sprite", "bear.png", PngBytes(2, 2));
    writer.AddAsset("LobbyMusic", "AudioClip", "lobby.wav", WavBytes(400));
    // Every index becomes an asset named index0, index1 and so on. A test can thus pack two of
    // them, which is refused, or bind one by name.
    for (size_t i = 0; i < indexes.size(); ++i)
      writer.AddAsset("index" + std::to_string(i), "RemoteAssetIndex",
                      "index" + std::to_string(i) + ".json", indexes[i]);
    // The writer works on a file, so the archive is read back as bytes. The scratch file stays in
    // the directory, but no manifest names it.
    writer.Write(dir_ + "/scratch.zip");
    return Files::ReadAll(dir_ + "/scratch.zip");
  }

  // Writes the artifacts into the directory and gives their manifest.
  ReleaseManifest Manifest(const std::vector<ReleaseArtifact>& artifacts,
                           const std::string& version = "content-9") {
    ReleaseSpec spec;
    spec.contentVersion = version;
    spec.catalogVersion = 4;
    spec.content = artifacts;
    // Each file is stored under its artifact id. Archives passed in are already built by now, so
    // their scratch file does not matter here.
    for (const ReleaseArtifact& a : artifacts) Files::WriteFlushed(dir_ + "/" + a.id, a.bytes);
    // Goes through the real parser, so the artifacts have to keep its rules too, such as ids that
    // differ within one manifest.
    return ReleaseManifest::Parse(spec.Json(kOrigin), ReleaseSource{"beta", kOrigin, "", ""});
  }
  // The kind decides how a file is loaded: presentation files are read as JSON texts, while
  // android-assets files are opened as archives.
  static ReleaseArtifact Texts(std::string id, std::string json) {
    return {std::move(id), "presentation", std::move(json), ""};
  }
  static ReleaseArtifact Assets(std::string id, std::string bytes) {
    return {std::move(id), "android-assets", std::move(bytes), ""};
  }

  // The code Initialize fails with ("" when it succeeds, "AssetError" for a text that is not
  // JSON).
  std::string Initialize(const ReleaseManifest& manifest) {
    try {
      RemoteContent::Initialize(manifest, dir_);
      return "";
    } catch (const InvalidDataError& e) {
      return e.Code();
    } catch (const engine::assets::AssetError&) {
      return "AssetError";
    }
  }

  std::string dir_;
};

TEST_F(Activation, AVersionBringsItsTextsSpritesAndClipsIntoEffect) {
  const ReleaseManifest manifest =
      Manifest({Texts("texts.json", PresentationJson({{"fr", "PLAY", "À L’ASSAUT"}})),
                Assets("art.bundle",
                       testing::PackedArchive(dir_ + "/pack", {{"Portrait_Bear", PngBytes(3, 3)}},
                                              {{"LobbyMusic", WavBytes(800)}}))});
  ASSERT_EQ(Initialize(manifest), "");
  EXPECT_EQ(RemoteContent::Version(), "content-9");
  EXPECT_EQ(RemoteContent::CatalogVersion(), 4);

  GameLocalization::UseForThisRun(GameLanguage::French);
  EXPECT_EQ(GameLocalization::T("PLAY"), "À L’ASSAUT");
  // The version has a French text only. Another language must keep its own wording and not borrow
  // the French one.
  GameLocalization::UseForThisRun(GameLanguage::Spanish);
  EXPECT_NE(GameLocalization::T("PLAY"), "À L’ASSAUT");

  // A 1 by 1 picture, so that the 3 by 3 replacement can be told apart by its size.
  auto builtInPortrait = engine::render::Sprite::Create(engine::render::Texture2D::Create(1, 1));
  // The name is what links the built-in sprite to its replacement, so it must match the one in the
  // archive.
  builtInPortrait->SetName("Portrait_Bear");
  auto portrait = RemoteContent::Resolve(builtInPortrait);
  ASSERT_NE(portrait, builtInPortrait);
  EXPECT_EQ(portrait->size(), engine::Vector2(3, 3));
  auto lobby = RemoteContent::Resolve(std::make_shared<common::AudioClip>("LobbyMusic"));
  // 800 frames is the length of the packed clip, which shows that its sound data was read and not
  // just its name.
  EXPECT_EQ(lobby->frames(), 800);
  // A clip of the portrait's name is not replaced by the portrait.
  auto clip = std::make_shared<common::AudioClip>("Portrait_Bear");
  EXPECT_EQ(RemoteContent::Resolve(clip), clip);

  // Built-in assets are never altered themselves: after a reset, Resolve hands back the very
  // object it was given.
  RemoteContent::Reset();
  EXPECT_EQ(RemoteContent::Resolve(builtInPortrait), builtInPortrait);
}

TEST_F(Activation, ContentForAnotherEngineIsRefusedBeforeAnythingChanges) {
  ASSERT_EQ(Initialize(Manifest({Texts("texts.json", PresentationJson({{"fr", "PLAY", "A"}}))})),
            "");
  ReleaseManifest other = Manifest({}, "content-10");
  // Changed after parsing, so the refusal comes from Initialize and not from Parse.
  other.zarnicVersion = "another-engine";
  EXPECT_EQ(Initialize(other), "BUNDLE_ZARNIC_VERSION");
  // The version loaded before stays in effect with its one text. The engine is checked before the
  // registry is touched, unlike a broken file, which leaves the game on "embedded".
  EXPECT_EQ(RemoteContent::Version(), "content-9");
  EXPECT_EQ(RemoteContent::TextCount(), 1u);
}

TEST_F(Activation, EmptyTextsBindingsAndArtifactListsAreAccepted) {
  ASSERT_EQ(Initialize(Manifest({Texts("texts.json", PresentationJson({})),
                                 Assets("art.bundle", Archive({IndexJson({})}))})),
            "");
  EXPECT_EQ(RemoteContent::Version(), "content-9");
  // A version without artifacts still takes effect under its own name.
  ASSERT_EQ(Initialize(Manifest({}, "content-11")), "");
  EXPECT_EQ(RemoteContent::Version(), "content-11");
  EXPECT_EQ(RemoteContent::CatalogVersion(), 4);
  // Both counts must be zero for the sum to be zero, so nothing of the version before is left.
  EXPECT_EQ(RemoteContent::TextCount() + RemoteContent::AssetCount(), 0u);

  std::vector<testing::TextOverride> many;
  // The keys run from KEY 0 to KEY 3999 and all differ, since a repeated key would fail with
  // PRESENTATION_TEXT and hide the limit.
  for (int i = 0; i < 4000; ++i) many.push_back({"it", "KEY " + std::to_string(i), "v"});
  EXPECT_EQ(Initialize(Manifest({Texts("texts.json", PresentationJson(many))})), "");
  // The 4001st text. 4000 were just accepted, and one more makes the file fail as a whole with the
  // schema code.
  many.push_back({"it", "ONE MORE", "v"});
  EXPECT_EQ(Initialize(Manifest({Texts("texts.json", PresentationJson(many))})),
            "PRESENTATION_SCHEMA");
}

TEST_F(Activation, EveryBrokenFileDropsTheWholeVersion) {
  struct Case {
    const char* what;
    // A function and not a ready list, because building an archive writes to the test directory,
    // which is emptied before each case.
    std::function<std::vector<ReleaseArtifact>()> files;
    const char* code;
  };
  const std::string good = PresentationJson({{"fr", "PLAY", "JOUER"}});
  const std::vector<Case> cases = {
      {"a text with markup",
       [&] {
         return std::vector{Texts("t", PresentationJson({{"fr", "PLAY", "<b>x</b>"}}))};
       },
       "PRESENTATION_TEXT"},
      {"the same text in two files",
       [&] {
         // Each file is fine alone. The clash shows only when the second is read, so language and
         // key must be unique across the whole version.
         return std::vector{Texts("t", good), Texts("u", good)};
       },
       "PRESENTATION_TEXT"},
      {"a language the game lacks",
       [&] {
         return std::vector{Texts("t", PresentationJson({{"de", "PLAY", "SPIELEN"}}))};
       },
       "PRESENTATION_TEXT"},
      {"a key past 512 units",
       [&] {
         // One past the limit of 512.
         return std::vector{Texts("t", PresentationJson({{"fr", std::string(513, 'K'), "v"}}))};
       },
       "PRESENTATION_TEXT"},
      {"a value left out",
       [&] {
         // The entry has a language and a key but no value, which is an error and not an empty
         // text.
         return std::vector{
             Texts("t", R"({"schemaVersion":1,"texts":[{"language":"fr","key":"PLAY"}]})")};
       },
       "PRESENTATION_TEXT"},
      {"a null text",
       [&] { return std::vector{Texts("t", R"({"schemaVersion":1,"texts":[null]})")}; },
       "PRESENTATION_TEXT"},
      {"schema 2", [&] { return std::vector{Texts("t", R"({"schemaVersion":2,"texts":[]})")}; },
       "PRESENTATION_SCHEMA"},
      {"no texts", [&] { return std::vector{Texts("t", R"({"schemaVersion":1})")}; },
       "PRESENTATION_SCHEMA"},
      {"not JSON", [&] { return std::vector{Texts("t", "{")}; }, "AssetError"},
      {"not an archive",
       [&] {
         // The good texts come first, so they may already have been read when the archive fails.
         // They must not stay behind.
         return std::vector{Texts("t", good), Assets("a", "plain bytes")};
       },
       "BUNDLE_LOAD"},
      {"two indexes",
       [&] {
         // Both indexes are empty and valid; it is their number that is refused.
         return std::vector{Assets("a", Archive({IndexJson({}), IndexJson({})}))};
       },
       "BUNDLE_INDEX"},
      {"no bindings", [&] { return std::vector{Assets("a", Archive({"{}"}))}; }, "BUNDLE_INDEX"},
      {"a sprite bound as a clip",
       [&] {
         // The asset exists, but it is a sprite and the key asks for a clip.
         return std::vector{
             Assets("a", Archive({IndexJson({{"AudioClip:Portrait_Bear", "Portrait_Bear"}})}))};
       },
       "BUNDLE_BINDING"},
      {"a key naming another asset",
       [&] {
         // The type is right, but the name in the key has to equal the name of the asset it points
         // to.
         return std::vector{
             Assets("a", Archive({IndexJson({{"Sprite:Portrait_Wolf", "Portrait_Bear"}})}))};
       },
       "BUNDLE_BINDING"},
      {"an asset the archive lacks",
       [&] {
         return std::vector{Assets("a", Archive({IndexJson({{"Sprite:Gone", "Gone"}})}))};
       },
       "BUNDLE_BINDING"},
      {"the index bound as an asset",
       [&] {
         // index0 is in the archive and the key matches it, so only its type rules it out.
         return std::vector{
             Assets("a", Archive({IndexJson({{"RemoteAssetIndex:index0", "index0"}})}))};
       },
       "BUNDLE_BINDING"},
      {"one key in two archives",
       [&] {
         // The two archives are alike and bind the same two keys. Keys must be unique over all
         // archives, and a later one does not replace an earlier one.
         return std::vector{Assets("a", Archive()), Assets("b", Archive())};
       },
       "BUNDLE_BINDING"},
  };
  for (const Case& c : cases) {
    // Emptied so that no case can find a file of the one before it.
    fs::remove_all(dir_);
    Files::CreateDirectories(dir_);
    EXPECT_EQ(Initialize(Manifest(c.files())), c.code) << c.what;
    // Whatever the broken file was, the game is back on its built-in content, with no texts or
    // assets counted.
    EXPECT_EQ(RemoteContent::Version(), "embedded") << c.what;
    EXPECT_EQ(RemoteContent::TextCount() + RemoteContent::AssetCount(), 0u) << c.what;
  }

  // A file that changed after it was verified is not used.
  const ReleaseManifest manifest = Manifest({Texts("t", good)});
  // The added space leaves the JSON valid with the same meaning, so only a check of the bytes
  // against the manifest can notice it.
  Files::WriteFlushed(dir_ + "/t", good + " ");
  EXPECT_EQ(Initialize(manifest), "CONTENT_HASH");
}

}  // namespace
}  // namespace brasswold::updates
