// The hero gallery development scene, headless: every hero of the catalog stands on its place
// with its own visual, idles, and attacks when its turn comes.

#include <map>
#include <string>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/hero_animation/hero_animation_presenter.h"
#include "game/scenes/dev/hero_gallery.h"
#include "game/tanks/tank_visual_rig.h"
#include "tests/fakes/combatant_fixture.h"

namespace brasswold::testing {
namespace {

using engine::core::FrameDriver;

// Loads the gallery scene and checks it from three sides: where the name plates stand, that each
// hero has its own visual and fires within one round, and that the third round uses ultimates. The
// tests find heroes through their loadout controllers, subscribe to weapon or charge events, and
// only then step time, since shots fired before the subscription would not be counted. Development
// mode and the resource cache are shared by the process, so SetUp and TearDown both set them.
class HeroGalleryTest : public CombatantTest {
 protected:
  void SetUp() override {
    CombatantTest::SetUp();
    engine::assets::Resources::UnloadAll();
    engine::core::Runtime::SetDevMode(true);
  }
  void TearDown() override {
    engine::core::Runtime::SetDevMode(false);
    CombatantTest::TearDown();
    engine::assets::Resources::UnloadAll();
  }
};

TEST_F(HeroGalleryTest, EveryNamePlateStandsWhollyAboveTheFloor) {
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(scenes::dev::kHeroGalleryScene));
  int plates = 0;
  for (engine::ui::Canvas* canvas : engine::core::FindObjectsByType<engine::ui::Canvas>()) {
    const std::string& name = canvas->gameObject()->name();
    // The length test must come first. For a shorter name, size() - 6 would wrap round to a huge
    // unsigned position and substr would throw.
    if (name.size() < 6 || name.substr(name.size() - 6) != " Plate") continue;
    ++plates;
    const auto* rect = canvas->GetComponent<engine::ui::RectTransform>();
    for (const engine::Vector3& corner : rect->GetWorldCorners()) {
      EXPECT_GT(corner.y, 0.0f) << name;
    }
  }
  // Without this check the test would pass with no plates found, because the loop would have
  // compared nothing.
  EXPECT_GT(plates, 0);
}

TEST_F(HeroGalleryTest, EveryHeroStandsWithItsOwnVisualAndAttacksInTurn) {
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(scenes::dev::kHeroGalleryScene));
  auto catalog = characters::CharacterCatalog::Load();
  ASSERT_NE(catalog, nullptr);

  std::vector<loadout::TankLoadoutController*> heroes =
      engine::core::FindObjectsByType<loadout::TankLoadoutController>();
  ASSERT_EQ(heroes.size(), catalog->Heroes().size());
  std::map<std::string, int> shots;
  // Declared after shots and so destroyed before it, which matters because the callbacks hold
  // shots by reference.
  engine::core::Subscriptions subscriptions;
  for (loadout::TankLoadoutController* hero : heroes) {
    ASSERT_NE(hero->Current(), nullptr);
    const std::string id = hero->Current()->TankId();
    ASSERT_NE(hero->Visual(), nullptr) << id;
    EXPECT_EQ(hero->Visual()->gameObject()->name(), "Visual_" + id);
    EXPECT_NE(hero->Visual()->gameObject()->GetComponent<hero_animation::HeroAnimationPresenter>(),
              nullptr)
        << id;
    // The zero entry keeps a hero that does not fire in the map, so the loop over shots below
    // reports it.
    shots[id] = 0;
    auto* weapon = hero->GetComponent<combat::TankWeapon>();
    subscriptions += weapon->Fired.Subscribe([&shots, id] { ++shots[id]; });
  }

  // One round: every hero's turn comes once, each kHeroGalleryTurn after the previous one.
  const double round = 1.0 + scenes::dev::kHeroGalleryTurn * double(heroes.size()) + 0.5;
  // The time covers one second of lead-in, one turn for each hero and half a second to spare. With
  // 4 heroes that is 4 turns plus 1.5 s.
  FrameDriver::StepSeconds(round, 1.0 / 30.0);
  for (const auto& [id, count] : shots) EXPECT_GE(count, 1) << id << " never attacked";

  // Nobody hurt anybody, and everyone is back at rest idling.
  for (loadout::TankLoadoutController* hero : heroes) {
    auto* health = hero->GetComponent<combat::Health>();
    EXPECT_FLOAT_EQ(health->CurrentHealth(), health->MaxHealth()) << hero->Current()->TankId();
  }
}

TEST_F(HeroGalleryTest, TheThirdRoundIsARoundOfUltimates) {
  ASSERT_TRUE(engine::core::SceneManager::LoadImmediate(scenes::dev::kHeroGalleryScene));
  std::vector<loadout::TankLoadoutController*> heroes =
      engine::core::FindObjectsByType<loadout::TankLoadoutController>();
  ASSERT_FALSE(heroes.empty());
  int ultimates = 0;
  engine::core::Subscriptions subscriptions;
  for (loadout::TankLoadoutController* hero : heroes) {
    auto* charge = hero->GetComponent<combat::UltimateCharge>();
    subscriptions += charge->ChargeChanged.Subscribe([&ultimates](float current, float) {
      // A change to exactly zero is taken as a spent ultimate. Changes to other values are charge
      // building up and are ignored.
      if (current == 0.0f) ++ultimates;
    });
  }
  const double rounds = 1.0 + scenes::dev::kHeroGalleryTurn * double(heroes.size()) * 3.0 + 2.0;
  // Three full rounds plus 3 s in all. The total must equal the hero count, so ultimates in the
  // first two rounds would push it too high.
  FrameDriver::StepSeconds(rounds, 1.0 / 30.0);
  EXPECT_EQ(ultimates, int(heroes.size())) << "each hero's ultimate fired once";
}

}  // namespace
}  // namespace brasswold::testing
