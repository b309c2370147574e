/*
 * Tracks the enabled lights in a shared list, which OnEnable and OnDisable keep current, and holds
 * the one ambient colour that RenderSettings reads, sets and resets.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/math/vector_math.h"

namespace engine::render {

namespace {
std::vector<Light*>& Registry() {
  static std::vector<Light*> list;
  return list;
}
Vector4& Ambient() {
  static Vector4 a{0.32f, 0.34f, 0.38f, 1.0f};
  return a;
}
}  // namespace

// registered_ is left at false: the copy is not in the list until its own OnEnable runs.
Light::Light(const Light& o)
    : Component(o),
      color_(o.color_),
      intensity_(o.intensity_),
      cullingMask_(o.cullingMask_),
      shadows_(o.shadows_) {}

// Catches a light destroyed while still enabled, which would leave a dangling pointer in the list.
Light::~Light() {
  if (registered_) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
}

const std::vector<Light*>& Light::all() {
  return Registry();
}

void Light::OnEnable() {
  if (registered_) return;
  registered_ = true;
  Registry().push_back(this);
}

void Light::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Vector3 Light::direction() const {
  return math::Normalized(transform().forward());
}

Vector4 RenderSettings::ambientLight() {
  return Ambient();
}
void RenderSettings::SetAmbientLight(Vector4 c) {
  Ambient() = c;
}
void RenderSettings::Reset() {
  Ambient() = Vector4(0.32f, 0.34f, 0.38f, 1.0f);
}

}  // namespace engine::render
