// Weapon definitions and attack patterns: defaults, the clamps applied when an asset is read
// (and the same ones in Configure), which pattern a weapon really uses, and pattern copies.

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "game/characters/attack_pattern.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/health.h"
#include "game/game.h"

namespace {

using brasswold::characters::AttackDelivery;
using brasswold::characters::AttackPattern;
using brasswold::characters::DisplacedTargetSet;
using brasswold::characters::SpecialAction;
using brasswold::characters::WeaponDefinition;
using brasswold::combat::Health;
using engine::assets::Json;

// Registers the game, applies the defaults and only then reads the JSON over them, so a key left
// out keeps its default value. That order lets each test name just the fields it is about, and
// "{}" gives a weapon made of defaults alone.
std::shared_ptr<WeaponDefinition> Read(const char* json) {
  brasswold::RegisterGame();
  auto weapon = std::make_shared<WeaponDefinition>();
  engine::assets::ApplyDefaults(*weapon);
  engine::assets::ReadFields(*weapon, Json::parse(json), "weapon.json");
  return weapon;
}

TEST(WeaponDefinition, DefaultsMakeAFiftyFourMetreProjectileGun) {
  auto weapon = Read("{}");
  EXPECT_FLOAT_EQ(weapon->Damage(), 25);
  EXPECT_FLOAT_EQ(weapon->ReloadTime(), 0.45f);
  EXPECT_EQ(weapon->AmmoCapacity(), 3);
  EXPECT_FLOAT_EQ(weapon->AmmoRechargeTime(), 1.5f);
  EXPECT_EQ(weapon->Pattern(), nullptr);
  EXPECT_FLOAT_EQ(weapon->Range(), 54);
}

TEST(WeaponDefinition, UsesAPatternOnlyWhenFlaggedAndPresent) {
  // Flagged without a pattern: a projectile weapon.
  auto flaggedOnly = Read(R"({"usesAttackPattern": true, "projectileSpeed": 10})");
  EXPECT_EQ(flaggedOnly->Pattern(), nullptr);
  // Only the speed is given here, so the lifetime stays at its default. 30 at speed 10 fits speed
  // times lifetime with a lifetime of 3, and the default range of 54 then fits a speed of 18.
  EXPECT_FLOAT_EQ(flaggedOnly->Range(), 30);
  // A pattern that is not flagged is ignored.
  auto unflagged = Read(R"({"attackPattern": {"range": 7}})");
  EXPECT_EQ(unflagged->Pattern(), nullptr);
  EXPECT_FLOAT_EQ(unflagged->Range(), 54);
  auto hero = Read(R"({"usesAttackPattern": true, "attackPattern": {"range": 7}})");
  ASSERT_NE(hero->Pattern(), nullptr);
  EXPECT_FLOAT_EQ(hero->Range(), 7);
  // ConfigurePattern flags exactly when a pattern is given.
  hero->ConfigurePattern(std::nullopt);
  // Passing nullopt clears the flag as well as the pattern. The range goes back to the
  // projectile's 54, not the old pattern's 7, because the JSON for this weapon set no projectile
  // fields.
  EXPECT_FALSE(hero->UsesAttackPattern());
  EXPECT_FLOAT_EQ(hero->Range(), 54);
  AttackPattern melee;
  melee.delivery = AttackDelivery::Melee;
  melee.range = 2;
  hero->ConfigurePattern(melee);
  EXPECT_TRUE(hero->UsesAttackPattern());
  EXPECT_FLOAT_EQ(hero->Range(), 2);
}

TEST(WeaponDefinition, LoadingAndConfigureClampTheSameWay) {
  auto loaded = Read(R"({"damage": -1, "reloadTime": 0, "projectileSpeed": -3,
                         "projectileLifetime": -1, "ammoCapacity": -2, "ammoRechargeTime": 0,
                         "explosionRadius": -1})");
  WeaponDefinition configured;
  // The arguments follow the order of the JSON keys above: damage, reload time, speed, lifetime,
  // capacity, recharge time, explosion radius.
  configured.Configure(-1, 0, -3, -1, -2, 0, -1);
  // Both objects go through the same checks, so a floor changed in only one of the two paths fails
  // here. Times stop at 0.01 rather than 0, the capacity at 1, and damage, speed and radius at 0.
  for (const WeaponDefinition* w : {loaded.get(), &configured}) {
    EXPECT_FLOAT_EQ(w->Damage(), 0);
    EXPECT_FLOAT_EQ(w->ReloadTime(), 0.01f);
    EXPECT_FLOAT_EQ(w->ProjectileSpeed(), 0);
    EXPECT_FLOAT_EQ(w->ProjectileLifetime(), 0.01f);
    EXPECT_EQ(w->AmmoCapacity(), 1);
    EXPECT_FLOAT_EQ(w->AmmoRechargeTime(), 0.01f);
    EXPECT_FLOAT_EQ(w->ExplosionRadius(), 0);
  }
  // Values above the floors are never lowered.
  configured.Configure(5, 2, 3, 4, 6, 7, 8);
  // The seven arguments all differ, so 6 and 2 also show that capacity is the fifth and reload
  // time the second.
  EXPECT_EQ(configured.AmmoCapacity(), 6);
  EXPECT_FLOAT_EQ(configured.ReloadTime(), 2);
}

TEST(AttackPattern, DefaultsAndNamedEnumerations) {
  auto weapon = Read(R"({"usesAttackPattern": true,
                         "attackPattern": {"delivery": "Hitscan", "special": 5}})");
  // A reference into the weapon's own pattern, so the weapon has to outlive it.
  const AttackPattern& p = *weapon->Pattern();
  EXPECT_EQ(p.delivery, AttackDelivery::Hitscan);
  // An enumeration can be written by name, as the delivery is, or by number, as here, where 5
  // reads as Chain.
  EXPECT_EQ(p.special, SpecialAction::Chain);
  EXPECT_FLOAT_EQ(p.damage, 10);
  EXPECT_FLOAT_EQ(p.range, 10);
  EXPECT_FLOAT_EQ(p.speed, 24);
  EXPECT_EQ(p.count, 1);
  EXPECT_EQ(p.penetration, 1);
  EXPECT_FLOAT_EQ(p.fireRateMultiplier, 1);
  EXPECT_TRUE(p.directional);
  EXPECT_FALSE(p.atCaster);
  // Authored values are not clamped: a count of -3 stays as written for the user to floor.
  auto raw = Read(R"({"usesAttackPattern": true, "attackPattern": {"count": -3, "slow": 4}})");
  EXPECT_EQ(raw->Pattern()->count, -3);
  EXPECT_FLOAT_EQ(raw->Pattern()->slow, 4);
  // The pattern is not flagged as used, yet the unknown name still throws: an unused pattern is
  // parsed all the same.
  EXPECT_THROW(Read(R"({"attackPattern": {"delivery": "Laser"}})"), engine::assets::AssetError);
}

TEST(AttackPattern, CopiesAreIndependentButShareTheExecutionsSet) {
  auto weapon = Read(R"({"usesAttackPattern": true, "attackPattern": {"damage": 30}})");
  AttackPattern copy = weapon->Pattern()->Copy();
  copy.damage *= 2;
  EXPECT_FLOAT_EQ(weapon->Pattern()->damage, 30);
  copy.DisplacedTargets = std::make_shared<DisplacedTargetSet>();
  AttackPattern tick = copy.Copy();
  // Comparing shared pointers compares addresses, so this asks for the very same set and not for
  // one with equal contents.
  EXPECT_EQ(tick.DisplacedTargets, copy.DisplacedTargets);

  // The set records components, so two real objects are needed. The reset here and the one at the
  // end keep them apart from other tests.
  engine::core::Runtime::Reset();
  auto* a = engine::core::GameObject::Create("A")->AddComponent<Health>();
  auto* b = engine::core::GameObject::Create("B")->AddComponent<Health>();
  EXPECT_TRUE(tick.DisplacedTargets->Add(*a));
  EXPECT_FALSE(copy.DisplacedTargets->Add(*a));  // once per execution, across copies
  EXPECT_TRUE(copy.DisplacedTargets->Contains(*a));
  EXPECT_FALSE(copy.DisplacedTargets->Contains(*b));
  engine::core::Runtime::Reset();
}

}  // namespace
