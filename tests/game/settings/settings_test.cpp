// The settings store: defaults and clamps on load, setters that clamp, store and announce,
// durability only through Save, quality tiers against the engine's levels, fullscreen on the
// window, start-up application, and an unreadable preference file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "engine/render/screen.h"
#include "game/common/runtime_platform.h"
#include "game/settings/game_settings.h"
#include "game/settings/quality_levels.h"

namespace brasswold::settings::testing {
namespace {

namespace fs = std::filesystem;
using common::RuntimePlatform;
using common::RuntimePlatformKind;
using engine::platform::Preferences;
using engine::render::Screen;
using settings::PlayerInputMode;

// Runs the settings against a real preference file in a temporary directory and checks loading,
// storing, announcing and applying. The settings load on the first read after a reset, so a test
// prepares the file or the engine state first and reads afterwards. Restart imitates a new process
// by dropping what the store and the settings hold in memory, which makes unsaved values
// disappear. Much of the state is static (runtime, quality levels, screen, platform), so Clean
// puts it back both before and after each test.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("bw-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run with the same process id and test name would otherwise
    // supply stored settings.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "preferences.json").string();
    Preferences::SetFilePath(file_);
    Clean();
  }
  void TearDown() override {
    Clean();
    Preferences::Unload();
    fs::remove_all(dir_);
  }
  static void Clean() {
    engine::core::Runtime::Reset();
    GameSettings::ResetForProgramStart();
    QualityLevels::ResetForTests();
    Screen::ResetForTests();
    // One test switches the platform to Android, and whether fullscreen reaches the screen depends
    // on this value.
    RuntimePlatform::SetForTests(RuntimePlatformKind::Desktop);
  }
  // A new process: the store reads the file again, the settings load again, and the window
  // starts windowed.
  static void Restart() {
    // Dropped without a save, so only what is in the file comes back. Unlike Clean, Restart leaves
    // the quality levels and the platform as the test set them.
    Preferences::Unload();
    Screen::ResetForTests();
    GameSettings::ResetForProgramStart();
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next read. Binary mode keeps the bytes exactly as given.
  void WriteFile(const std::string& text) const { std::ofstream(file_, std::ios::binary) << text; }
  // A preference file holding these entries (already in the store's JSON form).
  void WriteEntries(const std::string& entries) const {
    WriteFile("{\"version\":1,\"values\":{" + entries + "}}");
  }
  // Finds the files that the store moved aside, by the ".corrupt-" in their names.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        out.push_back(e.path());
    return out;
  }

  fs::path dir_;
  std::string file_;
};

// Quality and fullscreen are left out because their defaults come from the engine's state, not
// from constants. Tests check them on their own.
void ExpectDefaults() {
  EXPECT_EQ(GameSettings::Controls(), PlayerInputMode::Auto);
  EXPECT_FLOAT_EQ(GameSettings::MasterVolume(), 1.0f);
  EXPECT_FLOAT_EQ(GameSettings::MusicVolume(), 0.8f);
  EXPECT_FLOAT_EQ(GameSettings::SfxVolume(), 1.0f);
  EXPECT_FLOAT_EQ(GameSettings::AimSensitivity(), 1.0f);
}

TEST_F(SettingsTest, AFirstStartGivesTheDefaultsAndTheEngineState) {
  // The levels and the screen are set before the first getter, since that getter loads the
  // settings and takes these as the defaults.
  QualityLevels::Configure({"Low", "Medium", "High"}, 1);
  Screen::SetFullScreen(true);
  ExpectDefaults();
  EXPECT_EQ(GameSettings::QualityLevel(), 1);
  EXPECT_EQ(GameSettings::CurrentQualityName(), "Medium");
  EXPECT_TRUE(GameSettings::Fullscreen());
  // Loading alone writes nothing.
  EXPECT_FALSE(Preferences::HasKey(GameSettings::kControlsKey));
  EXPECT_FALSE(Preferences::HasKey(GameSettings::kQualityLevelKey));
}

TEST_F(SettingsTest, StoredValuesAreClampedWhenLoaded) {
  // Needs no Restart, because nothing has been read since SetUp. The second file below does need
  // one, as the first is by then in memory.
  WriteEntries(
      "\"Brasswold.Settings.Controls\":{\"int\":7},"
      "\"Brasswold.Settings.MasterVolume\":{\"float\":\"-0.2\"},"
      "\"Brasswold.Settings.MusicVolume\":{\"float\":\"1.7\"},"
      "\"Brasswold.Settings.SfxVolume\":{\"float\":\"nan\"},"
      "\"Brasswold.Settings.AimSensitivity\":{\"float\":\"0.2\"},"
      "\"Brasswold.Settings.QualityLevel\":{\"int\":99},"
      "\"Brasswold.Settings.Fullscreen\":{\"int\":-4}");
  // A stored 7 is clamped to the last mode, and the -3 below to the first. SetControls treats the
  // same 7 differently and falls back to Auto.
  EXPECT_EQ(GameSettings::Controls(), PlayerInputMode::Mobile);
  EXPECT_EQ(GameSettings::MasterVolume(), 0.0f);
  EXPECT_EQ(GameSettings::MusicVolume(), 1.0f);
  // Not a number: the default, not a NaN spreading into the audio.
  EXPECT_EQ(GameSettings::SfxVolume(), GameSettings::DefaultSfxVolume);
  // Sensitivity is kept within 0.5 to 1.5, so 0.2 rises to 0.5 here and 9 falls to 1.5 below.
  EXPECT_EQ(GameSettings::AimSensitivity(), 0.5f);
  // 99 is cut to the last index of the three levels. A negative index becomes 0.
  EXPECT_EQ(GameSettings::QualityLevel(), 2);
  EXPECT_TRUE(GameSettings::Fullscreen());  // any non-zero integer is on

  WriteEntries(
      "\"Brasswold.Settings.Controls\":{\"int\":-3},"
      "\"Brasswold.Settings.AimSensitivity\":{\"float\":\"9\"},"
      "\"Brasswold.Settings.QualityLevel\":{\"int\":-1},"
      "\"Brasswold.Settings.Fullscreen\":{\"int\":0}");
  Restart();
  EXPECT_EQ(GameSettings::Controls(), PlayerInputMode::Auto);
  EXPECT_EQ(GameSettings::AimSensitivity(), 1.5f);
  EXPECT_EQ(GameSettings::QualityLevel(), 0);
  EXPECT_FALSE(GameSettings::Fullscreen());
}

TEST_F(SettingsTest, EverySetterClampsStoresAndAnnouncesAlsoWithoutAChange) {
  int changes = 0;
  auto token = GameSettings::Changed().Subscribe([&] { ++changes; });
  // Each case makes one call and then checks the outcome, mostly in the store. The fallback of -1
  // given to the store differs from each expected value, so a missing key cannot pass for a stored
  // one.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<bool()> check;
  } cases[] = {
      {"controls", [] { GameSettings::SetControls(PlayerInputMode::PC); },
       [] { return Preferences::GetInt(GameSettings::kControlsKey, -1) == 1; }},
      {"undefined controls", [] { GameSettings::SetControls(static_cast<PlayerInputMode>(7)); },
       [] {
         // The value is replaced by Auto both in force and in the store, so the undefined number
         // is not written out.
         return GameSettings::Controls() == PlayerInputMode::Auto &&
                Preferences::GetInt(GameSettings::kControlsKey, -1) == 0;
       }},
      {"master", [] { GameSettings::SetMasterVolume(1.4f); },
       [] { return Preferences::GetFloat(GameSettings::kMasterVolumeKey, -1) == 1.0f; }},
      {"music", [] { GameSettings::SetMusicVolume(-2.0f); },
       [] { return GameSettings::MusicVolume() == 0.0f; }},
      {"effects", [] { GameSettings::SetSfxVolume(0.35f); },
       [] { return Preferences::GetFloat(GameSettings::kSfxVolumeKey, -1) == 0.35f; }},
      {"effects nan", [] { GameSettings::SetSfxVolume(std::nanf("")); },
       [] { return GameSettings::SfxVolume() == GameSettings::DefaultSfxVolume; }},
      {"sensitivity", [] { GameSettings::SetAimSensitivity(0.1f); },
       [] { return Preferences::GetFloat(GameSettings::kAimSensitivityKey, -1) == 0.5f; }},
      {"quality", [] { GameSettings::SetQuality(GameQualityTier::Low); },
       [] { return Preferences::GetInt(GameSettings::kQualityLevelKey, -1) == 0; }},
      {"fullscreen", [] { GameSettings::SetFullscreen(true); },
       [] { return Preferences::GetInt(GameSettings::kFullscreenKey, -1) == 1; }},
  };
  for (const Case& c : cases) {
    for (int round = 1; round <= 2; ++round) {  // the second call changes nothing
      const int before = changes;
      // Empties the store before each call. In the second round the value is already in force, so
      // finding the key again proves that the setter writes even without a change.
      Preferences::DeleteAll();
      c.set();
      // Exactly one announcement for each call, whether or not the value changed.
      EXPECT_EQ(changes, before + 1) << c.name << " round " << round;
      EXPECT_TRUE(c.check()) << c.name << " round " << round;
    }
  }
}

TEST_F(SettingsTest, ValuesSurviveARestartOnlyAfterSave) {
  auto setAll = [] {
    GameSettings::SetControls(PlayerInputMode::Mobile);
    GameSettings::SetMasterVolume(0.3f);
    GameSettings::SetMusicVolume(0.1f);
    GameSettings::SetSfxVolume(1.0f / 3.0f);
    GameSettings::SetAimSensitivity(1.23f);
    GameSettings::SetQuality(GameQualityTier::Medium);
    GameSettings::SetFullscreen(true);
  };
  setAll();
  EXPECT_EQ(GameSettings::Controls(), PlayerInputMode::Mobile);  // in force at once
  // Nothing was saved, so the restart must lose all of it, although the values were in force a
  // moment ago.
  Restart();
  ExpectDefaults();
  EXPECT_FALSE(GameSettings::Fullscreen());

  setAll();
  ASSERT_TRUE(GameSettings::Save());
  Restart();
  EXPECT_EQ(GameSettings::Controls(), PlayerInputMode::Mobile);
  // Compared exactly and not within a tolerance, so the stored text must carry enough digits to
  // give the same float back.
  EXPECT_EQ(GameSettings::MasterVolume(), 0.3f);
  EXPECT_EQ(GameSettings::MusicVolume(), 0.1f);
  // One third has no finite binary or decimal form, so a store that rounds its text too short
  // would show here.
  const float third = 1.0f / 3.0f;
  const float back = GameSettings::SfxVolume();
  EXPECT_EQ(std::memcmp(&back, &third, sizeof back), 0);  // bit for bit
  EXPECT_EQ(GameSettings::AimSensitivity(), 1.23f);
  EXPECT_EQ(GameSettings::QualityLevel(), 1);
  EXPECT_TRUE(GameSettings::Fullscreen());
}

TEST_F(SettingsTest, ControlsForThisRunAreInForceButNeverStored) {
  // Stores a different mode first, so that the restart has something to fall back to.
  GameSettings::SetControls(PlayerInputMode::PC);
  int changes = 0;
  auto token = GameSettings::Changed().Subscribe([&] { ++changes; });
  GameSettings::UseControlsForThisRun(PlayerInputMode::Mobile);
  EXPECT_EQ(GameSettings::Controls(), PlayerInputMode::Mobile);
  EXPECT_EQ(changes, 1);
  // Saving while the override is in force must write PC, the stored mode, and not the Mobile in
  // use.
  ASSERT_TRUE(GameSettings::Save());
  Restart();
  EXPECT_EQ(GameSettings::Controls(), PlayerInputMode::PC);
}

TEST_F(SettingsTest, ReloadReadsTheStoreAgainAndApplies) {
  GameSettings::SetAimSensitivity(1.4f);
  // Goes round the settings and straight into the store, so the loaded 1.4 and the stored 0.7 now
  // differ.
  Preferences::SetFloat(GameSettings::kAimSensitivityKey, 0.7f);
  Preferences::SetInt(GameSettings::kQualityLevelKey, 0);
  EXPECT_EQ(GameSettings::AimSensitivity(), 1.4f);  // the loaded value stands
  GameSettings::ReloadFromPreferences();
  EXPECT_EQ(GameSettings::AimSensitivity(), 0.7f);
  // Reloading also applies: the engine's level changes without a call to SetQuality.
  EXPECT_EQ(QualityLevels::Current(), 0);
}

TEST_F(SettingsTest, QualityTiersResolveByNameElseByPosition) {
  // A name match ignores case but needs the whole name, so "Very Low" is not taken for Low, which
  // gives 1. Without a match the position decides: six unknown names give 0, 3 and 5, the first,
  // the middle and the last. Names and positions can mix: with "Fast" and "High", High is found by
  // name, while Low and Medium fall to positions 0 and 1. An empty list gives 0 for each tier.
  struct Case {
    std::vector<std::string> names;
    int low, medium, high;
  } cases[] = {
      {{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}, 1, 2, 3},
      {{"a", "b", "c", "d", "e", "f"}, 0, 3, 5},
      {{"LOW", "mEdIuM", "high"}, 0, 1, 2},
      {{"Fast", "High"}, 0, 1, 1},
      {{}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    QualityLevels::Configure(c.names, 0);
    EXPECT_EQ(GameSettings::ResolveQualityIndex(GameQualityTier::Low), c.low) << c.names.size();
    EXPECT_EQ(GameSettings::ResolveQualityIndex(GameQualityTier::Medium), c.medium)
        << c.names.size();
    EXPECT_EQ(GameSettings::ResolveQualityIndex(GameQualityTier::High), c.high) << c.names.size();
  }
}

TEST_F(SettingsTest, TheActiveTierFollowsTheCurrentLevel) {
  // Levels outside the named tiers count towards the nearest end. Of the six usual names, level 4
  // lies above High at 3 and still shows High, and level 0 lies below Low at 1 and shows Low. When
  // tiers share a level, two can be active at once, as with the empty list.
  struct Case {
    std::vector<std::string> names;
    int level;
    bool low, medium, high;
  } cases[] = {
      {{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}, 4, false, false, true},
      {{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}, 0, true, false, false},
      {{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}, 2, false, true, false},
      {{"a", "b", "c", "d", "e", "f"}, 3, false, true, false},
      {{}, 0, true, false, true},
      // Medium and High on one level: High answers at every level.
      {{"Fast", "High"}, 0, true, false, true},
  };
  for (const Case& c : cases) {
    QualityLevels::Configure(c.names, 0);
    // The level goes in through the store and a reset, so the tiers are judged on a loaded
    // setting. The names must be configured first, because loading clamps the level to them.
    Preferences::SetInt(GameSettings::kQualityLevelKey, c.level);
    GameSettings::ResetForProgramStart();
    EXPECT_EQ(GameSettings::IsQualityTierActive(GameQualityTier::Low), c.low) << c.level;
    EXPECT_EQ(GameSettings::IsQualityTierActive(GameQualityTier::Medium), c.medium) << c.level;
    EXPECT_EQ(GameSettings::IsQualityTierActive(GameQualityTier::High), c.high) << c.level;
  }
  QualityLevels::Configure({}, 0);
  GameSettings::ResetForProgramStart();
  // With no levels there is no name to look up, so a fixed word stands in for it.
  EXPECT_EQ(GameSettings::CurrentQualityName(), "Unknown");
}

TEST_F(SettingsTest, QualityAndFullscreenReachTheWindow) {
  std::vector<std::pair<int, bool>> levels;
  // The handlers record what would reach the window, so the test can count the calls as well as
  // read the final state.
  QualityLevels::SetHandler([&](int level, bool expensive) {
    levels.push_back({level, expensive});
  });
  std::vector<bool> screens;
  Screen::SetFullScreenHandler([&](bool full) { screens.push_back(full); });

  GameSettings::SetQuality(GameQualityTier::Low);
  EXPECT_EQ(QualityLevels::Current(), 0);
  EXPECT_EQ(GameSettings::CurrentQualityName(), "Low");
  GameSettings::SetFullscreen(true);
  EXPECT_TRUE(Screen::fullScreen());
  // One entry only: setting fullscreen afterwards did not send the quality level again.
  EXPECT_EQ(levels, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_EQ(screens, (std::vector<bool>{true}));
  EXPECT_TRUE(GameSettings::SupportsFullscreen());

  // A phone stores and announces fullscreen but leaves the screen alone.
  RuntimePlatform::SetForTests(RuntimePlatformKind::Android);
  EXPECT_FALSE(GameSettings::SupportsFullscreen());
  int changes = 0;
  auto token = GameSettings::Changed().Subscribe([&] { ++changes; });
  GameSettings::SetFullscreen(false);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(GameSettings::Fullscreen());
  EXPECT_EQ(Preferences::GetInt(GameSettings::kFullscreenKey, -1), 0);
  // Still fullscreen from the desktop part above, and the handler was not called a second time.
  // The setting and the screen now differ, as they should on a phone.
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(screens.size(), 1u);
}

TEST_F(SettingsTest, StoredSettingsApplyBeforeTheFirstSceneAndAfterEveryLoad) {
  Preferences::SetInt(GameSettings::kQualityLevelKey, 0);
  Preferences::SetInt(GameSettings::kFullscreenKey, 1);
  // Saved to the file because Restart drops the memory, so the hooks can find the values only
  // there.
  ASSERT_TRUE(Preferences::Save());
  Restart();
  GameSettings::RegisterStartupHooks();
  engine::core::SceneManager::Register("Tests/Settings/Arena", [](engine::core::Scene&) {});
  // The stages run in the order of a program start: Reset clears, then BeforeFirstScene loads and
  // applies, before a scene exists.
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
  EXPECT_EQ(QualityLevels::Current(), 0);
  EXPECT_TRUE(Screen::fullScreen());

  // Something else changes the window; the next scene load puts the settings back, once
  // however often the hook ran.
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::BeforeFirstScene);
  Screen::SetFullScreen(false);
  // Moves the engine away from the stored level 0, so that the return to 0 below must come from
  // the scene load.
  QualityLevels::Set(2, false);
  int applied = 0;
  // Installed after the manual change, so only the scene load is counted. The earlier stage ran
  // twice, and a second subscription would make this 2.
  QualityLevels::SetHandler([&](int, bool) { ++applied; });
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate("Tests/Settings/Arena"));
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(QualityLevels::Current(), 0);
  EXPECT_TRUE(Screen::fullScreen());

  // After the reset stage scene loads no longer apply.
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
  // The stored setting is still fullscreen, so a screen that stays windowed shows that the load
  // applied nothing.
  Screen::SetFullScreen(false);
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate("Tests/Settings/Arena"));
  EXPECT_FALSE(Screen::fullScreen());
  // Takes the hooks out again, so that they do not stay registered for tests that run later in
  // this process.
  engine::core::StartupHooks::Unregister("GameSettings");
}

TEST_F(SettingsTest, AnUnreadablePreferenceFileIsMovedAsideAndDefaultsAreUsed) {
  // One body breaks off inside a key after a complete entry, and the other has no JSON at all.
  // Both must be treated alike.
  const std::string bodies[] = {
      "{\"version\":1,\"values\":{\"Brasswold.Settings.Controls\":{\"int\":1},\"Bras",  // cut
      "this is not JSON at all",
  };
  for (const std::string& body : bodies) {
    // Removes the file that the previous body left aside, so the count of one below belongs to
    // this body alone.
    for (const auto& p : AsideFiles()) fs::remove(p);
    WriteFile(body);
    Restart();
    // Must be in place before ExpectDefaults, whose first getter reads the file and so causes the
    // warning.
    engine::core::LogCapture log;
    ExpectDefaults();
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Warning, "could not be read")) << body;
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u) << body;
    std::ifstream in(aside[0], std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    // The file is moved and not rewritten, so its bytes must match what was written.
    EXPECT_EQ(kept.str(), body);  // nothing of the old file is lost

    // The next Save writes a good file that reads back.
    GameSettings::SetAimSensitivity(1.2f);
    // Saving works again at once after the bad file, without any repair step by the caller.
    ASSERT_TRUE(GameSettings::Save());
    Restart();
    EXPECT_EQ(GameSettings::AimSensitivity(), 1.2f);
    // The cut body held a complete entry for controls with the value 1, which would be PC. Auto
    // shows that no part of an unreadable file is used.
    EXPECT_EQ(GameSettings::Controls(), PlayerInputMode::Auto);
  }
}

// Volumes at or below zero share the floor of -80, because a logarithm would give no finite number
// there. Above that the value is 20 * log10(volume): 0.5 gives -6.0206, and full volume gives
// exactly 0, which leaves the sound unchanged.
TEST(VolumeDecibelsTest, SilenceIsMinusEightyAndHalfIsAboutMinusSix) {
  EXPECT_EQ(GameSettings::VolumeToDecibels(0.0f), -80.0f);
  EXPECT_EQ(GameSettings::VolumeToDecibels(-1.0f), -80.0f);
  EXPECT_NEAR(GameSettings::VolumeToDecibels(0.5f), -6.0206f, 1e-4f);
  EXPECT_EQ(GameSettings::VolumeToDecibels(1.0f), 0.0f);
}

}  // namespace
}  // namespace brasswold::settings::testing
