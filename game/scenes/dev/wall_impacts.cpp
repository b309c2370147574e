/*
 * Builds a fixed stage with camera, sun, ground, wall, plates and text panel, then keeps firing
 * pooled effects at six points around the wall. Build runs once for the scene and puts the effect
 * pool and the driver on one object, because the driver's Update looks for the pool among its own
 * object's components. Both groups take their positions from WallImpactPoint, and the plates are
 * placed by hand to match them.
 */
#include "game/scenes/dev/wall_impacts.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/scenes/dev/quit_on_escape.h"
#include "game/scenes/dev/range_labels.h"
#include "game/scenes/scene_kit.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/effect_library.h"

namespace brasswold::scenes::dev {

namespace {

using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
using engine::core::Time;
namespace math = engine::math;
namespace render = engine::render;

// The follow camera's own framing in the arenas.
constexpr float kCameraHeight = 13.0f;
// Pitch below the horizontal in degrees. It sets how far back the camera stands and also tilts the
// ground plates, so both follow a change here.
constexpr float kCameraAngle = 55.0f;
// A wall of the arenas' full collider height; thick, so the effects behind stand close to it.
constexpr float kWallHeight = 2.4f;
// Half of this, 0.5, lies on each side of z = 0, which the distances of the effects must exceed to
// stay outside the wall.
constexpr float kWallThickness = 1.0f;
constexpr float kEffectHeight = 0.7f;
// Leaves 0.9 - 0.5 = 0.4 m to the far face. The camera's sight line over the wall's top passes
// about 1.96 m high here, so an effect centred at 0.7 m starts well hidden.
constexpr float kBehindDistance = 0.9f;  // from the wall's middle

void Build(engine::core::Scene&) {
  vfx::RegisterEffectLibrary();
  GameObject* root = GameObject::Create("Wall Impacts");

  GameObject* cameraObject = GameObject::Create("Main Camera", root);
  // Stepping back by height / tan(angle) makes the view's centre hit the world origin, at the
  // wall's foot: 13 / tan(55°) is about 9.1 m.
  const float back = kCameraHeight / std::tan(math::kDeg2Rad * kCameraAngle);
  cameraObject->transform().SetPosition({0, kCameraHeight, -back});
  cameraObject->transform().SetRotation(math::LookRotation(Vector3(0, -kCameraHeight, back)));
  auto* camera = cameraObject->AddComponent<render::Camera>();
  camera->SetMain(true);
  camera->SetFieldOfView(60);
  camera->SetFarClipPlane(200);
  camera->SetBackgroundColor(Vector4(0.12f, 0.14f, 0.2f, 1));
  GameObject* sun = GameObject::Create("Sun", root);
  sun->transform().SetRotation(math::Euler(55, -30, 0));
  sun->AddComponent<render::Light>()->SetIntensity(1.0f);
  render::RenderSettings::SetAmbientLight(Vector4(0.3f, 0.32f, 0.36f, 1));

  // Centred half its thickness down, so the ground's top is at y = 0, where the wall stands.
  kit::Block("Ground", root, {0, -0.25f, 0}, {30, 0.5f, 24},
             render::CreateLitMaterial(Vector4(0.34f, 0.4f, 0.32f, 1), "Impacts Ground"));
  kit::Block(std::string(kWallImpactsWall), root, {0, kWallHeight / 2, 0},
             {16, kWallHeight, kWallThickness},
             render::CreateLitMaterial(Vector4(0.55f, 0.52f, 0.47f, 1), "Impacts Wall"));

  const GroundPlateStyle plate{.size = {360, 90},
                               .unitsPerMetre = 60,
                               .tilt = kCameraAngle,
                               .titleSize = 40,
                               .detailSize = 28};
  const Vector4 label(1.0f, 0.85f, 0.35f, 1);
  // The plates' x of -4.5 and 4.5 are the middle points of the two groups; move them together with
  // WallImpactPoint.
  CreateGroundPlate(root, camera, {-4.5f, 0.03f, -3.2f}, "IN FRONT", "of the wall: shown", label,
                    plate);
  CreateGroundPlate(root, camera, {4.5f, 0.03f, -3.2f}, "BEHIND", "the wall: hidden by it", label,
                    plate);

  GameObject* effects = GameObject::Create("Impact Effects", root);
  auto* pool = effects->AddComponent<vfx::CombatVfxPool>();
  vfx::UseDefaultTemplates(*pool);
  effects->AddComponent<WallImpactsDriver>();

  std::vector<engine::ui::Text*> text =
      CreateFiguresPanel("Wall Impacts Panel", "WALL IMPACTS", {16, 16}, {820, 96});
  text[0]->SetText(
      "The same impacts and explosions play on both sides of the wall, over and over.\n"
      "Behind it, the wall hides them: only what rises above its top shows.");
}

}  // namespace

Vector3 WallImpactPoint(int index, bool behind) {
  const float x = (behind ? 2.5f : -6.5f) + 2.0f * float(index);
  return {x, kEffectHeight, behind ? kBehindDistance : -kBehindDistance - 0.4f};
}

void WallImpactsDriver::Update() {
  const double now = Time::time();
  if (now < nextAt_) return;
  // Counted from now rather than from the old due time, so a long frame delays the next round
  // instead of causing a burst of late ones.
  nextAt_ = now + interval;
  auto* pool = GetComponent<vfx::CombatVfxPool>();
  if (!pool) return;
  // The middle point of each group bursts as an explosion, the others as shot impacts.
  for (const bool behind : {false, true}) {
    for (int i = 0; i < kWallImpactPoints; ++i) {
      const vfx::CombatVfxType type =
          i == 1 ? vfx::CombatVfxType::Explosion : vfx::CombatVfxType::Impact;
      pool->Play(type, WallImpactPoint(i, behind), math::Identity(), 1.0f, nullptr);
    }
  }
  // Reached only when a pool was there to play on, so the count leaves out turns without one.
  ++rounds_;
}

void RegisterWallImpacts() {
  ::brasswold::scenes::dev::RegisterDevScene(kWallImpactsScene, &Build);
}

}  // namespace brasswold::scenes::dev
