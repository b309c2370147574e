// The downloaded-content registry and the start-up gates, as every build without an updater
// sees them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "game/common/audio_clip.h"
#include "game/game.h"
#include "game/updates/remote_content.h"
#include "game/updates/update_bootstrap.h"

namespace {

using brasswold::common::AudioClip;
using brasswold::updates::ContentArchive;
using brasswold::updates::RemoteContent;
using brasswold::updates::UpdateBootstrap;

// Another named asset kind sharing names with clips.
struct Portrait {
  explicit Portrait(std::string n) : n_(std::move(n)) {}
  const std::string& name() const { return n_; }
  std::string n_;
};

// Counts Unload calls through a pointer, so the total can still be read once the registry has let
// go of the archive. The counter must outlive the last Unload; TearDown runs after the locals of a
// test body are gone.
struct CountingArchive : ContentArchive {
  explicit CountingArchive(int* unloads) : unloads_(unloads) {}
  void Unload() override { ++*unloads_; }
  int* unloads_;
};

class Content : public ::testing::Test {
 protected:
  // The registry is reached through static calls, so one test's texts and assets could show up in
  // the next. The game is registered after the reset, on an empty runtime.
  void SetUp() override {
    engine::core::Runtime::Reset();
    brasswold::RegisterGame();
  }
  void TearDown() override { engine::core::Runtime::Reset(); }
};

TEST_F(Content, NothingActivatedFallsBackEverywhere) {
  EXPECT_EQ(RemoteContent::Version(), "embedded");
  EXPECT_EQ(RemoteContent::CatalogVersion(), 1);
  // A marker value: a failed lookup must leave the caller's string as it was, not clear it.
  std::string value = "untouched";
  EXPECT_FALSE(RemoteContent::TryText("en", "PLAY", value));
  EXPECT_EQ(value, "untouched");
  auto clip = std::make_shared<AudioClip>("Hit");
  EXPECT_EQ(RemoteContent::Resolve(clip), clip);
  // An empty pointer resolves to an empty pointer, so callers may pass an asset that was never
  // set.
  EXPECT_EQ(RemoteContent::Resolve(std::shared_ptr<AudioClip>()), nullptr);
}

TEST_F(Content, OverridesAreFoundByTypeAndName) {
  // Both clips are called "Hit", but they are two objects. Comparing the pointers tells which one
  // Resolve chose, which comparing names could not.
  auto builtIn = std::make_shared<AudioClip>("Hit");
  auto downloaded = std::make_shared<AudioClip>("Hit");
  RemoteContent::RegisterAsset("Hit", downloaded);
  RemoteContent::RegisterAsset("Shot", std::make_shared<Portrait>("Shot"));
  EXPECT_EQ(RemoteContent::Resolve(builtIn), downloaded);
  // A portrait registered under a clip's name does not replace the clip.
  auto shot = std::make_shared<AudioClip>("Shot");
  EXPECT_EQ(RemoteContent::Resolve(shot), shot);
  // The type's name comes without its namespaces.
  EXPECT_EQ(RemoteContent::TypeNameOf<AudioClip>(), "AudioClip");
}

TEST_F(Content, TextsAreKeyedByLanguageAndExactKey) {
  RemoteContent::SetText("fr", "PLAY", "JOUER");
  std::string value;
  EXPECT_TRUE(RemoteContent::TryText("fr", "PLAY", value));
  EXPECT_EQ(value, "JOUER");
  // Keys are compared by case, so "Play" misses "PLAY", and a language without the text does not
  // borrow the French one below.
  EXPECT_FALSE(RemoteContent::TryText("fr", "Play", value));
  EXPECT_FALSE(RemoteContent::TryText("es", "PLAY", value));
  // The separator cannot be forged by the key.
  EXPECT_FALSE(RemoteContent::TryText("", "fr\nPLAY", value));
}

// Callers fill a downloaded text as they fill its key: one that could not be filled the same
// way is refused, and an earlier good text for the key stays.
TEST_F(Content, TextsWithPlaceholdersTheirKeyLacksAreRefused) {
  EXPECT_TRUE(RemoteContent::SetText("fr", "TARGET {0}", "OBJECTIF : {0}"));
  // The key offers only argument 0, so a text asking for {3} would have nothing to fill it with.
  EXPECT_FALSE(RemoteContent::SetText("fr", "TARGET {0}", "OBJECTIF {3}"));
  // An opening brace without its closing one is refused, even though the index itself is one the
  // key has.
  EXPECT_FALSE(RemoteContent::SetText("fr", "TARGET {0}", "OBJECTIF {0"));
  // A key without placeholders accepts none in its text.
  EXPECT_FALSE(RemoteContent::SetText("es", "PLAY", "JUGAR {0}"));
  std::string value;
  EXPECT_TRUE(RemoteContent::TryText("fr", "TARGET {0}", value));
  EXPECT_EQ(value, "OBJECTIF : {0}");
  // The refused Spanish text left no entry behind.
  EXPECT_FALSE(RemoteContent::TryText("es", "PLAY", value));
}

TEST_F(Content, ResetDropsEverythingAndUnloadsTheArchives) {
  int unloads = 0;
  RemoteContent::SetIdentity("c-42", 7);
  RemoteContent::SetText("en", "PLAY", "GO");
  RemoteContent::RegisterAsset("Hit", std::make_shared<AudioClip>("Hit"));
  RemoteContent::AddArchive(std::make_shared<CountingArchive>(&unloads));
  RemoteContent::AddArchive(std::make_shared<CountingArchive>(&unloads));
  EXPECT_EQ(RemoteContent::Version(), "c-42");
  RemoteContent::Reset();
  EXPECT_EQ(unloads, 2);
  EXPECT_EQ(RemoteContent::Version(), "embedded");
  EXPECT_EQ(RemoteContent::CatalogVersion(), 1);
  EXPECT_EQ(RemoteContent::TextCount(), 0u);
  EXPECT_EQ(RemoteContent::AssetCount(), 0u);
  // The first Reset dropped both archives, so a second one finds none to unload and the count
  // stays at 2.
  RemoteContent::Reset();
  EXPECT_EQ(unloads, 2);  // each archive once
}

TEST_F(Content, GatesStandOpenWithoutAnUpdater) {
  EXPECT_TRUE(UpdateBootstrap::Ready());
  EXPECT_TRUE(UpdateBootstrap::OnlineAllowed());
  EXPECT_EQ(UpdateBootstrap::Current(), nullptr);
  EXPECT_EQ(UpdateBootstrap::NativeCode(), 0);
  EXPECT_FALSE(UpdateBootstrap::AndroidApiOrigin().has_value());
  // Reporting the lobby must be harmless with no updater present: Current() is null here, and the
  // gate stays open.
  UpdateBootstrap::LobbyReady();
  EXPECT_TRUE(UpdateBootstrap::Ready());
}

TEST_F(Content, ProgramStartResetsTheGatesAndTheContent) {
  RemoteContent::SetIdentity("c-1", 3);
  RemoteContent::SetText("en", "PLAY", "GO");
  const auto names = engine::core::StartupHooks::Names(engine::core::StartupHooks::Stage::Reset);
  // The hook is looked up by name first, so a missing registration fails here and not only through
  // its effects below.
  EXPECT_NE(std::find(names.begin(), names.end(), "UpdateBootstrap"), names.end());
  // Running the stage by hand stands for a program start. No direct RemoteContent::Reset call is
  // made, so the cleared identity and text must come from the hooks.
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
  EXPECT_EQ(RemoteContent::Version(), "embedded");
  EXPECT_EQ(RemoteContent::TextCount(), 0u);
  EXPECT_TRUE(UpdateBootstrap::Ready());
  EXPECT_TRUE(UpdateBootstrap::OnlineAllowed());
}

}  // namespace
