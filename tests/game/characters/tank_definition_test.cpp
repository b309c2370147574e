// Body stats and loadouts: clamps when read and in Configure, the body kind, and the visual
// templates loadouts name by path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "game/characters/attack_pattern.h"
#include "game/characters/tank_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/characters/weapon_definition.h"
#include "game/game.h"
#include "game/tanks/placeholder_rigs.h"

namespace {

using brasswold::characters::TankDefinition;
using brasswold::characters::TankLoadoutDefinition;
using engine::assets::Json;
using engine::assets::Resources;
using engine::core::GameObject;
using engine::core::ObjectTemplate;

// Checks tank bodies and loadouts one at a time, without a catalog. Tests build their objects in
// code, parse them from JSON or load them by path, and the fixture gives each a reset runtime with
// the game registered.
class TankAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    brasswold::RegisterGame();
  }
  void TearDown() override {
    Resources::UnloadAll();
    engine::core::Runtime::Reset();
  }
};

TEST_F(TankAssets, BodyDefaults) {
  TankDefinition body;
  // Fills in the values a body has when its data names none, which are the numbers expected below.
  engine::assets::ApplyDefaults(body);
  EXPECT_FLOAT_EQ(body.MaxHealth(), 100);
  EXPECT_FLOAT_EQ(body.MoveSpeed(), 5);
  EXPECT_FLOAT_EQ(body.Acceleration(), 24);
  EXPECT_FLOAT_EQ(body.HullRotationSpeed(), 360);
  EXPECT_FLOAT_EQ(body.TurretRotationSpeed(), 540);
  EXPECT_TRUE(body.HealthRegenerationEnabled());
  EXPECT_FLOAT_EQ(body.RegenerationDelay(), 4);
  EXPECT_FLOAT_EQ(body.RegenerationPerSecond(), 10);
  EXPECT_FLOAT_EQ(body.MaxUltimateCharge(), 100);
  EXPECT_FLOAT_EQ(body.UltimateChargePerDamage(), 1);
}

// Sends the same out-of-range values through both ways of setting up a body and expects the same
// result: health 0.2 and charge 0 rise to 1, and the negative values rise to 0.
TEST_F(TankAssets, BodyClampsWhenReadAndInConfigure) {
  TankDefinition loaded;
  engine::assets::ReadFields(loaded, Json::parse(R"({
      "maxHealth": 0.2, "moveSpeed": -1, "acceleration": -1, "hullRotationSpeed": -1,
      "turretRotationSpeed": -90, "regenerationDelay": -1, "regenerationPerSecond": -1,
      "maxUltimateCharge": 0, "ultimateChargePerDamage": -1})"),
                             "body.json");
  TankDefinition configured;
  // The arguments follow the order of the JSON fields above, with the regeneration switch added
  // before the delay.
  configured.Configure(0.2f, -1, -1, -1, -90, true, -1, -1, 0, -1);
  for (const TankDefinition* b : {&loaded, &configured}) {
    EXPECT_FLOAT_EQ(b->MaxHealth(), 1);
    EXPECT_FLOAT_EQ(b->MoveSpeed(), 0);
    EXPECT_FLOAT_EQ(b->Acceleration(), 0);
    EXPECT_FLOAT_EQ(b->HullRotationSpeed(), 0);
    EXPECT_FLOAT_EQ(b->TurretRotationSpeed(), 0);
    EXPECT_FLOAT_EQ(b->RegenerationDelay(), 0);
    EXPECT_FLOAT_EQ(b->RegenerationPerSecond(), 0);
    EXPECT_FLOAT_EQ(b->MaxUltimateCharge(), 1);
    EXPECT_FLOAT_EQ(b->UltimateChargePerDamage(), 0);
  }
  // Values within range pass through unchanged, and a second call replaces what the first one set.
  configured.Configure(250, 6, 30, 90, 720, false, 3, 12, 140, 1.5f);
  EXPECT_FLOAT_EQ(configured.MaxHealth(), 250);
  EXPECT_FALSE(configured.HealthRegenerationEnabled());
  EXPECT_FLOAT_EQ(configured.UltimateChargePerDamage(), 1.5f);
}

TEST_F(TankAssets, ALoadoutWithoutAHeroIsAPlainTankWhateverItsWeapon) {
  auto weapon = std::make_shared<brasswold::characters::WeaponDefinition>();
  // Gives the weapon an attack pattern, as hero weapons may have, to show that this alone does not
  // make the loadout a hero's.
  weapon->ConfigurePattern(brasswold::characters::AttackPattern{});
  TankLoadoutDefinition loadout;
  // A loadout that has not been configured can still be asked for its id and mass, and answers
  // with an empty id and 0.
  EXPECT_TRUE(loadout.TankId().empty());
  EXPECT_EQ(loadout.Mass(), 0);
  loadout.Configure("tank_x", nullptr, std::make_shared<TankDefinition>(), weapon, nullptr, nullptr,
                    nullptr);
  EXPECT_FALSE(loadout.IsHero());
  // With no hero linked, the character's id is the tank's own id.
  EXPECT_EQ(loadout.CharacterId(), "tank_x");
  // Read through the interface, the loadout must return the same weapon object.
  const brasswold::characters::ICharacterLoadout& neutral = loadout;
  EXPECT_EQ(neutral.Weapon(), weapon);
}

TEST_F(TankAssets, LoadoutsNameVisualTemplatesByPath) {
  auto loadout = Resources::Load<TankLoadoutDefinition>("Brasswold/Tanks/Loadouts/Heavy");
  ASSERT_TRUE(loadout);
  ASSERT_TRUE(loadout->Visual());
  EXPECT_EQ(loadout->Visual()->path(), "Brasswold/Rigs/TankHeavy");
  // Compares pointers: the loadout refers to the registered template itself, not to a copy.
  EXPECT_EQ(loadout->Visual(), engine::core::Templates::Find("Brasswold/Rigs/TankHeavy"));
  // The placeholder carries the sockets the aim and the weapon look up.
  GameObject* rig = engine::core::Instantiate(*loadout->Visual());
  ASSERT_TRUE(rig);
  EXPECT_EQ(rig->name(), "TankHeavy");
  // The path names a child and then its child, so renaming either part of the rig breaks the
  // lookup.
  engine::core::Transform* muzzle = rig->transform().Find("Turret/Muzzle");
  ASSERT_TRUE(muzzle);
  // A muzzle left at the origin would fail both checks.
  EXPECT_GT(muzzle->position().z, 0.0f);
  EXPECT_GT(muzzle->position().y, 0.0f);
}

TEST_F(TankAssets, PlaceholdersNeverReplaceARealRig) {
  const std::string path = brasswold::tanks::PlaceholderRigPaths().front();
  // Registered first, so the placeholders find the path already taken and have to leave it alone.
  auto real = engine::core::Templates::Register(
      path, [](GameObject* parent) { return GameObject::Create("Real", parent); });
  brasswold::tanks::RegisterPlaceholderRigs();
  EXPECT_EQ(engine::core::Templates::Find(path), real);
  brasswold::tanks::RegisterPlaceholderRig(path);  // restore for the other tests
}

TEST_F(TankAssets, AMissingTemplateIsReportedWithTheFileAndField) {
  const std::string root = ::testing::TempDir() + "bw_tank_assets";
  std::filesystem::create_directories(root + "/L");
  {
    // The visual names a template that is not registered, so the load has to fail.
    std::ofstream(root + "/L/Broken.json")
        << R"({"$type": "TankLoadoutDefinition", "tankId": "x", "visual": "Brasswold/Rigs/None"})";
  }
  Resources::SetRoot(root);
  try {
    Resources::Load<TankLoadoutDefinition>("L/Broken");
    ADD_FAILURE() << "a missing template loaded";
  } catch (const engine::assets::AssetError& e) {
    const std::string message = e.what();
    // The file and the field together let someone find the faulty entry without searching the
    // assets.
    EXPECT_NE(message.find("Broken.json"), std::string::npos) << message;
    EXPECT_NE(message.find("visual"), std::string::npos) << message;
  }
  // This fixture's teardown does not set the root, so it is put back here, before the folder goes
  // away.
  Resources::SetRoot("");
  std::filesystem::remove_all(root);
}

}  // namespace
