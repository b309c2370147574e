#pragma once
// Layer masks and the trigger rule every query takes.

#include <cstdint>

namespace engine::physics {

// Bit n stands for layer n (0..31). Queries apply the mask exactly as given.
using LayerMask = uint32_t;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask kNoLayers = 0;

constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? (LayerMask{1} << layer) : LayerMask{0};
}
constexpr LayerMask AllLayersExcept(int layer) {
  return kAllLayers & ~LayerBit(layer);
}
constexpr bool MaskContains(LayerMask mask, int layer) {
  return (mask & LayerBit(layer)) != 0;
}

// Whether a query reports trigger colliders. UseGlobal follows
// Physics::queriesHitTriggers(), which is true unless changed.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

}  // namespace engine::physics
