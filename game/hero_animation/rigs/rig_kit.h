#pragma once
// The kit every visual rig is built with: primitive parts with shared paints, and the common
// hero body whose joints the animator graph moves.
//
// A hero rig:
//   Rig (TankVisualRig, HeroAnimationPresenter)
//     Pivot                      the aim pivot: the hero's whole model turns with it
//       Muzzle                   where plain shots leave, at the weapon's tip at rest
//       Model (Animator)
//         Bob / Hips / LegL, LegR, Torso / Head, ArmL, ArmR
// Each joint rests at no rotation; an arm's stance lives in its "Pose" child, and its hand
// carries a "Grip" turned back to the pivot's axes, so a weapon is built looking along +Z
// whatever the stance. Lengths are metres before the model's scale.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "game/hero_animation/hero_animator_graph.h"

namespace engine::render {
class Material;
}

namespace brasswold::hero_animation::rigs {

using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;

// 0xRRGGBB as an opaque colour.
constexpr Vector4 Rgb(uint32_t rgb) {
  return Vector4(float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
                 float(rgb & 0xff) / 255.0f, 1.0f);
}

// A lit paint per colour, shared by every part of that colour; a glowing one adds emission.
std::shared_ptr<engine::render::Material> Paint(Vector4 color, float glow = 0.0f);

// An empty node at a local place and rotation (Euler degrees).
GameObject* Node(GameObject* parent, const std::string& name, Vector3 position = {0, 0, 0},
                 Vector3 euler = {0, 0, 0});
// Primitive parts, centred at `position`. Sizes are full extents; a capsule or cylinder lies
// along its local Y (turn it with `euler`).
GameObject* Box(GameObject* parent, Vector3 position, Vector3 size, Vector4 color,
                Vector3 euler = {0, 0, 0}, float glow = 0.0f);
GameObject* Ball(GameObject* parent, Vector3 position, Vector3 size, Vector4 color,
                 Vector3 euler = {0, 0, 0}, float glow = 0.0f);
GameObject* Capsule(GameObject* parent, Vector3 position, float diameter, float height,
                    Vector4 color, Vector3 euler = {0, 0, 0}, float glow = 0.0f);
GameObject* Cylinder(GameObject* parent, Vector3 position, float diameter, float height,
                     Vector4 color, Vector3 euler = {0, 0, 0}, float glow = 0.0f);

struct BodyShape {
  float scale = 1.0f;
  float legLength = 0.5f;
  float legWidth = 0.17f;
  float hipSpacing = 0.12f;  // each leg's offset from the middle
  float torsoWidth = 0.5f;
  float torsoHeight = 0.5f;
  float torsoDepth = 0.32f;
  float armLength = 0.48f;
  float armWidth = 0.14f;
  float headSize = 0.44f;
  bool roundHead = false;
};

struct BodyColors {
  Vector4 skin = Rgb(0xe8b48c);
  Vector4 top = Rgb(0x808080);
  Vector4 sleeves = Rgb(0x808080);
  Vector4 bottom = Rgb(0x404040);
  Vector4 shoes = Rgb(0x2a2a2a);
  Vector4 hands = Rgb(0xe8b48c);
  Vector4 eyes = Rgb(0x1a1a22);
};

// Euler degrees of each arm's stance: a hanging arm is (0, 0, 0); (-90, 0, 0) points forward.
struct Stance {
  Vector3 armL{0, 0, -6};
  Vector3 armR{0, 0, 6};
};

namespace stances {
inline constexpr Stance kRelaxed{{0, 0, -6}, {0, 0, 6}};
inline constexpr Stance kRifle{{-72, 32, 0}, {-82, -6, 0}};
inline constexpr Stance kPistol{{-5, 0, -8}, {-86, 0, 0}};
inline constexpr Stance kDual{{-86, 6, 0}, {-86, -6, 0}};
inline constexpr Stance kFists{{-62, 22, 0}, {-62, -22, 0}};
inline constexpr Stance kBlade{{-10, 0, -12}, {-48, 0, 8}};
inline constexpr Stance kTwoHanded{{-55, 30, 0}, {-55, -20, 0}};
inline constexpr Stance kToss{{-25, 0, -10}, {-40, 0, 10}};
inline constexpr Stance kNozzle{{-70, 28, 0}, {-86, 0, 0}};
inline constexpr Stance kBow{{-88, 4, 0}, {-80, -28, 0}};
inline constexpr Stance kClaws{{-48, 10, -12}, {-48, -10, 12}};
}  // namespace stances

// Handles of a built hero body, for the hero's own parts.
struct HeroBody {
  GameObject* root = nullptr;
  GameObject* pivot = nullptr;
  GameObject* model = nullptr;
  GameObject* bob = nullptr;
  GameObject* hips = nullptr;
  GameObject* torso = nullptr;
  GameObject* head = nullptr;
  GameObject* armL = nullptr;
  GameObject* armR = nullptr;
  GameObject* legL = nullptr;
  GameObject* legR = nullptr;
  GameObject* handL = nullptr;
  GameObject* handR = nullptr;
  // At the hands, in the pivot's axes (+Z forward, +Y up).
  GameObject* gripL = nullptr;
  GameObject* gripR = nullptr;
  BodyShape shape;
  BodyColors colors;
  // Heights in the torso's and head's frames.
  float TorsoTop() const { return shape.torsoHeight; }
  float HeadCentre() const { return shape.headSize * 0.5f + 0.03f; }
  float HeadTop() const { return shape.headSize + 0.03f; }
  float HeadFront() const { return shape.headSize * (shape.roundHead ? 0.48f : 0.5f); }
};

// Builds the common body (pelvis, legs, torso, head with eyes, arms with hands) under a new
// rig root. Parts the hero replaces (a chicken's head, a robot's box head) can be hidden by
// passing `withFace` false or deactivating them.
HeroBody BuildHeroBody(GameObject* parent, const BodyShape& shape, const BodyColors& colors,
                       const Stance& stance, bool withFace = true);

// Finishes a hero rig: the muzzle at the first socket's rest position (or in front of the
// chest without one), the visual rig, the animator with the style's controller, and the
// presenter with the emission sockets.
void FinishHero(HeroBody& body, HeroAttackStyle style, std::vector<GameObject*> sockets);

// An animator on `part` playing a moving part's reaction to each shot.
void AddMechanism(GameObject* part, MechanicalMotion motion);

}  // namespace brasswold::hero_animation::rigs
