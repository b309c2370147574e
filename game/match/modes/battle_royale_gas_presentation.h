#pragma once
// The toxic gas of Battle Royale drawn as a field of slowly breathing cloud billboards covering
// everything outside the safe rectangle, plus a denser row along each of its edges. The clouds
// are placed from a fixed pattern and handed to a billboard batch; nothing is simulated. Real
// rebuilds are limited to ten per second of real time, so the clouds keep breathing while the
// game is paused. A headless run draws nothing and builds nothing.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace brasswold::match::modes {

class BattleRoyaleSettings;

class BattleRoyaleGasPresentation : public engine::core::Component {
 public:
  static constexpr int32_t kMaximumClouds = 2048;
  static constexpr const char* kSafeRectangleProperty = "_SafeRectangle";

  // Only the first call has an effect.
  void Configure(std::shared_ptr<engine::render::Material> material);
  void Refresh(const BattleRoyaleSettings* settings, engine::Vector2 half, bool force,
               bool closing);
  int32_t VisibleCloudCount() const { return visibleCloudCount_; }
  engine::render::BillboardBatch* Clouds() const { return clouds_.get(); }

  void RemapReferences(const engine::core::RefRemap& map) override { clouds_.Remap(map); }

 private:
  void AddCloud(engine::Vector3 position, float size, float alpha, float seed, float realTime);

  std::array<engine::render::BillboardInstance, kMaximumClouds> particles_{};
  engine::render::MaterialPropertyBlock block_;  // kept: refilled on every refresh
  engine::core::Ref<engine::render::BillboardBatch> clouds_;
  double nextRefresh_ = 0;
  bool wasClosing_ = false;
  int32_t visibleCloudCount_ = 0;
};

}  // namespace brasswold::match::modes
