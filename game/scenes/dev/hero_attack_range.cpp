/*
 * Builds a range of nine lanes in which heroes attack practice targets by themselves, one attack
 * pattern per lane, and tallies the results on screen. Build fills one Range that the lane
 * functions share: they create bodies, Body appends each to the roster, and Build reads back the
 * new part of the roster to learn whose targets are whose. While it runs, RangeDriver gives the
 * weapon its aim and trigger and starts special moves through the executor, while PracticeTarget,
 * Bleeder and DeathCycle keep health and places cycling. LaneFigures counts from the targets'
 * health events. The match and team objects must exist before the first lane is built, and the
 * match is configured after the last, once the roster is complete.
 */
#include "game/scenes/dev/hero_attack_range.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/characters/attack_pattern.h"
#include "game/characters/tank_definition.h"
#include "game/characters/ultimate_vfx_profile.h"
#include "game/characters/weapon_definition.h"
#include "game/combat/damage_modifier_controller.h"
#include "game/combat/health.h"
#include "game/combat/projectile.h"
#include "game/combat/projectile_pool.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/hero_attacks/character_attack_executor.h"
#include "game/input/command_source.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/team_system.h"
#include "game/scenes/dev/quit_on_escape.h"
#include "game/scenes/dev/range_labels.h"
#include "game/scenes/scene_kit.h"
#include "game/tanks/tank_motor.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/effect_library.h"

namespace brasswold::scenes::dev {

namespace {

using characters::AttackDelivery;
using characters::AttackPattern;
using characters::SpecialAction;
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

// Metres between lane centres. Nine lanes centred on x 0 run from -26 to 26, inside the 72 m wide
// ground.
constexpr float kLaneSpacing = 6.5f;
// Shared by every red target, so kill counts compare between lanes. The Piercer's 14 damage, for
// example, needs 11 hits for a kill.
constexpr float kTargetHealth = 150.0f;

// ---------------------------------------------------------------- range behaviours

// The hero's command source and schedule: it faces its aim, holds fire (the weapon paces the
// shots with its magazine and cooldown) and runs its special moves in turn, each aimed at its
// own point. A hero moved by a dash walks back home shortly after.
class RangeDriver : public engine::core::Component, public input::ITankCommandSource {
 public:
  struct Move {
    // Passed to the executor directly; the weapon's own pattern stays as it is.
    AttackPattern pattern;
    Vector3 aim;  // relative to home
    bool ultimate = false;
  };

  // Anchor of all aiming and the place a dash returns to. Aim points are added to home and not to
  // the current position, so they stay put while the hero is displaced.
  Vector3 home{0, 0, 0};
  // Copied once in Start, so a change made after that has no effect.
  Vector3 aim{0, 0, 10};  // relative to home
  std::vector<Move> moves;
  // Seconds between special moves. It must stay above the 1.5 s dash pause in Update, or a new
  // move would begin before the hero is home.
  float moveEvery = 4.0f;
  bool holdFire = true;

  Vector2 Move() const override { return {0, 0}; }
  Vector2 AimScreenPosition() const override { return {0, 0}; }
  bool HasAimInput() const override { return true; }
  Vector3 AimWorldPosition() const override { return home + currentAim_; }
  bool HasWorldAim() const override { return true; }
  // The trigger is released while a dash is under way, so the weapon does not shoot from the wrong
  // place.
  bool FireHeld() const override { return holdFire && !moving_; }
  // Special moves do not go through this input; Update calls the executor itself.
  bool UltimatePressed() const override { return false; }

  void Start() override {
    currentAim_ = aim;
    // The first special waits 1.5 s, which lets the primary attack show itself first.
    nextMove_ = Time::time() + 1.5;
  }

  void Update() override {
    const double now = Time::time();
    // Turned every frame, because a push or a dash changes the direction from the hero to its
    // fixed aim point. This also undoes the turn made for a special on the previous frame.
    Face(home + currentAim_);
    if (!moves.empty() && now >= nextMove_) {
      nextMove_ = now + moveEvery;
      // The counter only grows and the modulo wraps it. With the Captain's three moves it picks 0,
      // 1, 2, 0 and so on, so each returns every 12 s.
      const auto& move = moves[next_ % moves.size()];
      ++next_;
      // Specials are aimed away from the targets of the primary attack.
      Face(home + move.aim);
      if (auto* executor = GetComponent<hero_attacks::CharacterAttackExecutor>()) {
        executor->TryExecute(move.pattern, move.ultimate);
      }
      // A dash pauses the primary attack until the hero is back home.
      if (move.pattern.special == SpecialAction::DashStrike ||
          move.pattern.special == SpecialAction::DashEmpower) {
        // The pause starts whether or not the executor accepted the move, since its result is not
        // read.
        returnAt_ = now + 1.5;
        moving_ = true;
      }
    }
    if (moving_ && now >= returnAt_) {
      moving_ = false;
      // A hero that is within 1 cm of home is left alone, which spares a needless reset of its
      // body.
      if (math::Distance(transform().position(), home) > 0.01f) Teleport(home);
    }
  }

 private:
  // Turns the hero on the vertical axis only: the height difference is dropped so that it never
  // tilts. A point within 1 cm on the ground plane gives no usable direction to normalise, and the
  // old heading is kept.
  void Face(Vector3 point) {
    Vector3 d = point - transform().position();
    d.y = 0;
    if (math::SqrMagnitude(d) < 0.0001f) return;
    transform().SetRotation(math::LookRotation(math::Normalized(d)));
  }
  // Moves body and transform together, so that neither holds the old place, and clears the
  // velocity first, or what is left of the dash would carry the hero away from home again.
  void Teleport(Vector3 position) {
    if (auto* body = GetComponent<physics::Rigidbody>()) {
      body->SetVelocity({0, 0, 0});
      body->SetPosition(position);
    }
    transform().SetPosition(position);
  }

  Vector3 currentAim_{0, 0, 10};
  double nextMove_ = 0;
  double returnAt_ = 0;
  size_t next_ = 0;
  bool moving_ = false;
};

// A practice target: comes back whole 1.5 s after a death and walks back to its place when
// pushed. With a pace it walks left and right, so that slows show.
class PracticeTarget : public engine::core::Component, public input::ITankCommandSource {
 public:
  Vector3 home{0, 0, 0};
  // Seconds walked in one direction before turning.
  float pace = 0.0f;  // 0: stands

  Vector2 Move() const override {
    // Needed for standing targets: fmod by zero gives NaN, the comparison would be false, and the
    // target would ask to walk left for good.
    if (pace <= 0.0f) return {0, 0};
    // A full cycle lasts twice the pace. With 1.2 the target walks right while the time modulo 2.4
    // is below 1.2 and left for the rest. The phase comes from the global clock, so targets of
    // equal pace turn together.
    return {std::fmod(Time::time(), 2.0 * pace) < pace ? 1.0f : -1.0f, 0.0f};
  }
  Vector2 AimScreenPosition() const override { return {0, 0}; }
  bool HasAimInput() const override { return false; }
  Vector3 AimWorldPosition() const override { return home; }
  bool HasWorldAim() const override { return false; }
  bool FireHeld() const override { return false; }
  bool UltimatePressed() const override { return false; }

  void Update() override {
    const double now = Time::time();
    auto* health = GetComponent<combat::Health>();
    if (health && health->IsDead()) {
      // Zero means no revival is pending. The time is set once, on the first frame seen dead;
      // setting it on each frame would push the revival off for ever.
      if (reviveAt_ == 0) reviveAt_ = now + 1.5;
      if (now >= reviveAt_) {
        reviveAt_ = 0;
        // The combatant resets its whole runtime state; refilling health alone is the fallback for
        // an object without one.
        if (auto* combatant = GetComponent<match::MatchCombatant>()) {
          combatant->ResetRuntimeState();
        } else {
          health->ResetHealth();
        }
        GoHome();
      }
      // A dead target skips the position check, since its revival brings it home anyway.
      return;
    }
    // Pacing targets wander within a metre; pushed ones are put back every 3 s.
    if (now >= nextCheck_) {
      nextCheck_ = now + 3.0;
      // A pacing target needs room for its walk, while a standing one counts as pushed after 5 cm.
      const float allowed = pace > 0.0f ? 1.5f : 0.05f;
      if (math::Distance(transform().position(), home) > allowed) GoHome();
    }
  }

 private:
  void GoHome() {
    if (auto* body = GetComponent<physics::Rigidbody>()) {
      // Without this, the speed left from a push would move the target off its place again at
      // once.
      body->SetVelocity({0, 0, 0});
      body->SetPosition(home);
    }
    transform().SetPosition(home);
  }
  double reviveAt_ = 0;
  double nextCheck_ = 0;
};

// Hurts its own object now and then (an ally to heal, a hero to protect), never to death:
// below 40 % it is made whole again.
class Bleeder : public engine::core::Component {
 public:
  // Must stay below 40 % of the owner's full health, since a hit can land right at that limit. The
  // Medic's ally has 120, so its limit is 48: unhealed, it goes from 60 to 45 with a hit of 15 and
  // is refilled on the next turn.
  float amount = 10;
  float every = 1;
  void Update() override {
    const double now = Time::time();
    if (now < next_) return;
    next_ = now + every;
    auto* health = GetComponent<combat::Health>();
    if (!health || health->IsDead()) return;
    if (health->CurrentHealth() < health->MaxHealth() * 0.4f) {
      health->ResetHealth();
    } else {
      // No attacker is named, so the damage belongs to no hero.
      health->ApplyDamage(amount, nullptr);
    }
  }

 private:
  double next_ = 0;
};

// Kills its hero in the middle of every third attack sequence and brings it back 1.5 s later:
// the rest of that sequence is never delivered.
class DeathCycle : public engine::core::Component {
 public:
  void Update() override {
    const double now = Time::time();
    auto* executor = GetComponent<hero_attacks::CharacterAttackExecutor>();
    auto* health = GetComponent<combat::Health>();
    // Both are looked up on each frame and the cycle idles if either is absent.
    if (!executor || !health) return;
    if (health->IsDead()) {
      // Set when the kill is dealt, so the hero stays down for 1.5 s from that moment.
      if (now >= reviveAt_) {
        if (auto* combatant = GetComponent<match::MatchCombatant>()) {
          combatant->ResetRuntimeState();
        } else {
          health->ResetHealth();
        }
      }
      return;
    }
    // Counts only the change from idle to executing, so a sequence that lasts many frames is
    // counted once.
    if (executor->IsExecuting() && !wasExecuting_) {
      ++sequences_;
      // The Gunner warms up for 0.4 s and fires every 0.3 s, so its shots fall at about 0.4, 0.7
      // and 1.0 s. A kill at 0.55 s lands between the first and the second.
      if (sequences_ % 3 == 0) killAt_ = now + 0.55;  // after the first of three shots
    }
    wasExecuting_ = executor->IsExecuting();
    if (killAt_ > 0 && now >= killAt_) {
      // Zero means no kill is planned; clearing it here keeps the revived hero from being killed
      // again on its next living frame.
      killAt_ = 0;
      reviveAt_ = now + 1.5;
      health->ApplyDamage(health->CurrentHealth(), nullptr);
    }
  }

 private:
  int sequences_ = 0;
  bool wasExecuting_ = false;
  double killAt_ = 0;
  double reviveAt_ = 0;
};

// Counts what each lane's hero does to the targets of its lane and shows it on the screen;
// the Medic's ally shows its health, which the Medic's areas heal.
class LaneFigures : public engine::core::Component {
 public:
  struct Lane {
    std::string name;
    // Only the red bodies of the lane. Crates have health too but are not in the roster, so hits
    // on them are not counted.
    std::vector<Ref<combat::Health>> targets;
    // Empty in lanes without an ally; Line then leaves the ally part out.
    Ref<combat::Health> ally;
    int hits = 0;
    int kills = 0;
    float damage = 0;
  };
  // Must be complete before Start and must not grow or shrink afterwards: the event handlers keep
  // references to its elements, which a reallocation would leave dangling.
  std::vector<Lane> lanes;
  std::vector<Ref<ui::Text>> columns;

  void Start() override {
    for (Lane& lane : lanes) {
      for (auto& target : lane.targets) {
        combat::Health* h = target.get();
        if (!h) continue;
        // The handlers are kept in subscriptions_, so their lifetime is tied to this component,
        // whose lanes they write to.
        subscriptions_.Add(h->Damaged.Subscribe([&lane](float dealt, GameObject*) {
          ++lane.hits;
          lane.damage += dealt;
        }));
        subscriptions_.Add(h->Died.Subscribe([&lane](GameObject*) { ++lane.kills; }));
      }
    }
  }

  void Update() override {
    const double now = Time::time();
    // The text is rebuilt four times a second instead of every frame. The check for no columns
    // also guards the division below.
    if (now < next_ || columns.empty()) return;
    next_ = now + 0.25;
    // Rounded up so that no lane is left over: nine lanes in two columns give (9 + 2 - 1) / 2 = 5,
    // so the first column shows lanes 0 to 4 and the second 5 to 8.
    const size_t perColumn = (lanes.size() + columns.size() - 1) / columns.size();
    for (size_t c = 0; c < columns.size(); ++c) {
      std::string text;
      for (size_t i = c * perColumn; i < std::min(lanes.size(), (c + 1) * perColumn); ++i) {
        text += (text.empty() ? "" : "\n") + Line(lanes[i]);
      }
      if (ui::Text* column = columns[c].get()) column->SetText(text);
    }
  }

 private:
  static std::string Line(const Lane& lane) {
    char line[160];
    // Output longer than the buffer is cut off, not overrun. The result is copied into a string
    // before the buffer is used again for the ally.
    std::snprintf(line, sizeof line, "%s: hits %d, damage %.0f, kills %d", lane.name.c_str(),
                  lane.hits, lane.damage, lane.kills);
    std::string text = line;
    if (const combat::Health* ally = lane.ally.get()) {
      std::snprintf(line, sizeof line, ", ally HP %.0f/%.0f", ally->CurrentHealth(),
                    ally->MaxHealth());
      text += line;
    }
    return text;
  }

  engine::core::Subscriptions subscriptions_;
  double next_ = 0;
};

// ---------------------------------------------------------------- building

struct Palette {
  std::shared_ptr<render::Material> ground, wall, crate, hero, target, ally, dark, shot;
};

// The materials are made on the first call and shared from then on, so changing one recolours
// everything that uses it.
const Palette& Colours() {
  static Palette p = [] {
    Palette c;
    c.ground = render::CreateLitMaterial(Vector4(0.34f, 0.4f, 0.32f, 1), "Range Ground");
    c.wall = render::CreateLitMaterial(Vector4(0.55f, 0.52f, 0.47f, 1), "Range Wall");
    c.crate = render::CreateLitMaterial(Vector4(0.6f, 0.42f, 0.22f, 1), "Range Crate");
    c.hero = render::CreateLitMaterial(Vector4(0.25f, 0.45f, 0.9f, 1), "Range Hero");
    c.target = render::CreateLitMaterial(Vector4(0.85f, 0.25f, 0.2f, 1), "Range Target");
    c.ally = render::CreateLitMaterial(Vector4(0.3f, 0.8f, 0.4f, 1), "Range Ally");
    c.dark = render::CreateLitMaterial(Vector4(0.15f, 0.16f, 0.2f, 1), "Range Dark");
    c.shot = render::CreateUnlitMaterial(Vector4(1.0f, 0.85f, 0.35f, 1), "Range Shot");
    return c;
  }();
  return p;
}

using kit::Block;
using kit::Visual;

// A wall standing on the ground at `base` (its foot centre).
GameObject* WallAt(const std::string& name, GameObject* root, Vector3 base, Vector3 size) {
  return Block(name, root, base + Vector3(0, size.y / 2, 0), size, Colours().wall);
}

// A crate: an obstacle that blocks lines and can be hit.
GameObject* CrateAt(const std::string& name, GameObject* root, Vector3 base) {
  const Vector3 size(1.1f, 1.1f, 1.1f);
  GameObject* g = Block(name, root, base + Vector3(0, size.y / 2, 0), size, Colours().crate);
  g->AddComponent<combat::Health>(5000.0f);
  return g;
}

// Working data of one Build call, passed by reference to each lane. It lives only as long as that
// call, so no component may keep a pointer to the struct itself.
struct Range {
  GameObject* root = nullptr;
  match::MatchController* match = nullptr;
  match::TeamSystem* teams = nullptr;
  // Body appends here, in creation order. Build depends on that order to tell the lanes apart.
  std::vector<Ref<match::MatchCombatant>> roster;
  std::shared_ptr<engine::core::ObjectTemplate> shot;
  std::shared_ptr<characters::TankDefinition> walker;
};

// A standing body of the range: capsule, body that only moves when pushed or walking, health,
// and a combatant of the given team bound to the range's match.
GameObject* Body(Range& range, const std::string& name, Vector3 position, common::TeamId team,
                 float health, const std::shared_ptr<render::Material>& material) {
  GameObject* g = GameObject::Create(name, range.root);
  g->transform().SetPosition(position);
  auto* body = g->AddComponent<physics::Rigidbody>();
  body->SetUseGravity(false);
  body->SetConstraints(physics::RigidbodyConstraints::FreezeRotation |
                       physics::RigidbodyConstraints::FreezePositionY);
  // Makes a push die out, as there is no ground friction to stop a hovering body.
  body->SetLinearDamping(4.0f);
  auto* capsule = g->AddComponent<physics::CapsuleCollider>();
  capsule->SetRadius(0.42f);
  capsule->SetHeight(1.8f);
  // Half of the 1.8 height, which puts the capsule's foot at the body's origin. With bodies at y 0
  // and the top of the ground at -0.02, a gap of 2 cm remains.
  capsule->SetCenter({0, 0.9f, 0});
  g->AddComponent<combat::DamageModifierController>();
  g->AddComponent<combat::Health>(health);
  g->AddComponent<match::TeamMember>(team);
  auto* combatant = g->AddComponent<match::MatchCombatant>(false);
  // Needs range.match to be set already, which is why Build creates the match before any lane.
  combatant->BindMatch(range.match, nullptr);
  range.roster.emplace_back(combatant);
  Visual(render::PrimitiveType::Capsule, "Model", g, {0, 0.9f, 0}, {0.84f, 0.9f, 0.84f}, material);
  Visual(render::PrimitiveType::Box, "Nose", g, {0, 1.35f, 0.4f}, {0.3f, 0.2f, 0.3f},
         Colours().dark);
  return g;
}

// Makes a red body that revives and returns to the position given here. Only one with a pace gets
// a motor, which reads its walking direction from the PracticeTarget.
GameObject* Target(Range& range, const std::string& name, Vector3 position, float pace = 0) {
  GameObject* g = Body(range, name, position, common::TeamId::Red, kTargetHealth, Colours().target);
  auto* practice = g->AddComponent<PracticeTarget>();
  practice->home = position;
  practice->pace = pace;
  if (pace > 0) {
    auto* motor = g->AddComponent<tanks::TankMotor>();
    motor->Configure(range.walker, practice);
  }
  return g;
}

// Damage and speed are taken from the pattern, so the weapon's basic values and its pattern cannot
// disagree. The profile may be null, as in the lanes without special effects.
std::shared_ptr<characters::WeaponDefinition> Weapon(
    const AttackPattern& pattern, float cooldown, int capacity, float recharge,
    std::shared_ptr<characters::UltimateVfxProfile> profile) {
  auto weapon = std::make_shared<characters::WeaponDefinition>();
  weapon->Configure(pattern.damage, cooldown, pattern.speed, 1.0f, capacity, recharge, 0.0f);
  weapon->ConfigurePattern(pattern);
  weapon->ConfigurePresentation(std::move(profile));
  return weapon;
}

// Builds a blue body with everything it needs to shoot by itself. The parts the gun refers to are
// created first, because its Configure takes pointers to them. Lanes add special moves afterwards
// through the RangeDriver added here.
GameObject* Hero(Range& range, const std::string& name, Vector3 home,
                 std::shared_ptr<characters::WeaponDefinition> weapon, Vector3 aim) {
  GameObject* g = Body(range, name, home, common::TeamId::Blue, 200.0f, Colours().hero);
  GameObject* muzzle = GameObject::Create("Muzzle", g);
  // At 0.6 m ahead the muzzle lies outside the capsule of radius 0.42, and a shot of radius 0.12
  // starts clear of it by 0.06 m.
  muzzle->transform().SetLocalPosition({0, 0.9f, 0.6f});
  auto* effects = g->AddComponent<vfx::CombatVfxPool>();
  vfx::UseDefaultTemplates(*effects);
  auto* audio = g->AddComponent<audio::CombatAudioEmitter>();
  audio->UseBuiltInDefaults();
  auto* pool = g->AddComponent<combat::ProjectilePool>();
  pool->Configure(range.shot, 6, 16);
  g->AddComponent<combat::UltimateCharge>();
  auto* driver = g->AddComponent<RangeDriver>();
  driver->home = home;
  driver->aim = aim;
  auto* gun = g->AddComponent<combat::TankWeapon>();
  gun->Configure(std::move(weapon), driver, muzzle, pool, g, effects, audio, true);
  g->AddComponent<hero_attacks::CharacterAttackExecutor>();
  return g;
}

std::shared_ptr<characters::UltimateVfxProfile> Profile(std::string_view active,
                                                        std::string_view trace,
                                                        characters::UltimateTraceShape shape,
                                                        Vector4 color) {
  auto find = [](std::string_view path) -> characters::UltimateVfxProfile::TemplatePtr {
    // An empty path gives a null template without a lookup, which is how a lane leaves an effect
    // out.
    return path.empty() ? nullptr : engine::core::Templates::Find(path);
  };
  auto p = std::make_shared<characters::UltimateVfxProfile>();
  p->active = find(active);
  p->trace = find(trace);
  p->impact = find(vfx::effect_paths::kBurst);
  p->finish = find(vfx::effect_paths::kBurst);
  p->traceShape = shape;
  p->color = engine::assets::Color(color.r, color.g, color.b, color.a);
  p->traceWidth = 0.1f;
  p->traceLifetime = 0.25f;
  p->impactScale = 0.6f;
  return p;
}

// Sets only what each pattern here needs; the other fields keep their defaults until a lane
// changes them.
AttackPattern Make(AttackDelivery delivery, float damage, float range) {
  AttackPattern p;
  p.delivery = delivery;
  p.damage = damage;
  p.range = range;
  return p;
}

// ---------------------------------------------------------------- the lanes

void Piercer(Range& r, float x) {
  // The range of 14 reaches past the third target at 10 m, so the penetration count, not the
  // range, is what spares it.
  AttackPattern p = Make(AttackDelivery::Projectile, 14, 14);
  p.speed = 16;
  p.penetration = 2;
  Hero(r, "Piercer", {x, 0, 0}, Weapon(p, 0.6f, 3, 1.2f, nullptr), {0, 0, 10});
  Target(r, "Piercer First", {x, 0, 4});
  Target(r, "Piercer Second", {x, 0, 7});
  Target(r, "Piercer Third", {x, 0, 10});  // two pierced targets end the shot first
}

void Bomber(Range& r, float x) {
  AttackPattern p = Make(AttackDelivery::Projectile, 40, 12);
  p.speed = 12;
  p.radius = 1.6f;  // bursts into an area that deals the damage once
  Hero(r, "Bomber", {x, 0, 0}, Weapon(p, 1.0f, 2, 1.8f, nullptr), {0, 0, 8});
  Target(r, "Bomber Struck", {x, 0, 8});
  // Offset by 1.1 and 0.6 m from the struck target, about 1.25 m away and so inside the burst
  // radius of 1.6.
  Target(r, "Bomber Splashed", {x + 1.1f, 0, 8.6f});
  Target(r, "Bomber Far", {x - 2.8f, 0, 8});  // beyond the burst
}

void Lobber(Range& r, float x) {
  AttackPattern p = Make(AttackDelivery::Lob, 9, 9);
  p.count = 3;
  p.spread = 36;
  p.radius = 1.3f;
  p.duration = 2;  // each shell leaves an area ticking 9 per second for 2 s
  Hero(r, "Lobber", {x, 0, 0}, Weapon(p, 1.4f, 2, 2.5f, nullptr), {0, 0, 9});
  WallAt("Lobber Wall", r.root, {x, 0, 4}, {5.0f, 1.5f, 0.4f});  // the shells arc over it
  for (int i = 0; i < 3; ++i) {
    // The 36 degree spread splits into -18, 0 and 18 degrees. At 9 m the outer targets stand about
    // 2.8 m to either side, one for each shell.
    const float a = (-18.0f + 18.0f * float(i)) * math::kPi / 180.0f;
    Target(r, "Lobber Target " + std::to_string(i), {x + 9 * std::sin(a), 0, 9 * std::cos(a)});
  }
}

void Tracer(Range& r, float x) {
  AttackPattern p = Make(AttackDelivery::Hitscan, 12, 16);
  p.penetration = 3;
  auto profile = Profile("", vfx::effect_paths::kTraceLine,
                         characters::UltimateTraceShape::Lightning, Vector4(0.4f, 0.9f, 1.0f, 1));
  GameObject* hero = Hero(r, "Tracer", {x, 0, 0}, Weapon(p, 0.7f, 3, 1.0f, profile), {0, 0, 12});
  // Every 4 s a chaining trace with penetration 1: it strikes the first target, then jumps to
  // the nearest visible enemies within 4 m with a clear line, two links at most.
  AttackPattern chain = Make(AttackDelivery::Hitscan, 18, 16);
  chain.special = SpecialAction::Chain;
  hero->GetComponent<RangeDriver>()->moves = {{chain, {0, 0, 12}, false}};
  Target(r, "Tracer First", {x, 0, 5});
  // About 2.66 m from the first target, nearer than the second one at 3 m, so the chain comes here
  // first. From here the second is again about 2.66 m away and takes the next link.
  Target(r, "Tracer Linked", {x + 2.2f, 0, 6.5f});
  Target(r, "Tracer Second", {x, 0, 8});
  WallAt("Tracer Wall", r.root, {x, 0, 11}, {2.0f, 2.0f, 0.4f});  // the piercing trace ends here
  // At 13 m it is within the trace's range of 16, so only the wall protects it.
  Target(r, "Tracer Behind Wall", {x, 0, 13});
  WallAt("Tracer Screen", r.root, {x - 1.3f, 0, 5}, {0.3f, 2.0f, 1.6f});
  Target(r, "Tracer Screened", {x - 2.4f, 0, 5});  // nearer than the link, but behind a wall
}

void Sprayer(Range& r, float x) {
  AttackPattern p = Make(AttackDelivery::Cone, 12, 6);
  p.spread = 60;
  Hero(r, "Sprayer", {x, 0, 0}, Weapon(p, 0.8f, 3, 1.2f, nullptr), {0, 0, 5});
  auto at = [x](float degrees, float distance) {
    const float a = degrees * math::kPi / 180.0f;
    return Vector3(x + distance * std::sin(a), 0, distance * std::cos(a));
  };
  // A spread of 60 reaches 30 degrees to either side of the aim: 22 is inside, -45 is outside, and
  // both targets are well within the 6 m range.
  Target(r, "Sprayer Inside", at(22, 4.5f));
  Target(r, "Sprayer Outside", at(-45, 4.0f));
  CrateAt("Sprayer Crate", r.root, at(0, 2.4f));
  Target(r, "Sprayer Behind Crate", at(0, 4.5f));
}

void Brawler(Range& r, float x) {
  AttackPattern p = Make(AttackDelivery::Melee, 20, 2.2f);
  p.spread = 120;
  auto profile = Profile(vfx::effect_paths::kGlow, vfx::effect_paths::kTraceLine,
                         characters::UltimateTraceShape::Dash, Vector4(1.0f, 0.6f, 0.2f, 1));
  GameObject* hero =
      Hero(r, "Brawler", {x, 0, 0}, Weapon(p, 0.7f, 3, 1.0f, profile), {-1.3f, 0, 1.2f});
  Target(r, "Brawler Sparring", {x - 1.3f, 0, 1.2f});
  // Every 4 s a dash of 6 m toward a wall 3 m ahead: it stops 0.05 m short and strikes all
  // round from there.
  AttackPattern dash = Make(AttackDelivery::Melee, 30, 2.2f);
  dash.special = SpecialAction::DashStrike;
  dash.displacement = 6;
  dash.spread = 360;
  hero->GetComponent<RangeDriver>()->moves = {{dash, {0, 0, 10}, false}};
  // The near side is at z 3.42. Less the capsule radius of 0.42, that leaves the hero 3 m of
  // travel.
  WallAt("Brawler Wall", r.root, {x, 0, 3.92f}, {1.8f, 2.0f, 1.0f});  // its face 3 m ahead
  // About 3.2 m from home, so beyond the 2.2 m reach until the dash has brought the hero to about
  // 1.4 m from it.
  Target(r, "Brawler By The Wall", {x + 1.4f, 0, 2.9f});
}

void Medic(Range& r, float x) {
  AttackPattern p = Make(AttackDelivery::Area, 6, 7);
  p.radius = 2.2f;
  p.duration = 3;
  p.healing = 12;
  p.slow = 0.4f;
  p.slowDuration = 0.6f;
  auto profile = Profile(vfx::effect_paths::kTraceLine, vfx::effect_paths::kTraceLine,
                         characters::UltimateTraceShape::Ring, Vector4(0.4f, 1.0f, 0.5f, 1));
  GameObject* hero = Hero(r, "Medic", {x, 0, 0}, Weapon(p, 2.5f, 2, 3.0f, profile), {0, 0, 7});
  Target(r, "Medic Walker", {x - 0.8f, 0, 7}, 1.2f);
  Target(r, "Medic Runner", {x + 0.9f, 0, 7.4f}, 0.9f);
  // Stands 0.8 m from the aim point, inside the area's radius of 2.2, so the same area that slows
  // and hurts the walkers heals it.
  GameObject* ally = Body(r, "Medic Ally", {x, 0, 6.2f}, common::TeamId::Blue, 120, Colours().ally);
  auto* bleed = ally->AddComponent<Bleeder>();
  bleed->amount = 15;
  bleed->every = 1.5f;
  // Every 4 s a harmless smoke that keeps whoever walks in it slowed by half.
  AttackPattern smoke = Make(AttackDelivery::Area, 0, std::hypot(2.2f, 3.6f));
  smoke.radius = 1.8f;
  smoke.duration = 3;
  smoke.slow = 0.5f;
  hero->GetComponent<RangeDriver>()->moves = {{smoke, {2.2f, 0, 3.6f}, false}};
  Target(r, "Medic Smoked", {x + 2.2f, 0, 3.6f}, 1.0f);
}

void Captain(Range& r, float x) {
  AttackPattern p = Make(AttackDelivery::Hitscan, 10, 12);
  auto profile = Profile(vfx::effect_paths::kGlow, vfx::effect_paths::kTraceLine,
                         characters::UltimateTraceShape::Line, Vector4(1.0f, 0.85f, 0.3f, 1));
  GameObject* hero = Hero(r, "Captain", {x, 0, 0}, Weapon(p, 0.5f, 8, 0.15f, profile), {0, 0, 8});
  Target(r, "Captain Target", {x, 0, 8});
  // Steady damage of the hero's own, since nothing in this lane attacks it.
  auto* hurt = hero->AddComponent<Bleeder>();  // protection shows as smaller hits
  hurt->amount = 10;
  hurt->every = 0.5f;
  AttackPattern protect = Make(AttackDelivery::Hitscan, 0, 0);
  protect.special = SpecialAction::Protection;
  protect.protection = 0.6f;
  // Each of the three effects lasts 3 s and moves start 4 s apart, so one has ended before the
  // next begins and they can be told apart.
  protect.duration = 3;
  AttackPattern overdrive = Make(AttackDelivery::Hitscan, 0, 0);
  overdrive.special = SpecialAction::Overdrive;
  overdrive.fireRateMultiplier = 0.5f;
  overdrive.duration = 3;
  AttackPattern empower = Make(AttackDelivery::Hitscan, 0, 0);
  empower.special = SpecialAction::DashEmpower;
  empower.displacement = 1.5f;
  empower.bonusDamage = 25;  // the next shot only
  // The dash holds the trigger back for 1.5 s, which leaves about as long again for the empowered
  // shot.
  empower.duration = 3;
  hero->GetComponent<RangeDriver>()->moves = {
      {protect, {0, 0, 8}, false}, {overdrive, {0, 0, 8}, false}, {empower, {2, 0, 8}, false}};
}

void Gunner(Range& r, float x) {
  AttackPattern p = Make(AttackDelivery::Hitscan, 8, 12);
  p.count = 3;
  p.interval = 0.3f;
  p.warmup = 0.4f;
  GameObject* hero = Hero(r, "Gunner", {x, 0, 0}, Weapon(p, 1.6f, 3, 1.6f, nullptr), {0, 0, 8});
  hero->AddComponent<DeathCycle>();
  Target(r, "Gunner Target", {x, 0, 8});
}

std::shared_ptr<engine::core::ObjectTemplate> ShotTemplate() {
  return std::make_shared<engine::core::ObjectTemplate>("Dev/HeroAttackRange/Shot", [](GameObject*
                                                                                           parent) {
    GameObject* g = GameObject::Create("Shot", parent);
    auto* sphere = g->AddComponent<physics::SphereCollider>();
    sphere->SetRadius(0.12f);
    // A trigger reports what it overlaps without pushing it, so shots do not shove the targets.
    sphere->SetIsTrigger(true);
    g->AddComponent<combat::Projectile>();
    Visual(render::PrimitiveType::Sphere, "Model", g, {0, 0, 0}, Vector3(0.24f), Colours().shot);
    return g;
  });
}

void Build(engine::core::Scene&) {
  // Registered before any lane is built, since Profile looks effect templates up by path.
  vfx::RegisterEffectLibrary();
  hero_attacks::RegisterHeroAttacks();

  Range r;
  r.root = GameObject::Create("Hero Attack Range");
  r.shot = ShotTemplate();
  r.walker = std::make_shared<characters::TankDefinition>();
  r.walker->Configure(100, 2.0f, 12.0f, 360, 540, false, 0, 0, 100, 1);

  GameObject* camera = GameObject::Create("Main Camera", r.root);
  camera->transform().SetPosition(Vector3(0, 29, -13));
  // The view line meets the ground at z 6, its middle: from height 29 at z -13 it drops 29 m over
  // 19 m forward.
  camera->transform().SetRotation(math::LookRotation(Vector3(0, -29, 19)));
  auto* cam = camera->AddComponent<render::Camera>();
  camera->AddComponent<engine::audio::AudioListener>();
  cam->SetMain(true);
  cam->SetFieldOfView(60);
  cam->SetFarClipPlane(200);
  cam->SetBackgroundColor(Vector4(0.12f, 0.14f, 0.2f, 1));
  GameObject* sun = GameObject::Create("Sun", r.root);
  sun->transform().SetRotation(math::Euler(55, -30, 0));
  sun->AddComponent<render::Light>()->SetIntensity(1.0f);
  render::RenderSettings::SetAmbientLight(Vector4(0.3f, 0.32f, 0.36f, 1));

  // The bodies hover (no gravity, height locked) a little above the ground: a sweep of a body
  // that exactly touches the floor would find the floor at once.
  Block("Ground", r.root, {0, -0.27f, 6}, {72, 0.5f, 30}, Colours().ground);

  GameObject* matchObject = GameObject::Create("Range Match", r.root);
  r.teams = matchObject->AddComponent<match::TeamSystem>();
  // Every body binds to this match as it is created, but Configure has to wait for the end of
  // Build, because it takes the full roster.
  r.match = matchObject->AddComponent<match::MatchController>();

  // Each lane is named on a plate before its hero, with what its attack shows.
  struct LaneSpec {
    void (*build)(Range&, float);
    const char* detail;
  };
  // Must keep the same order as kHeroAttackRangeHeroes: the check below compares the lengths only,
  // while names and ally detection pair the two by index.
  const LaneSpec lanes[] = {
      {Piercer, "pierces 2"},    {Bomber, "bursts 1.6 m"},  {Lobber, "3 shells, areas"},
      {Tracer, "trace, chains"}, {Sprayer, "cone, crate"},  {Brawler, "melee, dash"},
      {Medic, "heals, slows"},   {Captain, "self effects"}, {Gunner, "burst, dies"}};
  static_assert(std::size(lanes) == std::size(kHeroAttackRangeHeroes));
  const GroundPlateStyle plate{
      .size = {300, 112}, .unitsPerMetre = 50, .tilt = 57, .titleSize = 46, .detailSize = 34};
  auto* figures = r.root->AddComponent<LaneFigures>();
  const int count = int(std::size(lanes));
  for (int i = 0; i < count; ++i) {
    // Centres the row on x 0: with nine lanes, index 0 gives (0 - 4) * 6.5 = -26 and index 4 gives
    // 0.
    const float x = (float(i) - float(count - 1) / 2) * kLaneSpacing;
    // Bodies appended from here on belong to this lane.
    const size_t first = r.roster.size();
    lanes[i].build(r, x);
    LaneFigures::Lane lane;
    lane.name = std::string(kHeroAttackRangeHeroes[i]);
    for (size_t k = first; k < r.roster.size(); ++k) {
      GameObject* body = r.roster[k]->gameObject();
      auto* health = body->GetComponent<combat::Health>();
      if (body->GetComponent<match::TeamMember>()->Team() == common::TeamId::Red) {
        // Adds the body's health to the tally; LaneFigures subscribes to it later, in its Start.
        lane.targets.emplace_back(health);
      } else if (body->name() != lane.name) {
        // A blue body that does not carry the lane's name is taken for the ally, so a hero must be
        // named exactly like its lane. With several allies the last one would be shown.
        lane.ally = health;
      }
    }
    figures->lanes.push_back(std::move(lane));
    CreateGroundPlate(r.root, cam, {x, 0.03f, -1.9f}, std::string(kHeroAttackRangeHeroes[i]),
                      lanes[i].detail, Vector4(0.55f, 0.75f, 1.0f, 1), plate);
  }
  for (ui::Text* column :
       CreateFiguresPanel("Lane Figures", "HERO ATTACK RANGE  ·  lanes from the left", {16, 548},
                          {1248, 160}, 2)) {
    figures->columns.emplace_back(column);
  }

  // Teams decide who is hurt and who is healed; the match itself never starts.
  r.match->Configure(nullptr, nullptr, nullptr, nullptr, r.teams, nullptr, r.roster,
                     common::GameModeKind::Annihilation, false);
  engine::core::Log::Info("HeroAttackRange",
                          "lanes from the left: Piercer, Bomber, Lobber, Tracer, Sprayer, "
                          "Brawler, Medic, Captain, Gunner");
}

}  // namespace

void RegisterHeroAttackRange() {
  ::brasswold::scenes::dev::RegisterDevScene(kHeroAttackRangeScene, &Build);
}

}  // namespace brasswold::scenes::dev
