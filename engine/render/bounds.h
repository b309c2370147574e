#pragma once
// Bounds (engine/math/bounds.h), rays and the view frustum culling tests boxes against.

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

// The six planes of a view-projection matrix, facing inwards.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4x4& m) {
    Vector4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = Vector4(m[0][i], m[1][i], m[2][i], m[3][i]);
    planes[0] = row[3] + row[0];
    planes[1] = row[3] - row[0];
    planes[2] = row[3] + row[1];
    planes[3] = row[3] - row[1];
    planes[4] = row[3] + row[2];
    planes[5] = row[3] - row[2];
  }
};

}  // namespace engine::render
