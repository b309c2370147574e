// What the attacks show: flashes at the emission sockets, the lasting visual of a self effect
// and its finish, and the effects a reset or a cancel ends. Played through the combatant's
// effect pools with the built-in templates.
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "engine/math/vector_math.h"
#include "engine/platform/preferences.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/characters/ability_definition.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/characters/weapon_definition.h"
#include "game/game.h"
#include "game/hero_animation/hero_animation_presenter.h"
#include "game/hero_attacks/character_attack_area.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/tanks/tank_visual_rig.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/effect_library.h"
#include "game/vfx/pooled_combat_vfx.h"
#include "tests/fakes/hero_attack_fixture.h"

namespace brasswold::combat::testing {
namespace {

using vfx::CombatVfxPool;
using vfx::PooledCombatVfx;

class PresentationTest : public HeroAttackTest {
 protected:
  static CombatVfxPool* GiveEffects(GameObject* hero) {
    engine::core::ConstructionScope scope;
    auto* pool = hero->AddComponent<CombatVfxPool>();
    vfx::UseDefaultTemplates(*pool);
    return pool;
  }
  // A profile whose lasting and finishing effects are distinct templates.
  static std::shared_ptr<characters::UltimateVfxProfile> Profile() {
    vfx::RegisterEffectLibrary();
    auto profile = std::make_shared<characters::UltimateVfxProfile>();
    profile->active = engine::core::Templates::Find(vfx::effect_paths::kGlow);
    profile->finish = engine::core::Templates::Find(vfx::effect_paths::kBurst);
    profile->activation = engine::core::Templates::Find(vfx::effect_paths::kProjectileGlow);
    return profile;
  }
  // Playing effect instances made from a template (by name) and standing at a point.
  static int PlayingAt(const std::string& name, Vector3 point) {
    int n = 0;
    for (PooledCombatVfx* e : engine::core::FindObjectsByType<PooledCombatVfx>()) {
      if (e->IsPlaying() && e->gameObject()->name() == name &&
          engine::math::Distance(e->transform().position(), point) < 1e-3f) {
        ++n;
      }
    }
    return n;
  }
  static int Playing(const std::string& name) {
    int n = 0;
    for (PooledCombatVfx* e : engine::core::FindObjectsByType<PooledCombatVfx>()) {
      if (e->IsPlaying() && e->gameObject()->name() == name) ++n;
    }
    return n;
  }
  static void RunTo(double seconds) {
    while (engine::core::Time::time() < seconds - 1e-9) engine::core::FrameDriver::Step(0.05);
  }
  // A hero visual whose presenter lists emission sockets at the given local positions.
  static std::shared_ptr<engine::core::ObjectTemplate> Rig(std::vector<Vector3> sockets) {
    return std::make_shared<engine::core::ObjectTemplate>(
        "Tests/SocketRig", [sockets](GameObject* parent) {
          GameObject* root = GameObject::Create("SocketRig", parent);
          GameObject* turret = GameObject::Create("Turret", root);
          turret->transform().SetLocalPosition({0, 0.9f, 0});
          GameObject* muzzle = GameObject::Create("Muzzle", turret);
          muzzle->transform().SetLocalPosition({0, 0, 0.6f});
          root->AddComponent<tanks::TankVisualRig>(turret, muzzle);
          hero_animation::HeroAnimationPresenter::SocketList list;
          for (size_t i = 0; i < sockets.size(); ++i) {
            GameObject* socket = GameObject::Create("Socket " + std::to_string(i), root);
            socket->transform().SetLocalPosition(sockets[i]);
            list.emplace_back(socket);
          }
          root->AddComponent<hero_animation::HeroAnimationPresenter>()->Configure(nullptr, list);
          return root;
        });
  }
  // A hero loadout (hero id = loadout id) whose weapon runs the pattern.
  static std::shared_ptr<characters::TankLoadoutDefinition> Loadout(
      const std::string& id, const characters::AttackPattern& pattern,
      std::shared_ptr<engine::core::ObjectTemplate> rig) {
    auto hero = std::make_shared<characters::HeroDefinition>();
    auto loadout = std::make_shared<characters::TankLoadoutDefinition>();
    // The hero does not point back at its loadout: a pair of shared owners would never be freed.
    hero->Configure(id, id, characters::HeroRarity::Rare, nullptr);
    auto body = std::make_shared<characters::TankDefinition>();
    auto weapon = std::make_shared<characters::WeaponDefinition>();
    weapon->ConfigurePattern(pattern);
    loadout->Configure(id, hero, body, weapon, nullptr, nullptr, std::move(rig));
    loadout->ConfigureBody({0, 0.9f, 0}, {0.84f, 1.8f, 0.84f}, 2.0f, 0.0f, 0.05f);
    return loadout;
  }
  static void Equip(GameObject* hero, const std::shared_ptr<characters::TankLoadoutDefinition>& l) {
    hero->AddComponent<loadout::TankLoadoutController>()->Apply(l);
  }
};

TEST_F(PresentationTest, EmissionsFlashAtTheSocketsInTurnAndBeforeWalls) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GiveEffects(hero);
  // Two sockets, the second one low and behind a thin wall.
  const Vector3 sockets[] = {{-0.3f, 1.2f, 0.4f}, {0.3f, 0.5f, 0.6f}};
  characters::AttackPattern p = Pattern(characters::AttackDelivery::Hitscan);
  p.count = 3;  // all at once, all straight ahead (no spread)
  Equip(hero, Loadout("gunner", p, Rig({sockets[0], sockets[1]})));
  Wall("Thin", {0.3f, 0.9f, 0.5f}, {0.2f, 2, 0.02f});  // near face at z = 0.49
  ASSERT_EQ(ExecutorOf(hero)->EmissionSocket(2), sockets[0]);
  ASSERT_TRUE(hero->GetComponent<TankWeapon>()->TryFire());
  const std::string muzzle = "MuzzleFlash";
  // Socket 0 is clear: the flash is drawn at the socket itself, its height included.
  EXPECT_EQ(PlayingAt(muzzle, sockets[0]), 2);
  // Socket 1 is walled off: 0.02 m before the wall, at the attack origin's height.
  const Vector3 origin = ExecutorOf(hero)->Origin();
  const Vector3 toSocket = engine::math::Normalized(Vector3(0.3f, 0, 0.6f));
  EXPECT_EQ(PlayingAt(muzzle, origin + toSocket * (0.49f / toSocket.z - 0.02f)), 1);
}

TEST_F(PresentationTest, ASelfEffectShowsForItsDurationThenFinishes) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  CombatVfxPool* pool = GiveEffects(hero);
  auto profile = Profile();
  CharacterCombatEffects* effects = ExecutorOf(hero)->Effects();
  RunTo(0.1);
  effects->Present(profile, 1.0f);
  // Held by handle: once its pool is retired the instance is destroyed.
  engine::core::Ref<PooledCombatVfx> visual(effects->ActivePresentation());
  ASSERT_TRUE(visual);
  EXPECT_EQ(visual->gameObject()->name(), profile->active->name());
  // It follows the hero.
  hero->transform().SetPosition({2, 0, 0});
  engine::core::FrameDriver::Step(0.05);
  EXPECT_NEAR(visual->transform().position().x, 2.0f, 1e-4f);
  EXPECT_EQ(Playing(profile->finish->name()), 0);
  RunTo(1.2);
  EXPECT_TRUE(!visual || !visual->IsPlaying());
  EXPECT_EQ(Playing(profile->finish->name()), 1);
  EXPECT_GE(pool->PeakProfileEffects(), 1);
}

TEST_F(PresentationTest, AConsumedEmpowerEndsItsVisualWithoutTheFinish) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  GiveEffects(hero);
  auto profile = Profile();
  hero->GetComponent<TankWeapon>()->definition = std::make_shared<characters::WeaponDefinition>();
  CharacterCombatEffects* effects = ExecutorOf(hero)->Effects();
  RunTo(0.1);
  effects->Empower(20, 3);
  effects->Present(profile, 3);
  engine::core::Ref<PooledCombatVfx> visual(effects->ActivePresentation());
  ASSERT_TRUE(visual);
  ASSERT_TRUE(ExecutorOf(hero)->TryExecute(Pattern(characters::AttackDelivery::Cone), false));
  EXPECT_TRUE(!visual || !visual->IsPlaying());
  EXPECT_EQ(effects->ActivePresentation(), nullptr);
  RunTo(3.5);
  EXPECT_EQ(Playing(profile->finish->name()), 0);
}

TEST_F(PresentationTest, AResetEndsEffectsAreasAndTheCastWithoutFinishing) {
  GameObject* hero = Hero("Hero", {0, 0, 0});
  CombatVfxPool* pool = GiveEffects(hero);
  auto profile = Profile();
  // The ultimate of the ability controller brings the profile.
  engine::assets::Resources::SetRoot(::testing::TempDir());
  brasswold::RegisterGame();
  engine::assets::Resources::Override("Tests/UltimateProfile", profile);
  {
    std::filesystem::create_directories(::testing::TempDir() + "/Tests");
    std::ofstream(::testing::TempDir() + "/Tests/Ultimate.json")
        << R"({"$type": "AbilityDefinition", "effectType": "CharacterAction",
              "vfxProfile": "Tests/UltimateProfile"})";
  }
  auto ultimate = engine::assets::Resources::Load<characters::AbilityDefinition>("Tests/Ultimate");
  ASSERT_NE(ultimate, nullptr);
  ASSERT_EQ(ultimate->VfxProfile(), profile);
  hero->AddComponent<abilities::TankAbilityController>()->SetDefinitions(nullptr, ultimate);
  hero_attacks::CharacterAttackExecutor* executor = ExecutorOf(hero);
  RunTo(0.1);

  characters::AttackPattern protect = Pattern(characters::AttackDelivery::Hitscan);
  protect.special = characters::SpecialAction::Protection;
  protect.protection = 0.5f;
  protect.duration = 5;
  ASSERT_TRUE(executor->TryExecute(protect, true));
  characters::AttackPattern area = Pattern(characters::AttackDelivery::Area);
  area.duration = 5;
  area.radius = 2;
  area.warmup = 0.5f;
  ASSERT_TRUE(executor->TryExecute(area, true));
  // Each attack shows its activation effect, for at least 0.25 s or its warm-up.
  EXPECT_EQ(Playing(profile->activation->name()), 2);
  RunTo(0.4);
  EXPECT_EQ(Playing(profile->activation->name()), 1);
  RunTo(0.7);
  ASSERT_EQ(executor->Areas().size(), 1u);
  EXPECT_GE(pool->ActiveProfileEffects(), 2);  // the protection's and the area's visuals

  executor->ResetForMatch();
  EXPECT_EQ(pool->ActiveProfileEffects(), 0);
  EXPECT_FALSE(executor->Areas()[0]->IsRunning());
  EXPECT_FLOAT_EQ(HealthOf(hero)->ApplyDamage(10, nullptr), 10);
  RunTo(6);
  EXPECT_EQ(Playing(profile->finish->name()), 0);

  // A cancel during a warm-up also ends its activation effect.
  ASSERT_EQ(Playing(profile->activation->name()), 0);
  ASSERT_TRUE(executor->TryExecute(area, true));
  EXPECT_EQ(Playing(profile->activation->name()), 1);
  executor->CancelSequences();
  EXPECT_EQ(Playing(profile->activation->name()), 0);
}

TEST_F(PresentationTest, ThePlayersHeroHitsHarderWithItsPowerLevel) {
  auto catalog = std::make_shared<characters::CharacterCatalog>();
  characters::CharacterCatalog::InjectForTests(catalog);
  engine::platform::Preferences::SetInt("Brasswold.Progression.v1.Hero.bear.Power", 5);
  auto loadout = Loadout("bear", Pattern(characters::AttackDelivery::Hitscan), Rig({}));
  catalog->Configure({loadout->Hero()});

  GameObject* player = Hero("Player", {0, 0, 0}, common::TeamId::Blue, true);
  GameObject* bot = Hero("Bot", {10, 0, 0}, common::TeamId::Red, false);
  Equip(player, loadout);
  Equip(bot, loadout);
  GameObject* target = Body("Target", {0, 0, 5}, std::nullopt, 1000);
  GameObject* other = Body("Other", {10, 0, 5}, std::nullopt, 1000);
  RunTo(0.1);
  ASSERT_TRUE(ExecutorOf(player)->TryExecute(Pattern(characters::AttackDelivery::Hitscan), false));
  ASSERT_TRUE(ExecutorOf(bot)->TryExecute(Pattern(characters::AttackDelivery::Hitscan), false));
  EXPECT_FLOAT_EQ(Missing(target), 12);  // level 5: x 1.2
  EXPECT_FLOAT_EQ(Missing(other), 10);
  // The empower bonus is added before the scaling.
  ExecutorOf(player)->Effects()->Empower(10, 2);
  ASSERT_TRUE(ExecutorOf(player)->TryExecute(Pattern(characters::AttackDelivery::Hitscan), false));
  EXPECT_FLOAT_EQ(Missing(target), 12 + 24);
  characters::CharacterCatalog::InjectForTests(nullptr);
}

}  // namespace
}  // namespace brasswold::combat::testing
