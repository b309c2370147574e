#pragma once
// An axis-aligned box (world or mesh-local space): collider bounds, renderer bounds.

#include <algorithm>

#include "engine/math/types.h"

namespace engine {

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};  // half the size

  constexpr Bounds() = default;
  constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  static Bounds MinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }
  static Bounds FromCenterExtents(Vector3 c, Vector3 halfSize) {
    Bounds b;
    b.center = c;
    b.extents = halfSize;
    return b;
  }

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }

  // Grows to include the point or the box.
  void Encapsulate(Vector3 p) { *this = MinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    *this = MinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
  }
  void Expand(float amount) { extents += Vector3(amount * 0.5f); }

  bool Contains(Vector3 p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& b) const {
    Vector3 d = glm::abs(b.center - center);
    Vector3 e = extents + b.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  // The point of the box nearest p (p itself when inside).
  Vector3 ClosestPoint(Vector3 p) const { return glm::clamp(p, min(), max()); }
  float SqrDistance(Vector3 p) const {
    Vector3 d = p - ClosestPoint(p);
    return glm::dot(d, d);
  }

  // The box holding this box after transforming it by m (each axis' half-extent becomes the
  // sum of |M * h| over the box's axes).
  Bounds Transformed(const Matrix4x4& m) const {
    Vector3 c = Vector3(m * Vector4(center, 1.0f));
    Vector3 e(0);
    for (int col = 0; col < 3; ++col) e += glm::abs(Vector3(m[col])) * extents[col];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
  }

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
