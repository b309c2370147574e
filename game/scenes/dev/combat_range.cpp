/*
 * Builds a firing range that runs by itself and reports what happens on it. Build creates the
 * targets, the tank, the camera and the trace gallery, and wires them together by reference.
 * RangeDriver turns the clock and the list of targets into movement, aim and trigger requests at
 * each Update, and the tank's motor, aim, weapon and ability controller are all given it as their
 * command source. HealthTint polls a target's health for its colour, while RangeReport counts
 * events it subscribes to in Start, so its references have to be set by then.
 */
#include "game/scenes/dev/combat_range.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/abilities/rocket_barrage_launcher.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/camera/top_down_camera_follow.h"
#include "game/characters/ability_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/projectile_templates.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/target_respawn_controller.h"
#include "game/combat/ultimate_charge.h"
#include "game/input/command_source.h"
#include "game/match/match_combatant.h"
#include "game/scenes/dev/quit_on_escape.h"
#include "game/scenes/dev/range_labels.h"
#include "game/scenes/scene_kit.h"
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
namespace ui = engine::ui;

constexpr Vector3 kCentre{0, 0, 0};
// The tank circles 6 m outside the ring of targets, which lies at 5 m.
constexpr float kOrbitRadius = 11.0f;
constexpr float kTargetRing = 5.0f;
constexpr float kFireCone = 8.0f;  // degrees between the turret and its target
// Used both for the driver's aim point and for the tank's aim plane, so the two agree on height.
constexpr float kAimHeight = 0.9f;

// ---------------------------------------------------------------- behaviours

// The tank's command source: it drives round the ring of targets (after a short standstill,
// and with a pause now and then so the acceleration shows), aims at the nearest living enemy
// and holds fire once the turret points at it. It asks for the ultimate (the rocket barrage)
// whenever the meter is full and the turret is on a target.
class RangeDriver : public engine::core::Component, public input::ITankCommandSource {
 public:
  // Set at the end of Build: the aim is configured with this driver, so the driver has to exist
  // first and learn of the aim afterwards.
  Ref<tanks::TankAim> aim;
  Ref<combat::UltimateCharge> charge;
  std::vector<Ref<combat::Health>> targets;

  // The getters return what the last Update stored, so every reader sees one consistent decision
  // until the next Update.
  Vector2 Move() const override { return move_; }
  // A placeholder: the aim is given as a world position, and HasWorldAim says when it holds.
  Vector2 AimScreenPosition() const override { return {0, 0}; }
  bool HasAimInput() const override { return hasTarget_; }
  Vector3 AimWorldPosition() const override { return aimPoint_; }
  bool HasWorldAim() const override { return hasTarget_; }
  bool FireHeld() const override { return fire_; }
  bool UltimatePressed() const override { return ultimate_; }

  void Update() override {
    const double now = Time::time();
    // 1 s standing, then 9 s of driving and 1.5 s of standing, round and round.
    const double cycle = std::fmod(std::max(0.0, now - 1.0), 10.5);
    // The test for 1 s is needed because the clamp above gives a cycle of 0 during the first
    // second, which would count as driving. At 10.5 s the cycle is 9.5 and the tank stands; at
    // 11.5 s it is back to 0 and the tank drives.
    const bool driving = now >= 1.0 && cycle < 9.0;
    move_ = driving ? OrbitDirection() : Vector2(0, 0);

    const GameObject* target = Nearest();
    hasTarget_ = target != nullptr;
    // Cleared first, so that without a living target or a usable aim the trigger is released.
    fire_ = false;
    if (target) {
      aimPoint_ = target->transform().position() + Vector3(0, kAimHeight, 0);
      if (auto* a = aim.get(); a && a->AimTransform()) {
        Vector3 to = aimPoint_ - a->AimTransform()->transform().position();
        // Only the heading counts: the height difference between turret and aim point would
        // otherwise widen the angle.
        to.y = 0;
        fire_ = math::Angle(a->AimDirection(), to) < kFireCone;
      }
    }

    const combat::UltimateCharge* meter = charge.get();
    // Depends on fire_ from this same Update, so it has to come after the aim check.
    ultimate_ = fire_ && meter && meter->IsReady();
  }

 private:
  // Along the circle round the centre, steering back onto it.
  Vector2 OrbitDirection() const {
    Vector3 radial = transform().position() - kCentre;
    radial.y = 0;
    const float r = math::Magnitude(radial);
    // At the centre there is no outward direction and the division below would fail, so any fixed
    // heading will do to get away from it.
    if (r < 0.01f) return {1, 0};
    const Vector3 out = radial / r;
    // At (11, 0, 0) the outward direction is +x and the tangent +z, which sets the sense of the
    // lap.
    const Vector3 tangent = glm::cross(out, math::kUp);
    // The correction is zero on the circle and grows with the error: at 5.5 m it is 5.5 / 11 * 2 =
    // 1, as strong as the tangent, so the tank heads 45 degrees outward. At 16.5 m it is -1 and
    // turns the tank inward by as much.
    const Vector3 steer = tangent + out * ((kOrbitRadius - r) / kOrbitRadius * 2.0f);
    const Vector3 d = math::Normalized(steer);
    // The second component of the move command carries world z.
    return {d.x, d.z};
  }

  // Looks at every target again on each call, so one that has died drops out and one that has
  // respawned comes back. On equal distances the earlier entry wins; with no living target the
  // result is null.
  const GameObject* Nearest() const {
    const GameObject* best = nullptr;
    float bestDistance = 0;
    const Vector3 p = transform().position();
    for (const auto& ref : targets) {
      const combat::Health* h = ref.get();
      if (!h || h->IsDead()) continue;
      const float d = math::Distance(h->transform().position(), p);
      if (!best || d < bestDistance) {
        best = h->gameObject();
        bestDistance = d;
      }
    }
    return best;
  }

  Vector2 move_{0, 0};
  bool hasTarget_ = false;
  // Keeps its last value when there is no target, so it is meaningful only while hasTarget_ is
  // true.
  Vector3 aimPoint_{0, 0, 0};
  bool fire_ = false;
  bool ultimate_ = false;
};

// Turns a target's model from white to red as it loses health.
class HealthTint : public engine::core::Component {
 public:
  Ref<combat::Health> health;
  Ref<render::MeshRenderer> model;

  void Start() override {
    // Fetched once; without a model the material stays null and Update does nothing.
    if (auto* r = model.get()) material_ = r->material();
  }
  void Update() override {
    const combat::Health* h = health.get();
    if (!h || !material_) return;
    const float f = math::Clamp01(h->CurrentHealth() / h->MaxHealth());
    // Red stays at 0.9 while green and blue fall: full health gives (0.9, 0.9, 0.9), the same as
    // the target material, half health (0.9, 0.575, 0.55) and none (0.9, 0.25, 0.2).
    material_->SetColor("_BaseColor", Vector4(0.9f, 0.25f + 0.65f * f, 0.2f + 0.7f * f, 1));
  }

 private:
  std::shared_ptr<render::Material> material_;
};

// Draws the eight trace shapes in turn, one station each.
class ShapeGallery : public engine::core::Component {
 public:
  // One trace to draw: its look, its two ends, and a radius and angle that stay 0 for the shapes
  // that run plainly from end to end.
  struct Station {
    std::shared_ptr<characters::UltimateVfxProfile> profile;
    Vector3 from;
    Vector3 to;
    float radius;
    float angle;
  };
  std::vector<Station> stations;
  float every = 0.35f;

  void Update() override {
    // The pool has to sit on the same object; without it the gallery stays idle.
    auto* pool = GetComponent<vfx::CombatVfxPool>();
    const double now = Time::time();
    if (!pool || stations.empty() || now < next_) return;
    next_ = now + every;
    // index_ just counts up and the remainder picks the station, so eight stations at 0.35 s each
    // take 2.8 s for a round.
    const Station& s = stations[index_ % stations.size()];
    ++index_;
    // The station keeps shared ownership of the profile, so the plain pointer stays valid for as
    // long as the stations do.
    pool->PlayGeometry(s.profile.get(), s.from, s.to, s.radius, s.angle);
  }

 private:
  double next_ = 0.5;
  size_t index_ = 0;
};

// Counts what happens on the range and says it every few seconds.
class RangeReport : public engine::core::Component {
 public:
  Ref<combat::TankWeapon> weapon;
  Ref<abilities::RocketBarrageLauncher> launcher;
  Ref<combat::UltimateCharge> charge;
  Ref<combat::Health> friendly;
  Ref<abilities::TankAbilityController> abilities;
  Ref<tanks::TankMotor> motor;
  std::vector<Ref<combat::Health>> targets;

  void Start() override {
    // The callbacks capture this, so the subscriptions are kept in a member that belongs to the
    // report. Missing parts are skipped and their counters stay at 0.
    if (auto* w = weapon.get()) subscriptions_.Add(w->Fired.Subscribe([this] { ++shots_; }));
    if (auto* l = launcher.get()) subscriptions_.Add(l->Fired.Subscribe([this] { ++rockets_; }));
    if (auto* a = abilities.get()) {
      // The rocket barrage is the one ability this tank is given, so an offensive action counts as
      // a barrage.
      subscriptions_.Add(a->OffensiveAction.Subscribe([this] { ++barrages_; }));
    }
    for (auto& t : targets) {
      if (auto* h = t.get()) {
        // Counted per target, so one explosion that reaches both posts of a pair adds two hits.
        subscriptions_.Add(h->Damaged.Subscribe([this](float, GameObject*) { ++hits_; }));
        subscriptions_.Add(h->Died.Subscribe([this](GameObject*) { ++kills_; }));
      }
    }
    if (auto* f = friendly.get()) {
      // Kept apart from the target hits, so damage that gets through to the friend shows at once.
      subscriptions_.Add(f->Damaged.Subscribe([this](float, GameObject*) { ++friendlyHits_; }));
    }
  }

  // The figures on the screen follow every quarter second; the log line comes every 3 s.
  void Update() override {
    const double now = Time::time();
    // Comes before the early return for the log line, which would otherwise hold the screen to the
    // 3 s rhythm as well.
    if (now >= nextShown_) {
      nextShown_ = now + 0.25;
      if (ui::Text* text = screen.get()) text->SetText(ScreenFigures());
    }
    if (now < next_) return;
    next_ = now + 3.0;
    char line[256];
    // The buffer size bounds the text, so a longer line is cut off rather than written past the
    // end.
    std::snprintf(line, sizeof line,
                  "t=%.1fs speed %.2f m/s, shots %d, rockets %d (barrages %d), target hits %d, "
                  "kills %d, friendly hits %d, meter %.0f/%.0f",
                  now, Speed(), shots_, rockets_, barrages_, hits_, kills_, friendlyHits_, Meter(),
                  MeterMax());
    engine::core::Log::Info("CombatRange", line);
  }

  Ref<ui::Text> screen;

 private:
  // A missing motor or meter reads as 0, so the report still works on a partly wired range.
  float Speed() const { return motor ? math::Magnitude(motor->PlanarVelocity()) : 0.0f; }
  float Meter() const { return charge ? charge->CurrentCharge() : 0.0f; }
  float MeterMax() const { return charge ? charge->MaxCharge() : 0.0f; }
  std::string ScreenFigures() const {
    char text[320];
    std::snprintf(text, sizeof text,
                  "speed %.2f m/s\nshots %d, rockets %d (barrages %d)\ntarget hits %d, kills "
                  "%d\nfriendly hits %d (friendly fire off)\nmeter %.0f/%.0f",
                  Speed(), shots_, rockets_, barrages_, hits_, kills_, friendlyHits_, Meter(),
                  MeterMax());
    return text;
  }

 private:
  engine::core::Subscriptions subscriptions_;
  int shots_ = 0;
  int rockets_ = 0;
  int barrages_ = 0;
  int hits_ = 0;
  int kills_ = 0;
  int friendlyHits_ = 0;
  // The first log line waits until 3 s on the clock, while the screen figures start at once.
  double next_ = 3.0;
  double nextShown_ = 0.0;
};

// ---------------------------------------------------------------- building

struct Palette {
  std::shared_ptr<render::Material> ground, wall, hull, turret, barrel, target, wreck, friendly;
};

const Palette& Colours() {
  // Created on the first call and kept for the rest of the run, so all targets share these
  // materials and a scene built again reuses them.
  static Palette p = [] {
    Palette c;
    c.ground = render::CreateLitMaterial(Vector4(0.33f, 0.38f, 0.3f, 1), "Combat Range Ground");
    c.wall = render::CreateLitMaterial(Vector4(0.55f, 0.52f, 0.47f, 1), "Combat Range Wall");
    c.hull = render::CreateLitMaterial(Vector4(0.25f, 0.42f, 0.85f, 1), "Combat Range Hull");
    c.turret = render::CreateLitMaterial(Vector4(0.35f, 0.55f, 0.95f, 1), "Combat Range Turret");
    c.barrel = render::CreateLitMaterial(Vector4(0.15f, 0.16f, 0.2f, 1), "Combat Range Barrel");
    c.target = render::CreateLitMaterial(Vector4(0.9f, 0.9f, 0.9f, 1), "Combat Range Target");
    c.wreck = render::CreateLitMaterial(Vector4(0.2f, 0.18f, 0.16f, 1), "Combat Range Wreck");
    c.friendly = render::CreateLitMaterial(Vector4(0.3f, 0.8f, 0.45f, 1), "Combat Range Friend");
    return c;
  }();
  return p;
}

using kit::Block;
using kit::Visual;

// A practice target: a post with health that is wrecked at death and stands again 3 s later.
combat::Health* Target(GameObject* root, const std::string& name, Vector3 position,
                       common::TeamId team, const std::shared_ptr<render::Material>& material) {
  GameObject* g = GameObject::Create(name, root);
  g->transform().SetPosition(position);
  auto* box = g->AddComponent<physics::BoxCollider>();
  // The collider matches the visible post: 1.6 m high and centred at 0.8 m, it stands exactly on
  // the ground.
  box->SetCenter({0, 0.8f, 0});
  box->SetSize({0.9f, 1.6f, 0.9f});
  auto* health = g->AddComponent<combat::Health>(100.0f);
  g->AddComponent<match::TeamMember>(team);
  GameObject* live =
      Visual(render::PrimitiveType::Box, "Post", g, {0, 0.8f, 0}, {0.9f, 1.6f, 0.9f}, material);
  GameObject* wreck = Visual(render::PrimitiveType::Box, "Wreck", g, {0, 0.15f, 0},
                             {1.1f, 0.3f, 1.1f}, Colours().wreck);
  // Hidden at first; post and wreck are two models of one target, and just one should show at a
  // time.
  wreck->SetActive(false);
  auto* respawn = g->AddComponent<combat::TargetRespawnController>();
  // The controller is handed what belongs to the change between standing and wrecked: the health,
  // both models, the collider and the 3 s delay.
  respawn->Configure(health, live, wreck, {box}, 3.0f, {});
  // The friendly dummy goes without a tint and keeps its green, so it stays easy to tell from the
  // enemies.
  if (team != common::TeamId::Blue) {
    auto* tint = g->AddComponent<HealthTint>();
    tint->health = health;
    tint->model = live->GetComponent<render::MeshRenderer>();
  }
  return health;
}

std::shared_ptr<characters::UltimateVfxProfile> ShapeProfile(characters::UltimateTraceShape shape,
                                                             Vector4 color, bool jet) {
  auto p = std::make_shared<characters::UltimateVfxProfile>();
  // Looks the template up by path, so the effect library has to be registered before any profile
  // is made; Build does that first.
  p->trace = engine::core::Templates::Find(jet ? vfx::effect_paths::kJetTrace
                                               : vfx::effect_paths::kTraceLine);
  p->traceShape = shape;
  p->color = engine::assets::Color(color.r, color.g, color.b, color.a);
  p->traceWidth = 0.12f;
  p->traceLifetime = 1.1f;
  p->traceHeight = 0.3f;
  return p;
}

// The shape's authored name ("InwardRing").
std::string ShapeName(characters::UltimateTraceShape shape) {
  // A value that is not in the name table gives an empty string, which would leave the plate
  // without a title.
  for (const auto& [name, value] : engine::assets::EnumNamesOf<characters::UltimateTraceShape>()) {
    if (value == shape) return name;
  }
  return {};
}

void BuildGallery(GameObject* root, render::Camera* camera) {
  using Shape = characters::UltimateTraceShape;
  // Plays through a pool of its own, apart from the one on the tank.
  GameObject* g = GameObject::Create(std::string(kCombatRangeGallery), root);
  g->AddComponent<vfx::CombatVfxPool>();  // profile pools only
  auto* gallery = g->AddComponent<ShapeGallery>();
  struct Spec {
    Shape shape;
    Vector4 color;
    float radius;
    float angle;
  };
  const std::array<Spec, 8> specs = {{
      {Shape::Line, {1.0f, 0.9f, 0.4f, 1}, 0, 0},
      {Shape::Lightning, {0.6f, 0.8f, 1.0f, 1}, 0, 0},
      {Shape::Slash, {1.0f, 0.5f, 0.3f, 1}, 1.6f, 120},
      {Shape::Cone, {1.0f, 0.75f, 0.3f, 1}, 3.0f, 50},
      {Shape::Dash, {0.9f, 0.9f, 0.9f, 1}, 0, 0},
      {Shape::Ring, {0.4f, 1.0f, 0.6f, 1}, 1.3f, 0},
      {Shape::InwardRing, {0.8f, 0.5f, 1.0f, 1}, 1.6f, 0},
      {Shape::Jet, {0.4f, 0.8f, 1.0f, 0.8f}, 3.0f, 40},
  }};
  // The tilt equals the follow camera's angle of 58 degrees, so the plates face the view.
  const GroundPlateStyle plate{.size = {220, 44}, .unitsPerMetre = 50, .tilt = 58, .titleSize = 30};
  for (size_t i = 0; i < specs.size(); ++i) {
    // Stations stand 5 m apart from x = -17.5 to 17.5, and their traces run 3 m north from z =
    // -19. The plates lie just past the far ends and 3 cm up, clear of the ground surface.
    const Vector3 from(-17.5f + 5.0f * float(i), 0.0f, -19.0f);
    CreateGroundPlate(root, camera, from + Vector3(0, 0.03f, 3.6f), ShapeName(specs[i].shape), "",
                      specs[i].color, plate);
    gallery->stations.push_back(
        {ShapeProfile(specs[i].shape, specs[i].color, specs[i].shape == Shape::Jet), from,
         from + Vector3(0, 0, 3), specs[i].radius, specs[i].angle});
  }
}

// Plain pointers into the scene; the objects hang under the root, and this struct does not own
// them.
struct TankParts {
  GameObject* object = nullptr;
  GameObject* turret = nullptr;
  GameObject* muzzle = nullptr;
};

TankParts BuildTankBody(GameObject* root, Vector3 position) {
  TankParts t;
  GameObject* g = GameObject::Create(std::string(kCombatRangeTank), root);
  t.object = g;
  g->transform().SetPosition(position);
  auto* body = g->AddComponent<physics::Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(20.0f);
  // With gravity off as well, the body can slide over the plane and turn about the vertical axis,
  // but cannot sink, climb or tip over when it bumps into something.
  body->SetConstraints(physics::RigidbodyConstraints::FreezePositionY |
                       physics::RigidbodyConstraints::FreezeRotationX |
                       physics::RigidbodyConstraints::FreezeRotationZ);
  auto* box = g->AddComponent<physics::BoxCollider>();
  box->SetCenter({0, 0.5f, 0});
  box->SetSize({1.6f, 1.0f, 2.2f});
  Visual(render::PrimitiveType::Box, "Hull", g, {0, 0.45f, 0}, {1.6f, 0.7f, 2.2f}, Colours().hull);
  Visual(render::PrimitiveType::Box, "Bow", g, {0, 0.62f, 1.0f}, {1.2f, 0.25f, 0.3f},
         Colours().barrel);
  // An empty pivot directly under the tank rather than under the scaled hull model, so it can turn
  // on its own and its children keep their proportions.
  t.turret = GameObject::Create("Turret", g);
  t.turret->transform().SetLocalPosition({0, 0.95f, 0});
  Visual(render::PrimitiveType::Box, "Turret Model", t.turret, {0, 0, 0}, {1.0f, 0.45f, 1.1f},
         Colours().turret);
  GameObject* barrel = Visual(render::PrimitiveType::Cylinder, "Barrel", t.turret, {0, 0, 0.9f},
                              {0.18f, 0.45f, 0.18f}, Colours().barrel);
  // The cylinder stands along its y axis; a quarter turn about x lays it along the turret's
  // forward axis.
  barrel->transform().SetLocalEulerAngles({90, 0, 0});
  t.muzzle = GameObject::Create("Muzzle", t.turret);
  // A child of the turret, so shots start at the barrel's end and follow the turret's heading.
  t.muzzle->transform().SetLocalPosition({0, 0, 1.4f});
  return t;
}

void Build(engine::core::Scene&) {
  // Has to run before the trace profiles and the default effect templates are asked for further
  // down.
  vfx::RegisterEffectLibrary();
  GameObject* root = GameObject::Create("Combat Range");

  GameObject* sun = GameObject::Create("Sun", root);
  sun->transform().SetRotation(math::Euler(55, -30, 0));
  sun->AddComponent<render::Light>()->SetIntensity(1.0f);
  render::RenderSettings::SetAmbientLight(Vector4(0.3f, 0.32f, 0.36f, 1));

  Block("Ground", root, {0, -0.25f, -3}, {48, 0.5f, 42}, Colours().ground);
  Block("North Wall", root, {0, 1.0f, 16.5f}, {20, 2, 1}, Colours().wall);

  // The ring of targets: pairs close enough for one explosion to reach both, lone ones, and
  // the friendly dummy right beside an enemy.
  std::vector<Ref<combat::Health>> enemies;
  for (int i = 0; i < 6; ++i) {
    const float a = float(i) * 60.0f;
    const Vector3 at = math::AngleAxis(a, math::kUp) * Vector3(0, 0, kTargetRing);
    const std::string name = "Target " + std::to_string(i + 1);
    enemies.emplace_back(Target(root, name, at, common::TeamId::Red, Colours().target));
    // Targets 1, 3 and 5 get a neighbour 1.3 m along the ring, which makes nine in all. Target 1
    // stands at (0, 0, 5) and its neighbour at (1.3, 0, 5), within the 1.6 m of a shell's
    // explosion.
    if (i % 2 == 0) {
      const Vector3 side = math::AngleAxis(a + 90.0f, math::kUp) * Vector3(0, 0, 1.3f);
      enemies.emplace_back(
          Target(root, name + "b", at + side, common::TeamId::Red, Colours().target));
    }
  }
  // Beside Target 2, which stands at 60 degrees and has no enemy neighbour: 150 is 60 + 90, the
  // direction along the ring, and puts the friend at about (4.98, 0, 1.37).
  const Vector3 friendAt = math::AngleAxis(60.0f, math::kUp) * Vector3(0, 0, kTargetRing) +
                           math::AngleAxis(150.0f, math::kUp) * Vector3(0, 0, 1.3f);
  combat::Health* friendly = Target(root, std::string(kCombatRangeFriend), friendAt,
                                    common::TeamId::Blue, Colours().friendly);

  // The tank: a slow hull (120 deg/s) and a quicker turret (270 deg/s), so that both turns show;
  // a large meter (300), since the rockets charge it too.
  TankParts t = BuildTankBody(root, {kOrbitRadius, 0, 0});
  GameObject* g = t.object;
  g->AddComponent<combat::Health>(300.0f);
  auto* charge = g->AddComponent<combat::UltimateCharge>(300.0f, 1.0f);
  g->AddComponent<match::TeamMember>(common::TeamId::Blue);
  auto* effects = g->AddComponent<vfx::CombatVfxPool>();
  vfx::UseDefaultTemplates(*effects);
  auto* audio = g->AddComponent<audio::CombatAudioEmitter>();
  audio->UseBuiltInDefaults();
  // Weapon and rocket launcher both draw from this one pool.
  auto* pool = g->AddComponent<combat::ProjectilePool>();
  pool->projectileTemplate = combat::ShellTemplate();
  auto* driver = g->AddComponent<RangeDriver>();

  auto body = std::make_shared<characters::TankDefinition>();
  body->Configure(300, 5.0f, 24.0f, 120.0f, 270.0f, false, 4, 10, 300, 1);
  auto* motor = g->AddComponent<tanks::TankMotor>();
  // The same driver is passed to motor, aim, weapon and ability controller, so they all act on one
  // set of commands.
  motor->Configure(body, driver);
  auto* aim = g->AddComponent<tanks::TankAim>();
  // Shares the definition with the motor, which is where the hull's and the turret's turn rates
  // come from.
  aim->SetLoadout(body, driver, t.turret);
  aim->aimPlaneHeight = kAimHeight;

  auto gun = std::make_shared<characters::WeaponDefinition>();
  gun->Configure(25.0f, 0.45f, 18.0f, 1.2f, 3, 1.5f, 1.6f);
  auto* weapon = g->AddComponent<combat::TankWeapon>();
  weapon->Configure(gun, driver, t.muzzle, pool, g, effects, audio, false);

  auto barrage = std::make_shared<characters::AbilityDefinition>();
  barrage->Configure("ROCKET BARRAGE", characters::AbilityEffectType::RocketBarrage, 2, 0, 1, 1, 1,
                     1, 1.4f, 5, 0.18f, 34, 16, 1.2f, 7);
  auto* launcher = g->AddComponent<abilities::RocketBarrageLauncher>();
  // Built after the weapon because it takes it as an argument, together with the muzzle and pool
  // the weapon uses.
  launcher->Configure(t.muzzle, pool, g, effects, audio, true, weapon);
  auto* modifiers = g->AddComponent<combat::DamageModifierController>();
  auto* controller = g->AddComponent<abilities::TankAbilityController>();
  // The controller ties the parts together, so it is configured once the weapon, meter and
  // launcher exist. The slots passed as null are not used on this tank.
  controller->Configure(nullptr, barrage, driver, motor, modifiers, weapon, charge, effects,
                        nullptr, launcher);

  driver->aim = aim;
  driver->charge = charge;
  // The friendly dummy is left out of this list, so the driver does not aim at it.
  driver->targets = enemies;

  // The camera follows the tank.
  GameObject* cameraObject = GameObject::Create("Main Camera", root);
  auto* camera = cameraObject->AddComponent<render::Camera>();
  // The ears travel with the camera, so loudness follows the distance from the view rather than
  // from the tank.
  cameraObject->AddComponent<engine::audio::AudioListener>();
  camera->SetMain(true);
  camera->SetFieldOfView(55);
  camera->SetFarClipPlane(200);
  camera->SetBackgroundColor(Vector4(0.12f, 0.14f, 0.2f, 1));
  auto* follow = cameraObject->AddComponent<camera::TopDownCameraFollow>();
  follow->target = g;
  follow->height = 17.0f;
  follow->angle = 58.0f;
  follow->planarOffset = Vector2(0, 2.0f);
  // The camera is made after the tank it follows, so the aim receives it only now.
  aim->SetCamera(camera);

  BuildGallery(root, camera);
  const GroundPlateStyle friendPlate{
      .size = {220, 72}, .unitsPerMetre = 50, .tilt = 58, .titleSize = 34, .detailSize = 24};
  // Above its post: on the ground it would lie among the targets beside it.
  CreateGroundPlate(root, camera, friendAt + Vector3(0, 1.9f, 0), "FRIEND", "friendly fire off",
                    Vector4(0.45f, 1.0f, 0.55f, 1), friendPlate);

  // Sits on the root rather than on the tank, as it watches the targets and the friend too.
  auto* report = root->AddComponent<RangeReport>();
  report->weapon = weapon;
  report->launcher = launcher;
  report->charge = charge;
  report->friendly = friendly;
  report->abilities = controller;
  report->motor = motor;
  report->targets = enemies;
  // The figures go into the panel's first text, which RangeReport rewrites four times a second.
  report->screen = CreateFiguresPanel("Range Figures", "COMBAT RANGE", {16, 16}, {420, 160})[0];

  engine::core::Log::Info("CombatRange",
                          "a plain tank circles nine targets and a friendly dummy; friendly fire "
                          "is off, shells explode (1.6 m), a full meter fires the rocket barrage");
}

}  // namespace

void RegisterCombatRange() {
  ::brasswold::scenes::dev::RegisterDevScene(kCombatRangeScene, &Build);
}

}  // namespace brasswold::scenes::dev
