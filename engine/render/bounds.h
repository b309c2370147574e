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
  // False only for a box wholly outside one plane. A box holding another passes whenever the
  // held one does, so a box around several may be tested before its parts. A NaN box passes.
  bool Test(const Bounds& b) const {
    for (const Vector4& p : planes) {
      Vector3 n(p);
      if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0) return false;
    }
    return true;
  }
};

}  // namespace engine::render
