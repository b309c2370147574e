#pragma once
// Bounds (engine/math/bounds.h) and rays.

#include <algorithm>

#include "engine/math/bounds.h"
#include "engine/math/types.h"

namespace engine::render {

using Bounds = engine::Bounds;

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine::render
