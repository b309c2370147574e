#pragma once
// The effects of one hero weapon or ultimate: effect templates, a trace shape, colour, widths,
// scales and two sounds. Weapon and ability definitions refer to it; the combatant's effect
// pools play it.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/assets/color.h"
#include "engine/assets/field_list.h"
#include "engine/core/scene.h"
#include "game/common/audio_clip.h"

namespace brasswold::characters {

// The outline a trace effect draws.
enum class UltimateTraceShape : int32_t {
  Line = 0,
  Lightning = 1,
  Slash = 2,
  Cone = 3,
  Dash = 4,
  Ring = 5,
  InwardRing = 6,
  Jet = 7,
};

inline engine::assets::EnumNames<UltimateTraceShape> DescribeEnum(UltimateTraceShape) {
  return {{"Line", UltimateTraceShape::Line},
          {"Lightning", UltimateTraceShape::Lightning},
          {"Slash", UltimateTraceShape::Slash},
          {"Cone", UltimateTraceShape::Cone},
          {"Dash", UltimateTraceShape::Dash},
          {"Ring", UltimateTraceShape::Ring},
          {"InwardRing", UltimateTraceShape::InwardRing},
          {"Jet", UltimateTraceShape::Jet}};
}

// Authored data; a missing template means that effect is not shown.
struct UltimateVfxProfile : engine::assets::DataAsset {
  static constexpr std::string_view kAssetType = "UltimateVfxProfile";

  using TemplatePtr = std::shared_ptr<engine::core::ObjectTemplate>;

  TemplatePtr activation;
  TemplatePtr emission;
  TemplatePtr projectile;
  TemplatePtr impact;
  TemplatePtr active;
  TemplatePtr finish;
  TemplatePtr trace;
  UltimateTraceShape traceShape = UltimateTraceShape::Line;
  engine::assets::Color color;
  float traceWidth = 0.12f;
  float traceLifetime = 0.16f;
  float traceHeight = 0.0f;
  float activationScale = 1.0f;
  float emissionScale = 1.0f;
  float impactScale = 1.0f;
  float projectileScale = 1.0f;
  float activeScale = 1.0f;
  bool hideDefaultProjectile = false;
  // Played by the combat audio emitter at each emission and when an area or effect finishes.
  common::AudioClipPtr emissionClip;
  common::AudioClipPtr finishClip;

  static void DescribeFields(engine::assets::FieldList<UltimateVfxProfile>& f);
};

}  // namespace brasswold::characters
