// The development range runs headless: every lane's hero attacks, and what the walls, crates
// and penetration protect stays unharmed.
#include <map>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/game.h"
#include "game/scenes/dev/hero_attack_range.h"
#include "tests/fakes/hero_attack_fixture.h"

namespace brasswold::combat::testing {
namespace {

// Loads the registered range scene, attaches a damage log to named targets, runs ten simulated
// seconds and then checks which logs filled and which stayed empty. SetUp loads the scene before
// each test body, so a test can look objects up by name at once. Watch has to run before time is
// stepped, because Hits reads only the logs stored in hits_. The second test needs no logs: it
// reads the totals out of the text that the scene shows.
class RangeSceneTest : public HeroAttackTest {
 protected:
  void SetUp() override {
    HeroAttackTest::SetUp();
    brasswold::RegisterGame();
    engine::core::SceneManager::LoadImmediate(std::string(scenes::dev::kHeroAttackRangeScene));
  }
  // Counts every hit on each named object from now on.
  void Watch(std::initializer_list<const char*> names) {
    // A missing name ends Watch at the assertion but not the test that called it. Names after it
    // then have no entry, and Hits throws from at() for them.
    for (const char* name : names) {
      GameObject* g = engine::core::FindObjectByName(name);
      ASSERT_NE(g, nullptr) << name;
      hits_[name] = &Log(HealthOf(g));
    }
  }
  size_t Hits(const std::string& name) { return hits_.at(name)->hits.size(); }
  std::map<std::string, DamageLog*> hits_;
};

TEST_F(RangeSceneTest, EveryLaneAttacksAndCoverHolds) {
  for (std::string_view hero : scenes::dev::kHeroAttackRangeHeroes) {
    ASSERT_NE(engine::core::FindObjectByName(hero), nullptr) << hero;
  }
  Watch({"Piercer First",        "Piercer Second",   "Piercer Third",       "Bomber Struck",
         "Bomber Splashed",      "Bomber Far",       "Lobber Target 0",     "Lobber Target 1",
         "Lobber Target 2",      "Tracer First",     "Tracer Linked",       "Tracer Second",
         "Tracer Behind Wall",   "Tracer Screened",  "Sprayer Inside",      "Sprayer Outside",
         "Sprayer Behind Crate", "Brawler Sparring", "Brawler By The Wall", "Medic Walker",
         "Medic Smoked",         "Captain Target",   "Gunner Target"});
  // One run serves both lists below, so the zero counts cover the same ten seconds in which the
  // other targets were hit.
  engine::core::FrameDriver::StepSeconds(10.0, kFrame);

  for (const char* hit :
       {"Piercer First", "Piercer Second", "Bomber Struck", "Bomber Splashed", "Lobber Target 0",
        "Lobber Target 1", "Lobber Target 2", "Tracer First", "Tracer Linked", "Tracer Second",
        "Sprayer Inside", "Brawler Sparring", "Brawler By The Wall", "Medic Walker",
        "Captain Target", "Gunner Target"}) {
    EXPECT_GT(Hits(hit), 0u) << hit;
  }
  // These 7 names and the 16 above make up the 23 watched ones. The check is for exactly zero, so
  // a single stray hit fails it.
  for (const char* safe : {"Piercer Third", "Bomber Far", "Tracer Behind Wall", "Tracer Screened",
                           "Sprayer Outside", "Sprayer Behind Crate", "Medic Smoked"}) {
    EXPECT_EQ(Hits(safe), 0u) << safe;
  }
  // The smoke slows without hurting.
  auto* smoked = engine::core::FindObjectByName("Medic Smoked");
  EXPECT_NE(smoked->GetComponent<CharacterCombatEffects>(), nullptr);
}

TEST_F(RangeSceneTest, EveryLaneIsNamedAndItsFiguresShowOnScreen) {
  for (std::string_view hero : scenes::dev::kHeroAttackRangeHeroes) {
    EXPECT_NE(engine::core::FindObjectByName(std::string(hero) + " Plate"), nullptr) << hero;
  }
  engine::core::FrameDriver::StepSeconds(10.0, kFrame);
  // Both columns are joined, so the search below need not know which column holds a hero's line.
  std::string shown;
  for (const char* column : {"Figures 1", "Figures 2"}) {
    GameObject* g = engine::core::FindObjectByName(column);
    ASSERT_NE(g, nullptr) << column;
    shown += g->GetComponent<engine::ui::Text>()->text() + "\n";
  }
  // Every lane's hero hits its targets, and the Medic's ally shows its health.
  for (std::string_view hero : scenes::dev::kHeroAttackRangeHeroes) {
    const std::string line = std::string(hero) + ": hits ";
    const size_t at = shown.find(line);
    ASSERT_NE(at, std::string::npos) << hero << " in\n" << shown;
    // stoi reads the digits after "hits " and stops at the first other character, so text may
    // follow the number on the same line.
    EXPECT_GT(std::stoi(shown.substr(at + line.size())), 0) << hero;
  }
  EXPECT_NE(shown.find("ally HP "), std::string::npos) << shown;
}

}  // namespace
}  // namespace brasswold::combat::testing
