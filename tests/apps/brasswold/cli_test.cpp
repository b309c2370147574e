/*
 * Checks how the argument list becomes run options or an error text, and that the help agrees with
 * the registered scenes. The parsing tests hand over plain argument lists and look at one result:
 * an empty error means the options hold the values, anything else is the reason for the refusal.
 * Options that were not given stay empty instead of taking a default here. The scene test works on
 * shared registration state, so it registers everything before it compares names, help text and
 * scene paths in both directions.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/brasswold/app.h"
#include "apps/brasswold/cli.h"
#include "engine/core/scene.h"

namespace brasswold::app {
namespace {

// Mixes the two ways of giving a value, as the next argument and after an equals sign. The check
// for an empty error is an assertion because reading an option that was not set would be
// undefined.
TEST(CommandLineTest, ReadsEveryOption) {
  auto r =
      ParseCommandLine({"--headless", "--frames", "60", "--seconds=2.5", "--data-dir", "/tmp/x",
                        "--dev", "--scene", "engine-demo", "--screenshot", "out.png"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.dev);
  EXPECT_EQ(*r.options.frames, 60);
  EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
  EXPECT_EQ(*r.options.dataDir, "/tmp/x");
  EXPECT_EQ(*r.options.scene, "engine-demo");
  EXPECT_EQ(*r.options.screenshot, "out.png");
}

TEST(CommandLineTest, ReadsTheMatchToStartByAnyWrittenFormOfTheMode) {
  // Case, hyphens and underscores in the written mode do not matter: "Solo_FFA" and "solo-ffa"
  // both end as "SoloFFA", so later code has one spelling to compare with.
  const std::pair<const char*, const char*> modes[] = {{"annihilation", "Annihilation"},
                                                       {"reactor-rush", "ReactorRush"},
                                                       {"Solo_FFA", "SoloFFA"},
                                                       {"BATTLEROYALE", "BattleRoyale"}};
  for (const auto& [written, name] : modes) {
    auto r = ParseCommandLine({"--mode", written, "--hero=scout"});
    ASSERT_EQ(r.error, "") << written;
    EXPECT_EQ(*r.options.mode, name);
    EXPECT_EQ(*r.options.hero, "scout");
  }
  auto r = ParseCommandLine({"--mode=solo-ffa"});
  ASSERT_EQ(r.error, "");
  // A mode alone is enough; the unset hero and map stay distinguishable from ones that were given.
  EXPECT_FALSE(r.options.hero.has_value());
  EXPECT_FALSE(r.options.map.has_value());
  r = ParseCommandLine({"--mode", "battle-royale", "--map", "driftwood-docks"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(*r.options.map, "driftwood-docks");
}

TEST(CommandLineTest, ReadsTheLanguageOfTheRunByItsCode) {
  // Region suffixes and capitals are accepted, but the code is kept as typed: "FR" stays "FR",
  // unlike a mode, which is rewritten to its one name.
  for (const char* code : {"en", "fr", "es", "pt", "it", "pt_BR", "FR"}) {
    auto r = ParseCommandLine({"--language", code});
    ASSERT_EQ(r.error, "") << code;
    EXPECT_EQ(*r.options.language, code);
  }
  EXPECT_NE(UsageText().find("--language CODE"), std::string::npos);
}

TEST(CommandLineTest, ReadsTheControlsOfTheRun) {
  for (const char* mode : {"auto", "pc", "mobile"}) {
    auto r = ParseCommandLine({"--controls", mode});
    ASSERT_EQ(r.error, "") << mode;
    EXPECT_EQ(*r.options.controls, mode);
  }
  EXPECT_NE(UsageText().find("--controls MODE"), std::string::npos);
}

TEST(CommandLineTest, RejectsBadLinesWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  // Each fragment is the part of the message that tells the user what to change. The list
  // separates a missing value from an empty one, and covers options that are valid alone but need,
  // or exclude, another. "nan" is listed because common number parsers accept it.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames", "-1"}, "whole number"},
      {{"--seconds", "nan"}, "number"},
      {{"--data-dir="}, "needs a directory"},
      {{"--headless=yes"}, "takes no value"},
      {{"stray"}, "unknown option"},
      {{"--mode", "deathmatch"}, "--mode needs annihilation"},
      {{"--hero", "scout"}, "--hero needs --mode"},
      {{"--mode", "annihilation", "--hero="}, "needs a hero id"},
      {{"--mode", "annihilation", "--scene", "ui-demo"}, "cannot be used together"},
      {{"--language", "de"}, "--language needs en, fr, es, pt or it, got \"de\""},
      {{"--language"}, "--language needs a value"},
      {{"--controls", "touch"}, "--controls needs auto, pc or mobile, got \"touch\""},
      {{"--map", "quarry"}, "--map needs --mode solo-ffa or battle-royale"},
      {{"--mode", "annihilation", "--map", "quarry"},
       "--map needs --mode solo-ffa or battle-royale"},
      {{"--mode", "solo-ffa", "--map="}, "--map needs a map id"},
  };
  for (const auto& c : cases) {
    auto r = ParseCommandLine(c.args);
    // A line that was wrongly accepted fails here too, since its error is empty and contains no
    // fragment.
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << " gave: " << r.error;
  }
}

TEST(CommandLineTest, HelpNamesEveryDevelopmentSceneByTheNameThatStartsIt) {
  // Scenes are known to the scene manager only once registered, so this has to come before the
  // lookups below.
  RegisterEverything();
  std::vector<std::string> listed;
  for (const std::string& name : DevSceneNames()) {
    EXPECT_NE(UsageText().find(name), std::string::npos) << name;
    EXPECT_TRUE(engine::core::SceneManager::IsRegistered(DevScenePath(name))) << name;
    listed.push_back(DevScenePath(name));
  }
  // The reverse direction: a development scene that is registered but left out of the name list
  // would otherwise go unnoticed. Paths outside "Dev/" are not expected in the help.
  for (const std::string& path : engine::core::SceneManager::RegisteredPaths()) {
    if (path.rfind("Dev/", 0) != 0) continue;
    EXPECT_NE(std::find(listed.begin(), listed.end(), path), listed.end())
        << path << " is missing from --help";
  }
  // The words of a short name are capitalised and joined under "Dev/", while a full scene path
  // passes through unchanged.
  EXPECT_EQ(DevScenePath("hero-attack-range"), "Dev/HeroAttackRange");
  EXPECT_EQ(DevScenePath("Assets/Other/Scene"), "Assets/Other/Scene");
}

}  // namespace
}  // namespace brasswold::app
