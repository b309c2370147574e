#pragma once
// Directional lights and the ambient light. A light shines along its object's +Z. Lit materials
// receive the ambient light plus up to four directional lights whose culling mask includes the
// renderer's layer.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine::render {

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

class Light : public engine::core::Component {
 public:
  Light() = default;
  Light(const Light& other);
  ~Light() override;

  LightType type() const { return LightType::Directional; }
  Vector4 color() const { return color_; }
  void SetColor(Vector4 c) { color_ = c; }
  float intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  uint32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  // Recorded; no shadows are drawn.
  LightShadows shadows() const { return shadows_; }
  void SetShadows(LightShadows s) { shadows_ = s; }

  // The direction the light travels (world space, unit length).
  Vector3 direction() const;

  // Every active, enabled light.
  static const std::vector<Light*>& all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector4 color_{1, 1, 1, 1};
  float intensity_ = 1.0f;
  uint32_t cullingMask_ = 0xffffffffu;
  LightShadows shadows_ = LightShadows::None;
  bool registered_ = false;
};

// Scene-wide lighting settings.
class RenderSettings {
 public:
  static Vector4 ambientLight();
  static void SetAmbientLight(Vector4 c);
  static void Reset();
};

}  // namespace engine::render
