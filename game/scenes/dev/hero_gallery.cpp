/*
 * Fills a scene with the catalog's heroes on a grid and makes them attack by themselves. Build
 * loads and filters the catalog, sets up camera, light, floor and match, then gives each hero a
 * pedestal, a combatant and a name plate. GalleryDirector holds the clock: when a turn is due it
 * calls Attack or Ultimate on one GalleryHero. That component only records deadlines and a pulse,
 * which the motor, aim, weapon and ability components read through it as their shared command
 * source. The roster must be complete before the match is configured, so that call closes the
 * build.
 */
#include "game/scenes/dev/hero_gallery.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "game/abilities/rocket_barrage_launcher.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/camera/top_down_camera_follow.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/health_regeneration.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/projectile_templates.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/hero_attacks/character_attack_executor.h"
#include "game/input/command_source.h"
#include "game/loadout/tank_actor.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/team_system.h"
#include "game/scenes/dev/quit_on_escape.h"
#include "game/scenes/dev/range_labels.h"
#include "game/tanks/tank_aim.h"
#include "game/tanks/tank_motor.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/effect_library.h"

namespace brasswold::scenes::dev {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
using engine::core::Ref;
using engine::core::Time;
namespace math = engine::math;
namespace physics = engine::physics;
namespace render = engine::render;

constexpr float kColumnSpacing = 2.8f;
constexpr float kRowSpacing = 3.4f;
// A hero holds fire this long when its turn comes (a burst of its primary attack).
constexpr float kAttackHold = 0.35f;
// Every third round is a round of ultimates.
constexpr int kUltimateRoundEvery = 3;
// A hero that an ultimate carried away (a dash) is put back on its pedestal after this long.
constexpr float kReturnDelay = 1.6f;

// The command source of one gallery hero: it faces the camera's side and attacks when the
// director gives it its turn.
class GalleryHero : public engine::core::Component, public input::ITankCommandSource {
 public:
  // Set by HeroCombatant right after the component is added; EndOfFrame moves the hero back to
  // this world position.
  Vector3 home{0, 0, 0};
  Vector3 facing{0, 0, -1};

  // Without a movement command, a hero leaves its pedestal only when something else moves it, such
  // as a dash.
  Vector2 Move() const override { return {0, 0}; }
  Vector2 AimScreenPosition() const override { return {0, 0}; }
  bool HasAimInput() const override { return true; }
  // The aim point is measured from where the hero is now, not from home, so a hero in the middle
  // of a dash still aims straight ahead. `facing` must be of unit length for the distance to be 8.
  Vector3 AimWorldPosition() const override { return transform().position() + facing * 8.0f; }
  bool HasWorldAim() const override { return true; }
  // Firing is a deadline rather than a flag, so nobody has to release it. An attack at 10.0 s is
  // held until 10.35 s, which is over before the next hero's turn 0.6 s later.
  bool FireHeld() const override { return Time::time() < fireUntil_; }
  bool UltimatePressed() const override { return ultimatePulse_; }

  void Attack() { fireUntil_ = Time::time() + kAttackHold; }
  void Ultimate() {
    // The charge is topped up by a whole maximum before the pulse goes up, so the ultimate does
    // not depend on what the hero earned in combat. A hero without the component still gets the
    // pulse.
    if (auto* charge = GetComponent<combat::UltimateCharge>())
      charge->AddCharge(charge->MaxCharge());
    ultimatePulse_ = true;
    returnAt_ = Time::time() + kReturnDelay;
  }

  // After every update of the frame: the pulse lasts one frame, and a hero moved by its
  // ultimate goes home.
  void EndOfFrame() override {
    ultimatePulse_ = false;
    // Zero means that no return is pending; clearing it makes each ultimate lead to one check at
    // most.
    if (returnAt_ > 0 && Time::time() >= returnAt_) {
      returnAt_ = 0;
      // A hero within 2 cm of home is left alone, so ultimates that do not move it cause no
      // teleport.
      if (math::Distance(transform().position(), home) > 0.02f) {
        if (auto* body = GetComponent<physics::Rigidbody>()) {
          // Left-over dash speed would carry the hero off its pedestal again, so it is cleared
          // with the move. Body and transform both get the position, which keeps the two in
          // agreement within this frame.
          body->SetVelocity({0, 0, 0});
          body->SetPosition(home);
        }
        transform().SetPosition(home);
      }
    }
  }

 private:
  double fireUntil_ = 0;
  double returnAt_ = 0;
  bool ultimatePulse_ = false;
};

// Gives the heroes their turns, one every kHeroGalleryTurn seconds, in catalog order.
class GalleryDirector : public engine::core::Component {
 public:
  std::vector<Ref<GalleryHero>> heroes;

  // The first hero waits one second, which leaves the scene time to settle into view.
  void Start() override { next_ = Time::time() + 1.0; }
  void Update() override {
    // The empty check also protects the remainder and the division by heroes.size() below.
    if (heroes.empty() || Time::time() < next_) return;
    // The due time advances from the last due time, not from now, so late frames do not add up: a
    // turn due at 1.0 and run at 1.02 is followed by one at 1.6. After a long stall the missed
    // turns are caught up at one per frame.
    next_ += kHeroGalleryTurn;
    const size_t index = turn_ % heroes.size();
    // turn_ counts on without a reset, and its quotient is the round. With 21 heroes, turn 47
    // gives index 5 and round 2, and 2 % 3 == 2 makes it an ultimate; turns 0 to 41 are plain
    // attacks.
    const bool ultimateRound =
        (turn_ / heroes.size()) % kUltimateRoundEvery == size_t(kUltimateRoundEvery - 1);
    // Counted before the null check, so a hero that is gone loses its turn without stopping the
    // others.
    ++turn_;
    GalleryHero* hero = heroes[index].get();
    if (!hero) return;
    if (ultimateRound) {
      hero->Ultimate();
    } else {
      hero->Attack();
    }
  }

 private:
  double next_ = 0;
  size_t turn_ = 0;
};

// One colour serves both the pedestal and the title of the name plate, so the two match.
Vector4 RarityColour(characters::HeroRarity rarity) {
  switch (rarity) {
    case characters::HeroRarity::Rare:
      return {0.35f, 0.65f, 1.0f, 1};
    case characters::HeroRarity::SuperRare:
      return {0.3f, 0.9f, 0.45f, 1};
    case characters::HeroRarity::Epic:
      return {0.72f, 0.4f, 1.0f, 1};
    case characters::HeroRarity::Mythic:
      return {1.0f, 0.3f, 0.35f, 1};
    case characters::HeroRarity::Legendary:
      return {1.0f, 0.82f, 0.25f, 1};
  }
  // Reached only by a value that has no case above; such a hero gets a neutral grey.
  return {0.8f, 0.8f, 0.8f, 1};
}

// The centre is a world position but the size is a local scale, so the parent should be unscaled,
// as the gallery's root is.
GameObject* Block(const std::string& name, GameObject* parent, Vector3 centre, Vector3 size,
                  Vector4 colour, render::PrimitiveType type = render::PrimitiveType::Box) {
  GameObject* g = render::CreatePrimitive(type, name, parent);
  g->transform().SetPosition(centre);
  g->transform().SetLocalScale(size);
  g->GetComponent<render::MeshRenderer>()->SetSharedMaterial(
      render::CreateLitMaterial(colour, name));
  return g;
}

// One whole combatant playing the hero's loadout, wired the way a combatant template is.
GalleryHero* HeroCombatant(GameObject* parent, const characters::HeroDefinition& hero, Vector3 home,
                           match::MatchController* match, match::MatchController::Roster& roster) {
  // Build passes only heroes whose loadout is not null.
  const std::shared_ptr<characters::TankLoadoutDefinition>& loadout = hero.Loadout();
  GameObject* g = GameObject::Create(hero.DisplayName(), parent);
  g->transform().SetPosition(home);
  g->transform().SetRotation(math::LookRotation({0, 0, -1}));
  auto* body = g->AddComponent<physics::Rigidbody>();
  body->SetUseGravity(false);
  // Height and tilt are frozen while the turn about the y axis stays free, so the hero can aim but
  // neither sinks nor topples. With gravity off it stays at the height of its home.
  body->SetConstraints(physics::RigidbodyConstraints::FreezePositionY |
                       physics::RigidbodyConstraints::FreezeRotationX |
                       physics::RigidbodyConstraints::FreezeRotationZ);
  g->AddComponent<combat::DamageModifierController>();
  g->AddComponent<combat::Health>();
  g->AddComponent<combat::HealthRegeneration>();
  g->AddComponent<combat::UltimateCharge>();
  auto* effects = g->AddComponent<vfx::CombatVfxPool>();
  vfx::UseDefaultTemplates(*effects);
  g->AddComponent<audio::CombatAudioEmitter>()->UseBuiltInDefaults();
  // Added before the motor, aim, weapon and abilities because each of them is handed this driver
  // as its command source. One Attack or Ultimate call is therefore seen by all of them.
  auto* driver = g->AddComponent<GalleryHero>();
  driver->home = home;
  auto* motor = g->AddComponent<tanks::TankMotor>();
  motor->SetCommandSource(driver);
  auto* aim = g->AddComponent<tanks::TankAim>();
  aim->SetCommandSource(driver);
  // The weapon and the rocket barrage draw on this one pool, just as they share the effects pool.
  auto* pool = g->AddComponent<combat::ProjectilePool>();
  pool->Configure(combat::ShellTemplate(), 4, 16);
  auto* weapon = g->AddComponent<combat::TankWeapon>();
  weapon->projectilePool = pool;
  weapon->vfxPool = effects;
  weapon->SetCommandSource(driver);
  auto* barrage = g->AddComponent<abilities::RocketBarrageLauncher>();
  barrage->projectilePool = pool;
  barrage->vfxPool = effects;
  auto* abilities = g->AddComponent<abilities::TankAbilityController>();
  abilities->SetCommandSource(driver);
  g->AddComponent<hero_attacks::CharacterAttackExecutor>();
  g->AddComponent<match::TeamMember>(common::TeamId::Blue);
  auto* combatant = g->AddComponent<match::MatchCombatant>(false);
  combatant->BindMatch(match, nullptr);
  // The list belongs to Build, which passes it to the match after the last hero has been made.
  roster.emplace_back(combatant);
  g->AddComponent<loadout::TankActor>();
  // Kept last, so that whatever it looks for on this object is already there.
  g->AddComponent<loadout::TankLoadoutController>(loadout);
  return driver;
}

void Build(engine::core::Scene&) {
  // Both registrations come before the first combatant is built.
  vfx::RegisterEffectLibrary();
  hero_attacks::RegisterHeroAttacks();

  GameObject* root = GameObject::Create("Hero Gallery");
  std::shared_ptr<characters::CharacterCatalog> catalog = characters::CharacterCatalog::Load();
  std::vector<std::shared_ptr<characters::HeroDefinition>> heroes;
  if (catalog) {
    // Heroes without a loadout or visual are dropped here. Grid places come from the filtered
    // list, so a dropped hero leaves no gap.
    for (const auto& hero : catalog->Heroes())
      if (hero && hero->Loadout() && hero->Loadout()->Visual()) heroes.push_back(hero);
  }
  // The scene is still built after this error: floor and camera appear, and the director stays
  // idle.
  if (heroes.empty()) engine::core::Log::Error("HeroGallery", "no heroes to show");

  // Rounds up, so a part-filled row counts: 21 heroes give 27 / 7 = 3 rows, 22 give 28 / 7 = 4,
  // and none give 0.
  const int rows = (int(heroes.size()) + kHeroGalleryColumns - 1) / kHeroGalleryColumns;
  GameObject* focus = GameObject::Create("Gallery Focus", root);
  // The camera looks a little ahead of the middle row, so the back row's heads stay in view.
  focus->transform().SetPosition({0, 0, -0.6f});

  GameObject* cameraObject = GameObject::Create("Main Camera", root);
  auto* camera = cameraObject->AddComponent<render::Camera>();
  cameraObject->AddComponent<engine::audio::AudioListener>();
  camera->SetMain(true);
  camera->SetFieldOfView(60);
  camera->SetFarClipPlane(200);
  camera->SetBackgroundColor(Vector4(0.1f, 0.12f, 0.17f, 1));
  auto* follow = cameraObject->AddComponent<camera::TopDownCameraFollow>();
  follow->Configure(focus, {0, 0}, 13.0f, 55.0f, 0.0f);

  GameObject* sun = GameObject::Create("Sun", root);
  sun->transform().SetRotation(math::Euler(50, -35, 0));
  sun->AddComponent<render::Light>()->SetIntensity(1.05f);
  render::RenderSettings::SetAmbientLight(Vector4(0.38f, 0.4f, 0.45f, 1));

  const float width = float(kHeroGalleryColumns) * kColumnSpacing + 4.0f;
  // At least one row is assumed, so an empty gallery still has a floor. Three rows give 3 * 3.4 +
  // 6 = 16.2 of depth, and seven columns 23.6 of width.
  const float depth = float(std::max(rows, 1)) * kRowSpacing + 6.0f;
  // Centred a quarter below zero with a height of a half, the floor has its top at y = 0, where
  // the heroes stand.
  Block("Floor", root, {0, -0.25f, 0}, {width, 0.5f, depth}, Vector4(0.3f, 0.34f, 0.3f, 1));

  GameObject* matchObject = GameObject::Create("Gallery Match", root);
  auto* teams = matchObject->AddComponent<match::TeamSystem>();
  auto* match = matchObject->AddComponent<match::MatchController>();
  match::MatchController::Roster roster;
  auto* director = root->AddComponent<GalleryDirector>();

  for (size_t i = 0; i < heroes.size(); ++i) {
    const int row = int(i) / kHeroGalleryColumns;
    const int column = int(i) % kHeroGalleryColumns;
    // The grid is centred on the origin and filled from the left, back row first. Columns 0 and 6
    // lie at x = -8.4 and 8.4; with three rows, row 0 lies at z = 3.4 and row 2 at -3.4. A
    // part-filled last row keeps to the left.
    const Vector3 home((float(column) - float(kHeroGalleryColumns - 1) * 0.5f) * kColumnSpacing, 0,
                       (float(rows - 1) * 0.5f - float(row)) * kRowSpacing);
    const characters::HeroDefinition& hero = *heroes[i];
    const Vector4 colour = RarityColour(hero.Rarity());
    Block(hero.Id() + " Pedestal", root, home + Vector3(0, -0.01f, 0), {1.5f, 0.02f, 1.5f}, colour,
          render::PrimitiveType::Cylinder);
    director->heroes.emplace_back(HeroCombatant(root, hero, home, match, roster));
    // The name plate lies before the hero, turned to face the match camera.
    CreateGroundPlate(root, camera, home + Vector3(0, 0.03f, -1.05f), hero.DisplayName(), "",
                      colour);
  }

  // One team, so the heroes never hurt each other; the match itself never starts.
  match->Configure(nullptr, nullptr, nullptr, nullptr, teams, nullptr, roster,
                   common::GameModeKind::Annihilation, false);
}

}  // namespace

// Nothing is built at this point; Build runs when the registered scene is built.
void RegisterHeroGallery() {
  ::brasswold::scenes::dev::RegisterDevScene(kHeroGalleryScene, &Build);
}

}  // namespace brasswold::scenes::dev
