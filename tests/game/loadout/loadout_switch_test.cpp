// The loadout switch: hero and tank bodies, the visual child, the player's power scaling and
// the order in which a combatant's components are created.

#include <algorithm>

#include "engine/core/log.h"
#include "game/abilities/ability_indicator.h"
#include "game/combat/target_respawn_controller.h"
#include "game/frontend/frontend_session_state.h"
#include "game/hero_animation/hero_animation_presenter.h"
#include "game/input/mobile_tank_command_source.h"
#include "game/loadout/loadout_listeners.h"
#include "game/tanks/tank_visual_rig.h"
#include "tests/fakes/combatant_fixture.h"

namespace brasswold::testing {
namespace {

using characters::AbilityEffectType;
using engine::core::FrameDriver;
using engine::physics::BoxCollider;
using engine::physics::CapsuleCollider;
using engine::physics::Collider;
using loadout::CharacterLoadoutController;

// Puts combatants through loadout switches and checks what each switch leaves on the body,
// colliders, visual, weapon, abilities and listeners. A test builds a combatant, whose default
// loadout is applied during creation, then calls Apply and compares the components with the
// loadout's parts. PlayerPowerTest stores a power level before building, so that the player's hero
// is scaled while bots and plain tanks are not. The last groups vary the order in which
// controller, tank actor and lobby hand-off are created, since each of them can decide the body or
// the loadout.
class LoadoutSwitchTest : public CombatantTest {
 protected:
  void SetUp() override {
    CombatantTest::SetUp();
    // The body has 100 health and regenerates 10 a second, the unscaled figures behind the power
    // tests. The definitions are rebuilt for every test, so a test may reconfigure them.
    recruit = HeroLoadout("recruit", Body(100, 10), HeroWeapon(Hitscan()),
                          Ability(AbilityEffectType::EngineBoost, 6, 2, 1.5f));
    tank = TankLoadout("tank_heavy", Ability(AbilityEffectType::HeavyShell));
    // The lobby hand-off finds its hero in this catalog, so recruit can be resolved and other ids
    // cannot.
    InjectCatalog({recruit});
  }

  // The colliders the target revival drives, which the switch keeps equal to the body's.
  static std::vector<Collider*> BodyColliders(const Combatant& c) {
    std::vector<Collider*> out;
    // The combatant must already have a TargetRespawnController, because the lookup result is used
    // without a null check.
    for (const auto& r : c.go->GetComponent<combat::TargetRespawnController>()->GameplayColliders())
      out.push_back(r.get());
    return out;
  }

  LoadoutPtr recruit;
  LoadoutPtr tank;
};

TEST_F(LoadoutSwitchTest, SwitchingBetweenHeroAndTankSwapsTheCapsuleAndTheBox) {
  Combatant c = BuildCombatant({.defaultLoadout = recruit});
  c.go->AddComponent<combat::TargetRespawnController>();
  c.loadout->Apply(tank);
  c.loadout->Apply(recruit);  // back to a hero, so both directions are seen with the listener

  auto* capsule = c.go->GetComponent<CapsuleCollider>();
  ASSERT_NE(capsule, nullptr) << "a hero gets a capsule when it has none";
  EXPECT_TRUE(capsule->enabled());
  EXPECT_FLOAT_EQ(capsule->height(), 1.8f);
  EXPECT_FLOAT_EQ(capsule->radius(), 0.42f);
  // The centre sits at half the height, 1.8 / 2 = 0.9, so the capsule's lower end rests at the
  // object's origin.
  EXPECT_EQ(capsule->center(), Vector3(0, 0.9f, 0));
  EXPECT_FALSE(c.box->enabled());
  // The revival list must hold the capsule alone. If the box were still in it, a revived hero
  // could get the tank's collider back.
  EXPECT_EQ(BodyColliders(c), std::vector<Collider*>{capsule});

  c.loadout->Apply(tank);
  EXPECT_FALSE(capsule->enabled());
  EXPECT_TRUE(c.box->enabled());
  EXPECT_EQ(c.box->center(), tank->ColliderCenter());
  EXPECT_EQ(c.box->size(), tank->ColliderSize());
  EXPECT_EQ(BodyColliders(c), std::vector<Collider*>{c.box});
  EXPECT_EQ(c.go->GetComponents<CapsuleCollider>().size(), 1u) << "the capsule is kept, not added";
}

TEST_F(LoadoutSwitchTest, TheVisualIsNamedAfterTheLoadoutAndReplacedOnEverySwitch) {
  Combatant c = BuildCombatant({.defaultLoadout = recruit});
  tanks::TankVisualRig* heroRig = c.loadout->Visual();
  ASSERT_NE(heroRig, nullptr);
  EXPECT_EQ(heroRig->gameObject()->name(), "Visual_recruit");
  EXPECT_EQ(heroRig->gameObject()->parent(), c.go);
  EXPECT_FALSE(c.builtInModel->activeSelf()) << "the first switch hides the built-in model";
  EXPECT_EQ(c.loadout->Current(), recruit);

  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  engine::core::Ref<GameObject> old = heroRig->gameObject();
  c.loadout->Apply(tank);
  EXPECT_FALSE(old) << "the previous visual is destroyed";
  ASSERT_NE(c.loadout->Visual(), nullptr);
  EXPECT_EQ(c.loadout->Visual()->gameObject()->name(), "Visual_tank_heavy");
  EXPECT_TRUE(c.loadout->Visual()->gameObject()->activeSelf());
}

TEST_F(LoadoutSwitchTest, ApplyingTheLoadoutInUseKeepsItsVisual) {
  Combatant c = BuildCombatant({.defaultLoadout = recruit});
  tanks::TankVisualRig* rig = c.loadout->Visual();
  c.health->ApplyDamage(30, nullptr);
  c.loadout->Apply(recruit);
  // The same pointer means the visual was not rebuilt. Health stays at 100 - 30 = 70, so the body
  // was not applied again either.
  EXPECT_EQ(c.loadout->Visual(), rig);
  EXPECT_TRUE(rig->alive());
  EXPECT_FLOAT_EQ(c.health->CurrentHealth(), 70.0f) << "only the renderers are refreshed";
}

TEST_F(LoadoutSwitchTest, AnIncompleteLoadoutIsRefusedBeforeAnythingChanges) {
  Combatant c = BuildCombatant({.defaultLoadout = recruit});
  tanks::TankVisualRig* rig = c.loadout->Visual();

  // Builds a loadout that lacks the parts whose flag is false. The ultimate is left out in all of
  // them, so the refusals below concern body, weapon and visual.
  auto without = [&](bool body, bool weapon, bool visual) {
    auto l = std::make_shared<characters::TankLoadoutDefinition>();
    l->Configure("broken", nullptr, body ? Body() : nullptr, weapon ? PlainWeapon() : nullptr,
                 nullptr, nullptr,
                 visual ? engine::core::Templates::Find("Brasswold/Rigs/TankHeavy") : nullptr);
    return l;
  };
  // In order: no loadout at all, no weapon, no body, no visual.
  const LoadoutPtr cases[] = {nullptr, without(true, false, true), without(false, true, true),
                              without(true, true, false)};
  for (const LoadoutPtr& broken : cases) {
    try {
      c.loadout->Apply(broken);
      // This records a failure without leaving the loop, so the state checks below still run for
      // the case that was wrongly accepted.
      ADD_FAILURE() << "accepted an incomplete loadout";
    } catch (const loadout::ArgumentError& e) {
      EXPECT_STREQ(e.what(), "A complete tank loadout is required.");
      EXPECT_EQ(e.ParamName(), "loadout");
    }
    // The same combatant goes through all four cases, so these checks must hold after each
    // refusal. Validation has to finish before the old visual or colliders are touched.
    EXPECT_EQ(c.loadout->Current(), recruit);
    EXPECT_EQ(c.loadout->Visual(), rig);
    EXPECT_TRUE(c.go->GetComponent<CapsuleCollider>()->enabled());
  }
}

TEST_F(LoadoutSwitchTest, EveryCombatComponentGetsItsPartOfTheLoadout) {
  Combatant c = BuildCombatant({.defaultLoadout = recruit});
  tanks::TankVisualRig* rig = c.loadout->Visual();
  EXPECT_TRUE(c.motor->IsHumanoid());
  EXPECT_EQ(c.motor->definition, recruit->Tank());
  // Aim and weapon hold pointers into the rig. The switch must redirect them, because the rig they
  // used before is destroyed.
  EXPECT_EQ(c.aim->Turret(), rig->Turret());
  EXPECT_EQ(c.weapon->Definition(), recruit->Weapon());
  EXPECT_EQ(c.weapon->Muzzle(), rig->Muzzle());
  EXPECT_EQ(c.barrage->Muzzle(), rig->Muzzle());
  EXPECT_EQ(c.abilities->UltimateDefinition(), recruit->Ultimate());
  EXPECT_EQ(c.abilities->TacticalDefinition(), nullptr);
  EXPECT_FLOAT_EQ(c.body->mass(), 2.0f);
  auto* presenter =
      rig->gameObject()->GetComponentInChildren<hero_animation::HeroAnimationPresenter>();
  ASSERT_NE(presenter, nullptr);
  // The presenter sits inside the visual but is bound to the combatant's root object, not to the
  // rig.
  EXPECT_EQ(presenter->BoundActor(), c.go);

  c.loadout->Apply(tank);
  // Apply destroyed the hero rig, so the local pointer has to be fetched again before it is used.
  rig = c.loadout->Visual();
  EXPECT_FALSE(c.motor->IsHumanoid());
  EXPECT_EQ(c.aim->Turret(), rig->Turret());
  EXPECT_EQ(c.weapon->Muzzle(), rig->Muzzle());
  EXPECT_EQ(c.abilities->UltimateDefinition(), tank->Ultimate());
  EXPECT_FLOAT_EQ(c.body->mass(), 6.0f);
  EXPECT_FLOAT_EQ(c.body->linearDamping(), 0.2f);
  EXPECT_FLOAT_EQ(c.body->angularDamping(), 0.4f);
  EXPECT_FLOAT_EQ(c.health->MaxHealth(), 300.0f);
  EXPECT_EQ(c.indicator->GetComponent<engine::render::MeshRenderer>()->sharedMaterial(),
            abilities::ResolveIndicatorMaterial("Brasswold/Indicators/Tank"));
}

TEST_F(LoadoutSwitchTest, ASwitchResetsTheAbilitiesAndTheMagazine) {
  Combatant c = BuildCombatant({.defaultLoadout = tank});
  // The ultimate needs a full meter. Activating the tank's HeavyShell then arms a modified shot on
  // the weapon.
  c.FillMeter();
  ASSERT_TRUE(c.abilities->TryActivateUltimate());
  ASSERT_TRUE(c.weapon->HasModifiedShotArmed());
  c.weapon->TryFire();
  // Makes sure a round is really missing, since the full magazine checked after the switch would
  // otherwise prove nothing.
  ASSERT_LT(c.weapon->CurrentAmmo(), c.weapon->AmmoCapacity());

  c.loadout->Apply(recruit);
  EXPECT_FALSE(c.weapon->HasModifiedShotArmed());
  EXPECT_FALSE(c.abilities->IsUltimateActive());
  EXPECT_EQ(c.abilities->UltimateCooldownRemaining(), 0.0f);
  EXPECT_EQ(c.weapon->CurrentAmmo(), c.weapon->AmmoCapacity());
}

// A bot brain that notes what the switch tells it.
class FakeBot : public engine::core::Component, public loadout::ILoadoutBotSource {
 public:
  void SetAimForward(GameObject* pivot) override { aimForward = pivot; }
  void SetHeroProfile(std::shared_ptr<characters::BotCombatProfile> p) override {
    profile = std::move(p);
    // Counts calls and not just profiles, so that being told of a null profile can be told apart
    // from not being told at all.
    ++profiles;
  }
  GameObject* aimForward = nullptr;
  std::shared_ptr<characters::BotCombatProfile> profile;
  int profiles = 0;
};

TEST_F(LoadoutSwitchTest, TheBotAndTheTouchSourceHearOfTheNewBody) {
  auto profile = std::make_shared<characters::BotCombatProfile>();
  // The hero is given its profile before the first switch to it, because the switch reads the
  // profile from there and passes on the same shared object.
  recruit->Hero()->Configure("recruit", "Recruit", characters::HeroRarity::Rare, recruit, nullptr,
                             profile);
  Combatant c = BuildCombatant({.defaultLoadout = tank});
  // Added after the default loadout was applied, so the bot has heard nothing yet and the count
  // starts with the next Apply.
  auto* bot = c.go->AddComponent<FakeBot>();
  auto* touch = c.go->AddComponent<input::MobileTankCommandSource>();
  touch->SetMove({1, 0});
  touch->SetAttack({0, 1}, true);
  ASSERT_TRUE(touch->FireHeld());

  c.loadout->Apply(recruit);
  EXPECT_FALSE(touch->FireHeld()) << "held touch actions are dropped";
  EXPECT_EQ(touch->Move(), Vector2(0, 0));
  EXPECT_EQ(bot->aimForward, c.loadout->Visual()->Turret());
  EXPECT_EQ(bot->profile, profile);

  c.loadout->Apply(tank);
  EXPECT_EQ(bot->profile, nullptr) << "a plain tank has no hero profile";
  // One call for recruit and one for the tank. The second must be made although it carries null,
  // or the bot would keep fighting with the hero's profile.
  EXPECT_EQ(bot->profiles, 2);
}

// ---- the player's power

class PlayerPowerTest : public LoadoutSwitchTest {
 protected:
  void SetUp() override {
    LoadoutSwitchTest::SetUp();
    // Has to be stored before a combatant is built, because building applies the default loadout
    // and its scaling. The key contains the hero's id, recruit.
    engine::platform::Preferences::SetInt("Brasswold.Progression.v1.Hero.recruit.Power", 11);
  }
  // Takes the final figures, already scaled. Current health must equal the maximum, so call it
  // before any damage is dealt.
  static void ExpectScaled(const Combatant& c, float health, float regeneration) {
    EXPECT_FLOAT_EQ(c.health->MaxHealth(), health);
    EXPECT_FLOAT_EQ(c.health->CurrentHealth(), health);
    EXPECT_FLOAT_EQ(c.regeneration->RegenerationPerSecond(), regeneration);
    EXPECT_EQ(c.regeneration->TargetHealth(), c.health);
  }
};

TEST_F(PlayerPowerTest, AtPowerElevenThePlayersHeroHasHalfAgainItsHealthAndRegeneration) {
  Combatant player = BuildCombatant({.player = true, .defaultLoadout = recruit});
  Combatant bot = BuildCombatant({.player = false, .defaultLoadout = recruit});
  ExpectScaled(player, 150, 15);
  // The bot is built after the player from the same shared loadout. Its 100 and 10 show that
  // scaling changes the player's components and not the common definition.
  ExpectScaled(bot, 100, 10);

  // It regenerates 15 a second once its pause has run out.
  player.health->ApplyDamage(60, nullptr);
  // This makes 4.0 / 0.05 + 1 = 81 steps, or 4.05 s, which carries the player past the pause after
  // damage.
  FrameDriver::StepFrames(int(4.0 / 0.05) + 1, 0.05);
  const float before = player.health->CurrentHealth();
  FrameDriver::StepFrames(20, 0.05);
  // Twenty steps of 0.05 s are one second. The hit left 150 - 60 = 90 health, far enough below the
  // maximum that the cap does not cut the gain of 15 short.
  EXPECT_NEAR(player.health->CurrentHealth() - before, 15.0f, 0.01f);
}

TEST_F(PlayerPowerTest, PlainTanksAreNeverScaled) {
  Combatant player = BuildCombatant({.player = true, .defaultLoadout = tank});
  // The stored power of 11 belongs to recruit, so the player's tank keeps its plain 300 and 5.
  ExpectScaled(player, 300, 5);
}

TEST_F(PlayerPowerTest, TheScalingSurvivesSwitchesBetweenHeroAndTank) {
  Combatant player = BuildCombatant({.player = true, .defaultLoadout = recruit});
  player.loadout->Apply(tank);
  ExpectScaled(player, 300, 5);
  player.loadout->Apply(recruit);
  // The scaling starts from the definition each time. Multiplying the current value again would
  // give 150 x 1.5 = 225.
  ExpectScaled(player, 150, 15);
}

// Creation order: a tank actor woken after the switch must not put the unscaled body back.
TEST_F(PlayerPowerTest, ATankActorCreatedAfterTheSwitchKeepsThePlayersScaling) {
  // As a template lists them: the loadout controller before the tank actor.
  Combatant templated =
      BuildCombatant({.player = true, .defaultLoadout = recruit, .loadoutControllerFirst = true});
  ExpectScaled(templated, 150, 15);
  EXPECT_EQ(templated.actor->Definition(), recruit->Tank()) << "the actor holds the switch's body";

  // Components added one by one at run time: each wakes as it is added, so the switch has
  // already acted when the actor (with a body of its own) arrives.
  GameObject* go = GameObject::Create("Runtime Player");
  go->AddComponent<engine::physics::Rigidbody>()->SetUseGravity(false);
  auto* health = go->AddComponent<combat::Health>();
  auto* regeneration = go->AddComponent<combat::HealthRegeneration>();
  go->AddComponent<combat::UltimateCharge>();
  go->AddComponent<match::MatchCombatant>(true);
  // Adding the controller applies recruit at once, so health, regeneration and the player's
  // MatchCombatant must already be on the object for the scaled values to reach them.
  go->AddComponent<loadout::TankLoadoutController>(recruit);
  ASSERT_FLOAT_EQ(health->MaxHealth(), 150.0f);
  // The actor brings a body of 60 health and 2 regeneration. Applying it, or recruit's body
  // without the scaling, would undo the 150 and 15 set by the switch.
  auto* actor = go->AddComponent<loadout::TankActor>(Body(60, 2));
  EXPECT_EQ(actor->Definition(), recruit->Tank());
  EXPECT_FLOAT_EQ(health->MaxHealth(), 150.0f);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 150.0f);
  EXPECT_FLOAT_EQ(regeneration->RegenerationPerSecond(), 15.0f);
}

TEST_F(PlayerPowerTest, ATankActorCreatedBeforeTheSwitchTakesTheLoadoutsBody) {
  Combatant player =
      BuildCombatant({.player = true, .defaultLoadout = recruit, .loadoutControllerFirst = false});
  // The actor's own body, 60 and 2 in this fixture, must give way to the scaled loadout when the
  // controller comes second.
  ExpectScaled(player, 150, 15);
  EXPECT_EQ(player.actor->Definition(), recruit->Tank());
}

TEST_F(PlayerPowerTest, WithoutALoadoutTheTankActorAppliesItsOwnBody) {
  Combatant c = BuildCombatant({.player = true, .defaultLoadout = nullptr});
  EXPECT_EQ(c.loadout->Current(), nullptr);
  // These are the actor's own figures, unscaled although this is the player: half again would be
  // 90 and 3.
  EXPECT_FLOAT_EQ(c.health->MaxHealth(), 60.0f);
  EXPECT_FLOAT_EQ(c.regeneration->RegenerationPerSecond(), 2.0f);
}

// ---- authored rigs and the lobby hand-off

TEST_F(LoadoutSwitchTest, TheAuthoredRigServesTheFirstSwitchToTheDefaultLoadout) {
  Combatant c = BuildCombatant({.defaultLoadout = nullptr});
  GameObject* authored = engine::core::Instantiate(*recruit->Visual(), c.go);
  GameObject* legacy = GameObject::Create("OldModel", c.go);
  auto* switcher = c.go->AddComponent<CharacterLoadoutController>();
  // Tells the switcher which loadout the authored rig stands for and which old models to hide. It
  // has to come before the first Apply, which decides whether the rig can be used.
  switcher->ConfigureLegacy(recruit, authored->GetComponent<tanks::TankVisualRig>(), {legacy});
  switcher->Apply(recruit);
  // The rig already in the scene is taken over and renamed, and no second copy of the visual is
  // created.
  EXPECT_EQ(switcher->Visual()->gameObject(), authored);
  EXPECT_EQ(authored->name(), "Visual_recruit");
  EXPECT_FALSE(legacy->activeSelf());

  switcher->Apply(tank);
  EXPECT_FALSE(authored->alive()) << "the reused rig goes like any other visual";
  EXPECT_NE(switcher->Visual(), nullptr);
}

TEST_F(LoadoutSwitchTest, TheAuthoredRigIsSetAsideForAnyOtherFirstLoadout) {
  Combatant c = BuildCombatant({.defaultLoadout = nullptr});
  GameObject* authored = engine::core::Instantiate(*recruit->Visual(), c.go);
  auto* switcher = c.go->AddComponent<CharacterLoadoutController>();
  switcher->ConfigureLegacy(recruit, authored->GetComponent<tanks::TankVisualRig>(), {});
  switcher->Apply(tank);
  // The rig was authored for recruit and the first loadout is the tank, so it is switched off but
  // not destroyed, and a new visual is made beside it.
  EXPECT_FALSE(authored->activeSelf());
  EXPECT_NE(switcher->Visual()->gameObject(), authored);
}

TEST_F(LoadoutSwitchTest, ThePlayersHandOffAppliesTheLobbyHero) {
  // Clears any hero selected earlier, so the hand-off has to fall back on the profile.
  frontend::FrontendSessionState::Clear();
  Combatant c = BuildCombatant({.player = true, .defaultLoadout = tank, .withTankActor = true});
  // The tank is already applied at this point. The hand-off acts as it is added and replaces it.
  c.go->AddComponent<loadout::FrontendPlayerTankHandoff>();
  EXPECT_EQ(c.loadout->Current(), recruit) << "no selection: the profile's hero, \"recruit\"";
}

TEST_F(LoadoutSwitchTest, AnUnknownLobbyHeroIsLoggedAndChangesNothing) {
  // Replaces the catalog from SetUp with an empty one, so that the profile's hero cannot be found.
  InjectCatalog({});
  frontend::FrontendSessionState::Clear();
  Combatant c = BuildCombatant({.player = true, .defaultLoadout = tank});
  // The capture must exist before the hand-off is added, because the lookup and its error happen
  // inside that call.
  engine::core::LogCapture log;
  c.go->AddComponent<loadout::FrontendPlayerTankHandoff>();
  EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error, "Unknown character loadout: recruit"));
  EXPECT_EQ(c.loadout->Current(), tank);
}

TEST_F(LoadoutSwitchTest, TheDefaultLoadoutAppliesOnlyWhileNothingIsApplied) {
  frontend::FrontendSessionState::Clear();
  loadout::TankLoadoutController* controller = nullptr;
  {
    // Holds back the components' start until the block closes. Both then exist when they act, in
    // the order they were added, so the hand-off goes before the controller.
    engine::core::ConstructionScope scope;
    GameObject* go = GameObject::Create("Player");
    go->AddComponent<engine::physics::Rigidbody>();
    go->AddComponent<combat::Health>();
    go->AddComponent<match::MatchCombatant>(true);
    // The hand-off acts first at creation; the controller's default must not override it.
    go->AddComponent<loadout::FrontendPlayerTankHandoff>();
    controller = go->AddComponent<loadout::TankLoadoutController>(tank);
  }
  // The controller starts second, finds recruit in use and leaves its default tank unapplied. An
  // unconditional default would show the tank here.
  EXPECT_EQ(controller->Current(), recruit);
}

}  // namespace
}  // namespace brasswold::testing
