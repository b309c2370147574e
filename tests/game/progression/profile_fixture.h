#pragma once
// A guest profile of its own per case: a preference file in a fresh directory, the game's real
// hero catalog and economy tables, and a season whose dates and rewards each case chooses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "game/characters/character_catalog.h"
#include "game/cloud/cloud_account_service.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/season_definition.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::testing {

namespace fs = std::filesystem;
using engine::platform::Preferences;

class ProfileTest : public ::testing::Test {
 public:
  static constexpr const char* kPrefix = "Brasswold.Progression.v1.";
  // A time inside the season of the fixture.
  static progression::UtcTime InSeason() {
    return progression::SeasonDefinition::ParseUtc("2026-06-01T12:00:00Z");
  }
  static std::string Key(const std::string& suffix) { return kPrefix + suffix; }

 protected:
  void SetUp() override {
    StartFreshGame();
    dir_ = fs::temp_directory_path() /
           ("bw-profile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Preferences::SetFilePath((dir_ / "preferences.json").string());
    season_ = std::make_shared<progression::SeasonDefinition>();
    season_->startDateUtc = "2026-01-01T00:00:00Z";
    season_->endDateUtc = "2027-01-01T00:00:00Z";
    engine::assets::Resources::Override(std::string(progression::SeasonDefinition::ResourceName),
                                        season_);
  }
  void TearDown() override {
    engine::core::Runtime::Reset();
    engine::assets::Resources::UnloadAll();
    characters::CharacterCatalog::ResetCache();
    Preferences::Unload();
    fs::remove_all(dir_);
  }

  static int Stored(const std::string& suffix, int def = -999) {
    return Preferences::GetInt(Key(suffix), def);
  }
  // The program stops and starts again on the same data directory.
  static void Restart() {
    Preferences::Unload();
    engine::core::Runtime::Reset();
  }
  // The file as a person opening it would see it.
  std::string FileText() const {
    std::ifstream in(dir_ / "preferences.json");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
  std::shared_ptr<progression::SeasonDefinition> season_;
};

}  // namespace brasswold::testing
