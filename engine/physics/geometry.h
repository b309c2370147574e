#pragma once
// Exact world-space geometry of the three collider shapes. Bullet finds the candidates and
// casts rays and sweeps; the tests that must be exact (closest points, overlaps, whether a
// query starts inside a collider) are answered here without margins.

#include "engine/math/types.h"
#include "engine/physics/bounds.h"

namespace engine::physics::detail {

enum class ShapeKind { Box, Sphere, Capsule };

struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vector3 centre{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 halfExtents{0, 0, 0};  // box
  float radius = 0;              // sphere and capsule
  // Capsule: the end points of its core segment (the centres of its end spheres).
  Vector3 a{0, 0, 0};
  Vector3 b{0, 0, 0};
};

WorldShape MakeBox(Vector3 centre, Quaternion rotation, Vector3 halfExtents);
WorldShape MakeSphere(Vector3 centre, float radius);
WorldShape MakeCapsule(Vector3 a, Vector3 b, float radius);

// The point of the shape nearest p; p itself when p lies inside or on the surface.
Vector3 ClosestPoint(const WorldShape& s, Vector3 p);

// Distance from the shape's surface to p; 0 inside.
float Distance(const WorldShape& s, Vector3 p);

// Distance between the shape and the segment a-b; 0 when they touch or cross.
float SegmentDistance(const WorldShape& s, Vector3 a, Vector3 b);

// True when p lies deeper than `depth` inside the shape.
bool ContainsPoint(const WorldShape& s, Vector3 p, float depth);

// True when the shapes touch or overlap.
bool Overlaps(const WorldShape& x, const WorldShape& y);

// The same shape with every surface moved inwards by d (never below zero size).
WorldShape Shrunk(const WorldShape& s, float d);

// Where a ray from o along the unit direction d first enters the shape, within maxT: the
// distance and the outward surface normal there. A ray starting inside enters at 0 with the
// normal -d.
bool RayCast(const WorldShape& s, Vector3 o, Vector3 d, float maxT, float& t, Vector3& normal);

// The first contact of a sphere of radius r moving from o along the unit direction d, within
// maxT: the distance travelled, the touched point of the shape and its outward normal. A
// sphere already touching the shape contacts it at 0.
bool SphereCast(const WorldShape& s, float r, Vector3 o, Vector3 d, float maxT, float& t,
                Vector3& point, Vector3& normal);

// World axis-aligned bounds.
Bounds ShapeBounds(const WorldShape& s);

// Closest points between two segments; returns the squared distance.
float SegmentSegmentSq(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1);
float PointSegmentSq(Vector3 p, Vector3 a, Vector3 b);

}  // namespace engine::physics::detail
