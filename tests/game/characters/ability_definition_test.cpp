// Ability definitions: which pattern an ability really runs, aiming and range by effect type,
// the clamps applied when read (and the same ones in Configure), and the naming rules.

#include <gtest/gtest.h>

#include "engine/assets/field_list.h"
#include "game/characters/ability_definition.h"
#include "game/game.h"

namespace {

using brasswold::characters::AbilityDefinition;
using brasswold::characters::AbilityEffectType;
using brasswold::characters::AttackPattern;
using engine::assets::Json;

// Builds an ability the way loading does, from JSON text. Defaults go in first so that fields
// absent from the text keep them; in the opposite order they would overwrite what was read.
// Registration runs on every call, so it has to tolerate repeats.
AbilityDefinition Read(const char* json) {
  brasswold::RegisterGame();
  AbilityDefinition ability;
  engine::assets::ApplyDefaults(ability);
  engine::assets::ReadFields(ability, Json::parse(json), "ability.json");
  return ability;
}

// An empty object sets no field, so every value checked here comes from the defaults.
TEST(AbilityDefinition, Defaults) {
  AbilityDefinition a = Read("{}");
  EXPECT_EQ(a.DisplayName(), "Ability");
  EXPECT_EQ(a.EffectType(), AbilityEffectType::EngineBoost);
  EXPECT_FLOAT_EQ(a.Cooldown(), 6);
  EXPECT_FLOAT_EQ(a.Duration(), 2);
  EXPECT_EQ(a.ProjectileCount(), 3);
  EXPECT_FLOAT_EQ(a.ProjectileInterval(), 0.18f);
  EXPECT_FLOAT_EQ(a.ProjectileDamage(), 34);
  EXPECT_FLOAT_EQ(a.ProjectileSpread(), 3);
}

TEST(AbilityDefinition, PatternAimingAndRangeFollowTheEffectType) {
  struct Case {
    const char* json;
    bool hasPattern;
    bool directional;
    float range;
  };
  // Only a CharacterAction uses its pattern, which then decides both range and aiming; a pattern
  // is directional unless it says otherwise. The remaining rows fall back to projectile speed x
  // lifetime, which is 56 with the defaults and 10 x 2 = 20 for the barrage that sets its own.
  // Without a pattern, the barrage is the one type here that aims.
  const Case cases[] = {
      // A shield carrying a pattern ignores it: rocket speed x lifetime with the defaults.
      {R"({"effectType": "FrontalShield", "attackPattern": {"range": 9}})", false, false, 56},
      {R"({"effectType": "RocketBarrage", "projectileSpeed": 10, "projectileLifetime": 2})", false,
       true, 20},
      {R"({"effectType": "CharacterAction"})", false, false, 56},
      {R"({"effectType": "CharacterAction", "attackPattern": {"range": 9}})", true, true, 9},
      {R"({"effectType": "CharacterAction", "attackPattern": {"range": 4, "directional": false}})",
       true, false, 4},
      {R"({"effectType": "HeavyShell"})", false, false, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    AbilityDefinition a = Read(c.json);
    // Pattern() gives null when the pattern is not in use, even if the JSON supplied one, as in
    // the shield row.
    EXPECT_EQ(a.Pattern() != nullptr, c.hasPattern);
    EXPECT_EQ(a.IsDirectional(), c.directional);
    EXPECT_FLOAT_EQ(a.Range(), c.range);
  }
}

// Sends the same out-of-range values through both routes and holds them to one set of limits, so a
// limit changed in only one route fails here.
TEST(AbilityDefinition, LoadingAndConfigureClampTheSameWay) {
  AbilityDefinition loaded = Read(R"({"cooldown": -1, "duration": -1, "moveSpeedMultiplier": -1,
      "accelerationMultiplier": -1, "incomingDamageMultiplier": -1,
      "outgoingDamageMultiplier": -1, "explosionRadius": -1, "projectileCount": 0,
      "projectileInterval": -1, "projectileDamage": -1, "projectileSpeed": -1,
      "projectileLifetime": 0, "projectileSpread": 60})");
  AbilityDefinition configured;
  // The arguments are positional: the seven -1 values run from cooldown to explosion radius, then
  // come count 0, interval, damage and speed at -1, lifetime 0 and spread 60. They must stay in
  // step with the JSON above.
  configured.Configure("Barrage", AbilityEffectType::RocketBarrage, -1, -1, -1, -1, -1, -1, -1, 0,
                       -1, -1, -1, 0, 60);
  // Most values stop at 0. The exceptions are the count, which is at least 1, the lifetime, which
  // stays above zero at 0.01, and the spread, which is cut from 60 to 45.
  for (const AbilityDefinition* a : {&loaded, &configured}) {
    EXPECT_FLOAT_EQ(a->Cooldown(), 0);
    EXPECT_FLOAT_EQ(a->Duration(), 0);
    EXPECT_FLOAT_EQ(a->MoveSpeedMultiplier(), 0);
    EXPECT_FLOAT_EQ(a->AccelerationMultiplier(), 0);
    EXPECT_FLOAT_EQ(a->IncomingDamageMultiplier(), 0);
    EXPECT_FLOAT_EQ(a->OutgoingDamageMultiplier(), 0);
    EXPECT_FLOAT_EQ(a->ExplosionRadius(), 0);
    EXPECT_EQ(a->ProjectileCount(), 1);
    EXPECT_FLOAT_EQ(a->ProjectileInterval(), 0);
    EXPECT_FLOAT_EQ(a->ProjectileDamage(), 0);
    EXPECT_FLOAT_EQ(a->ProjectileSpeed(), 0);
    EXPECT_FLOAT_EQ(a->ProjectileLifetime(), 0.01f);
    EXPECT_FLOAT_EQ(a->ProjectileSpread(), 45);
  }
  // Spread is limited at both ends and one read can test only one of them, so the lower end gets
  // its own.
  EXPECT_FLOAT_EQ(Read(R"({"projectileSpread": -5})").ProjectileSpread(), 0);
}

TEST(AbilityDefinition, ConfigureNamesBlankAbilitiesAfterTheirType) {
  AbilityDefinition a;
  // Blank covers the empty string as well as spaces, tabs and newlines; each gives way to the
  // effect type's name.
  for (const char* blank : {"", "   ", "\t\n"}) {
    a.Configure(blank, AbilityEffectType::FortressMode, 6, 2, 1, 1, 1, 1, 0, 3, 0.18f, 34, 16, 3.5f,
                3);
    EXPECT_EQ(a.DisplayName(), "FortressMode");
  }
  a.Configure(" Wall ", AbilityEffectType::FrontalShield, 6, 2, 1, 1, 0.5f, 1, 0, 3, 0.18f, 34, 16,
              3.5f, 3);
  // Whitespace matters only in deciding whether a name is blank. A name with other characters
  // keeps its outer spaces.
  EXPECT_EQ(a.DisplayName(), " Wall ");
}

TEST(AbilityDefinition, ConfigurePatternMakesAnInstantCharacterAction) {
  AbilityDefinition a;
  // Starts as another type with a cooldown of 6 and a duration of 2, so the zeros and the new type
  // checked below must come from ConfigurePattern.
  a.Configure("Boost", AbilityEffectType::EngineBoost, 6, 2, 1.5f, 1.5f, 1, 1, 0, 3, 0.18f, 34, 16,
              3.5f, 3);
  AttackPattern area;
  area.delivery = brasswold::characters::AttackDelivery::Area;
  area.range = 8;
  a.ConfigurePattern("Cloud", area);
  EXPECT_EQ(a.DisplayName(), "Cloud");
  EXPECT_EQ(a.EffectType(), AbilityEffectType::CharacterAction);
  EXPECT_FLOAT_EQ(a.Cooldown(), 0);
  EXPECT_FLOAT_EQ(a.Duration(), 0);
  // Asserted after the type changes, because a pattern held by any other type would not be
  // reported.
  ASSERT_NE(a.Pattern(), nullptr);
  // The pattern's own 8 replaces the 16 x 3.5 = 56 that the projectile values configured above
  // would give.
  EXPECT_FLOAT_EQ(a.Range(), 8);
}

}  // namespace
