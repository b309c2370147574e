/*
 * Rebuilds the whole gas picture from sines of grid position and real time. Configure binds the
 * billboard batch, and until it has run Refresh returns at once. Refresh sends the safe rectangle
 * to the batch, fills the particle array through AddCloud and hands over the filled front part.
 * The visible count is both the write position and the length handed over, so it has to be zeroed
 * before the first cloud is added.
 */
#include "game/match/modes/battle_royale_gas_presentation.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "game/match/modes/battle_royale_settings.h"

namespace brasswold::match::modes {

using engine::Vector2;
using engine::Vector3;

namespace {
// Adding half before the cast rounds to the nearest step: 0.72 becomes 184, where plain truncation
// would give 183. The clamp keeps the result within a byte.
uint8_t Channel(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

void BattleRoyaleGasPresentation::Configure(std::shared_ptr<engine::render::Material> material) {
  if (clouds_) return;
  auto* batch = GetComponent<engine::render::BillboardBatch>();
  if (!batch) batch = gameObject()->AddComponent<engine::render::BillboardBatch>();
  batch->ClearInstances();
  if (material) batch->SetSharedMaterial(std::move(material));
  batch->SetSortByDistance(true);
  batch->SetMaxScreenSize(0.4f);
  batch->SetShadowCastingMode(engine::render::ShadowCastingMode::Off);
  batch->SetReceiveShadows(false);
  clouds_ = batch;
}

void BattleRoyaleGasPresentation::AddCloud(Vector3 position, float size, float alpha, float seed,
                                           float realTime) {
  // Clouds past the fixed array are dropped. The field goes in before the edge rows, so the rows
  // would lose clouds first. With half extents of 40 the grid has at most 26 by 26 points, well
  // below the limit.
  if (visibleCloudCount_ >= kMaximumClouds) return;
  // One wave moves height, size and rotation together, and the seed shifts its phase so that
  // clouds do not breathe in step.
  const float w = std::sin(13.0f * seed + 0.7f * realTime);
  auto& record = particles_[static_cast<size_t>(visibleCloudCount_++)];
  record.position = position + Vector3(0, 0.15f * w, 0);
  record.size = size + 0.25f * w;
  const uint8_t tint = Channel(0.94f + 0.04f * seed);
  record.color = glm::u8vec4(tint, 255, tint, Channel(alpha));
  record.rotation = 25.0f * seed + 5.0f * w;
}

void BattleRoyaleGasPresentation::Refresh(const BattleRoyaleSettings* settings, Vector2 half,
                                          bool force, bool closing) {
  engine::render::BillboardBatch* batch = clouds_.get();
  // Nothing is drawn in a headless run.
  if (!batch || !settings || engine::core::Runtime::headless()) return;
  const double now = engine::core::Time::unscaledTime();
  // A change of the closing state passes the time limit, so its effect shows at once.
  if (!force && closing == wasClosing_ && now < nextRefresh_) return;
  wasClosing_ = closing;
  nextRefresh_ = now + 0.1;

  const Vector2 center = settings->Center();
  batch->GetPropertyBlock(block_);
  block_.SetVector(kSafeRectangleProperty, engine::Vector4(center.x, center.y, half.x, half.y));
  batch->SetPropertyBlock(block_);

  const Vector2 initial = settings->InitialHalfExtents();
  visibleCloudCount_ = 0;
  // Before any shrinking there is no gas to show. The rectangle was already sent above, so the
  // material has it even then.
  if (!closing && half.x >= initial.x && half.y >= initial.y) {
    batch->ClearInstances();
    return;
  }
  const auto realTime = static_cast<float>(now);

  // Field clouds on a jittered grid, fading in with the distance outside the safe rectangle.
  const Vector2 extent = initial + Vector2(5, 5);
  for (float a = -extent.x; a <= extent.x; a += 3.6f) {
    for (float c = -extent.y; c <= extent.y; c += 3.6f) {
      const float s = std::sin(7.17f * a + 11.31f * c);
      const float x = a + 0.9f * std::sin(2.7f * c);
      const float z = c + 0.9f * std::cos(3.1f * a);
      // Negative inside the rectangle. With half extents of 10, a cloud at x 12 and z 3 gives
      // max(2, -7) = 2, hence t of 0.71, a fade of 0.80 and an alpha of about 0.58.
      const float outside = std::max(std::abs(x) - half.x, std::abs(z) - half.y);
      if (outside <= 0.4f) continue;
      const float t = std::clamp(outside / 2.8f, 0.0f, 1.0f);
      const float fade = 3.0f * t * t - 2.0f * t * t * t;
      AddCloud(Vector3(x + center.x, 0.8f + 0.25f * s, z + center.y), 5.8f + 1.1f * s, 0.72f * fade,
               s, realTime);
    }
  }

  // Edge rows: 0 and 1 run along Z at the left and right, 2 and 3 along X at the near and far
  // side.
  for (int i = 0; i < 4; ++i) {
    const bool alongZ = i < 2;
    const float length = alongZ ? half.y : half.x;
    const float across = alongZ ? half.x : half.y;
    const float sign = (i == 0 || i == 2) ? -1.0f : 1.0f;
    for (float a = -length; a <= length; a += 2.6f) {
      const float s = std::sin(2.0f * static_cast<float>(i) + 3.9f * a);
      const float size = 3.8f + 0.6f * s;
      // The centre is pushed outward by 0.42 of the cloud's size, so larger clouds do not reach
      // further into the safe area. At a half extent of 10 and a size of 3.8 it sits at about
      // 11.6.
      const float offset = sign * (across + 0.42f * size);
      const Vector3 p = alongZ ? Vector3(offset + center.x, 0.6f, a + center.y)
                               : Vector3(a + center.x, 0.6f, offset + center.y);
      AddCloud(p, size, 0.64f, s, realTime);
    }
  }
  batch->SetInstances(std::span<const engine::render::BillboardInstance>(
      particles_.data(), static_cast<size_t>(visibleCloudCount_)));
}

}  // namespace brasswold::match::modes
