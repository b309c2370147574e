/*
 * Answers distance, containment, overlap and cast queries for boxes, spheres and capsules. A
 * sphere or capsule is treated as a point or segment with a radius, so most of its queries reduce
 * to a distance compared with that radius; a box is mostly handled in its own frame, where its
 * faces are axis-aligned. A moving sphere is cast as a ray against the shape grown by the sphere's
 * radius. The functions share no state, and the casts rely on a direction of unit length.
 */
#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics::detail {

namespace {

// Two surfaces closer than this count as touching: absorbs the rounding of the transforms.
constexpr float kTouch = 1e-6f;

float Dot(Vector3 a, Vector3 b) {
  return glm::dot(a, b);
}

Vector3 ToLocal(const WorldShape& s, Vector3 p) {
  return glm::inverse(s.rotation) * (p - s.centre);
}

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len2 = Dot(ab, ab);
  // A segment of zero length would divide by zero below; its only point is the answer.
  if (len2 <= 0) return a;
  float t = std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Squared distance from a point (box-local) to the box [-h, h].
float BoxPointSq(Vector3 local, Vector3 h) {
  float sum = 0;
  // Only axes on which the point lies beyond a face add to the sum. For local (3, 0, 5) and h (1,
  // 1, 1) it is 2² + 0 + 4² = 20.
  for (int i = 0; i < 3; ++i) {
    float excess = std::fabs(local[i]) - h[i];
    if (excess > 0) sum += excess * excess;
  }
  return sum;
}

// Exact distance between a segment and a box. Along the segment the squared distance is a
// convex piecewise quadratic whose pieces change where the segment crosses a face plane; each
// piece is minimised in closed form.
float BoxSegmentDistance(const WorldShape& box, Vector3 a, Vector3 b) {
  Vector3 p = ToLocal(box, a);
  Vector3 d = glm::inverse(box.rotation) * (b - a);
  const Vector3 h = box.halfExtents;
  // Room for the two ends plus two face planes on each of three axes.
  float cuts[8];
  int n = 0;
  cuts[n++] = 0.0f;
  cuts[n++] = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to these faces never crosses their planes, and the division below would
    // be by zero.
    if (d[i] == 0) continue;
    for (float side : {-h[i], h[i]}) {
      float t = (side - p[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  // At most eight values: an insertion sort.
  for (int k = 1; k < n; ++k) {
    float v = cuts[k];
    int m = k;
    for (; m > 0 && cuts[m - 1] > v; --m) cuts[m] = cuts[m - 1];
    cuts[m] = v;
  }
  auto f = [&](float t) { return BoxPointSq(p + d * t, h); };
  float best = std::min(f(0.0f), f(1.0f));
  for (int k = 0; k + 1 < n && best > 0; ++k) {
    float t0 = cuts[k];
    float t1 = cuts[k + 1];
    if (t1 <= t0) continue;
    // No face plane is crossed inside a piece, so its midpoint tells for the whole piece which
    // side of the box each axis is on.
    float tm = 0.5f * (t0 + t1);
    // Quadratic A t^2 + B t of this piece (the constant does not move the minimum).
    float qa = 0;
    float qb = 0;
    for (int i = 0; i < 3; ++i) {
      float x = p[i] + d[i] * tm;
      float u;
      if (x > h[i]) {
        u = p[i] - h[i];
      } else if (x < -h[i]) {
        u = p[i] + h[i];
      } else {
        continue;
      }
      // An axis outside the box adds (u + d t)², whose t² and t coefficients are collected here.
      qa += d[i] * d[i];
      qb += 2 * u * d[i];
    }
    // The minimum lies at -B / 2A, held within the piece; when A is 0 the distance is constant and
    // either end will do. For h (1, 1, 1) and a segment from (4, 1, 0) to (1, 4, 0), A is 18 and B
    // is -18, so t is 0.5 and the squared distance 4.5, against 9 at both ends.
    float t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : t0;
    best = std::min({best, f(t), f(t1)});
  }
  return std::sqrt(best);
}

// A separating-axis test: two boxes are apart exactly when their projections are disjoint on one
// of 15 axes, namely three face normals of each box and the nine cross products of their edges.
// The first gap found ends the test.
bool BoxesOverlap(const WorldShape& x, const WorldShape& y) {
  glm::mat3 ra = glm::mat3_cast(x.rotation);
  glm::mat3 rb = glm::mat3_cast(y.rotation);
  const Vector3 ea = x.halfExtents;
  const Vector3 eb = y.halfExtents;
  float r[3][3];
  float ar[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Column i of each matrix is that box's axis i in world space, so r holds y's axes as seen
      // from x's frame.
      r[i][j] = Dot(ra[i], rb[j]);
      // The epsilon keeps near-parallel edge axes from producing false separations.
      ar[i][j] = std::fabs(r[i][j]) + 1e-6f;
    }
  }
  Vector3 tw = y.centre - x.centre;
  float t[3] = {Dot(tw, ra[0]), Dot(tw, ra[1]), Dot(tw, ra[2])};
  for (int i = 0; i < 3; ++i) {
    float rb2 = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
    if (std::fabs(t[i]) > ea[i] + rb2 + kTouch) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra2 = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
    float proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(proj) > ra2 + eb[j] + kTouch) return false;
  }
  // For the axis x_i × y_j, a box's own edge along i or j projects to nothing, so only its other
  // two half extents enter the radii. The axis is not normalised; both sides of the comparison
  // scale alike.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3;
    int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3;
      int j2 = (j + 2) % 3;
      float ra2 = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
      float rb2 = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
      float proj = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(proj) > ra2 + rb2 + kTouch) return false;
    }
  }
  return true;
}

}  // namespace

WorldShape MakeBox(Vector3 centre, Quaternion rotation, Vector3 halfExtents) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.centre = centre;
  s.rotation = rotation;
  s.halfExtents = glm::abs(halfExtents);
  return s;
}

WorldShape MakeSphere(Vector3 centre, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.centre = centre;
  s.radius = std::fabs(radius);
  // Both ends coincide, so the sphere also reads as a capsule of zero length.
  s.a = s.b = centre;
  return s;
}

WorldShape MakeCapsule(Vector3 a, Vector3 b, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.centre = (a + b) * 0.5f;
  s.radius = std::fabs(radius);
  s.a = a;
  s.b = b;
  return s;
}

float PointSegmentSq(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 d = p - ClosestOnSegment(p, a, b);
  return Dot(d, d);
}

float SegmentSegmentSq(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1) {
  Vector3 d1 = p1 - p0;
  Vector3 d2 = q1 - q0;
  Vector3 r = p0 - q0;
  float a = Dot(d1, d1);
  float e = Dot(d2, d2);
  float f = Dot(d2, r);
  float s = 0;
  float t = 0;
  constexpr float kEps = 1e-12f;
  // Segments shorter than about 1e-6 are treated as points, which keeps the divisions by a and e
  // below from blowing up.
  if (a <= kEps && e <= kEps) {
    return Dot(r, r);
  }
  if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Dot(d1, d2);
      float denom = a * e - b * b;
      // The closest point of the two infinite lines, clamped to the first segment. For parallel
      // lines denom vanishes and any s serves as a start, so 0 is taken.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // When t leaves the second segment, it is fixed at the nearer end and s is recomputed for
      // that end. For (0,0,0)-(1,0,0) and (2,1,0)-(2,3,0), s clamps from 2 to 1 and t from -0.5 to
      // 0, giving a squared distance of 2.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  Vector3 diff = (p0 + d1 * s) - (q0 + d2 * t);
  return Dot(diff, diff);
}

Vector3 ClosestPoint(const WorldShape& s, Vector3 p) {
  switch (s.kind) {
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
      Vector3 core = s.kind == ShapeKind::Sphere ? s.centre : ClosestOnSegment(p, s.a, s.b);
      Vector3 d = p - core;
      float len = glm::length(d);
      // Returning here also covers len = 0, which the next line would divide by.
      if (len <= s.radius) return p;
      return core + d * (s.radius / len);
    }
    case ShapeKind::Box: {
      Vector3 local = ToLocal(s, p);
      Vector3 clamped = glm::clamp(local, -s.halfExtents, s.halfExtents);
      // An inside point is returned untouched, not sent through the rotation and back, which could
      // change it by rounding.
      if (clamped == local) return p;
      return s.centre + s.rotation * clamped;
    }
  }
  return p;
}

float Distance(const WorldShape& s, Vector3 p) {
  switch (s.kind) {
    case ShapeKind::Sphere:
      return std::max(0.0f, glm::length(p - s.centre) - s.radius);
    case ShapeKind::Capsule:
      return std::max(0.0f, std::sqrt(PointSegmentSq(p, s.a, s.b)) - s.radius);
    case ShapeKind::Box:
      return std::sqrt(BoxPointSq(ToLocal(s, p), s.halfExtents));
  }
  return 0;
}

float SegmentDistance(const WorldShape& s, Vector3 a, Vector3 b) {
  switch (s.kind) {
    case ShapeKind::Sphere:
      return std::max(0.0f, std::sqrt(PointSegmentSq(s.centre, a, b)) - s.radius);
    case ShapeKind::Capsule:
      return std::max(0.0f, std::sqrt(SegmentSegmentSq(a, b, s.a, s.b)) - s.radius);
    case ShapeKind::Box:
      return BoxSegmentDistance(s, a, b);
  }
  return 0;
}

bool ContainsPoint(const WorldShape& s, Vector3 p, float depth) {
  switch (s.kind) {
    case ShapeKind::Sphere: {
      // A depth at or beyond the radius leaves no interior; without the r > 0 test, squaring a
      // negative r would make one. With radius 0.5 and depth 0.1, points closer than 0.4 to the
      // centre count.
      float r = s.radius - depth;
      Vector3 d = p - s.centre;
      return r > 0 && Dot(d, d) < r * r;
    }
    case ShapeKind::Capsule: {
      float r = s.radius - depth;
      return r > 0 && PointSegmentSq(p, s.a, s.b) < r * r;
    }
    case ShapeKind::Box: {
      Vector3 local = glm::abs(ToLocal(s, p));
      Vector3 h = s.halfExtents - Vector3(depth);
      // The comparison is strict, so a point on the surface is not contained at depth 0. A half
      // extent smaller than the depth turns negative and can never be met.
      return local.x < h.x && local.y < h.y && local.z < h.z;
    }
  }
  return false;
}

bool Overlaps(const WorldShape& x, const WorldShape& y) {
  // The order matters: each test replaces one shape by its centre or core segment and measures
  // from the other. Spheres are gone before the capsule lines, and only a pair of boxes reaches
  // the last one.
  if (x.kind == ShapeKind::Sphere) return Distance(y, x.centre) <= x.radius + kTouch;
  if (y.kind == ShapeKind::Sphere) return Distance(x, y.centre) <= y.radius + kTouch;
  if (x.kind == ShapeKind::Capsule) return SegmentDistance(y, x.a, x.b) <= x.radius + kTouch;
  if (y.kind == ShapeKind::Capsule) return SegmentDistance(x, y.a, y.b) <= y.radius + kTouch;
  return BoxesOverlap(x, y);
}

WorldShape Shrunk(const WorldShape& s, float d) {
  WorldShape out = s;
  // A capsule keeps its core segment, so its overall length shrinks by 2d along with its
  // thickness.
  out.radius = std::max(0.0f, s.radius - d);
  out.halfExtents = glm::max(s.halfExtents - Vector3(d), Vector3(0));
  return out;
}

// ---- casts

namespace {

// Entry of the ray into a sphere; false when it misses or the sphere lies behind.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
  Vector3 m = o - c;
  float b = Dot(m, d);
  float cc = Dot(m, m) - r * r;
  // The origin is outside and the ray heads away from the centre, so both roots would be negative.
  if (cc > 0 && b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  // With d of unit length the entry is the smaller root of t² + 2bt + cc = 0. From (-5, 0, 0)
  // along +X to a unit sphere at the origin, b is -5, cc is 24 and t is 5 - 1 = 4. An origin
  // inside gives a negative root, raised to 0.
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

// Entry of the ray into a capsule: the first of its cylinder's side and its two end spheres
// (the union's entry is the earliest entry of its parts).
bool RayCapsule(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r, float& t) {
  bool hit = false;
  float best = std::numeric_limits<float>::infinity();
  float ts;
  if (RaySphere(o, d, a, r, ts) && ts < best) best = ts, hit = true;
  if (RaySphere(o, d, b, r, ts) && ts < best) best = ts, hit = true;
  Vector3 ba = b - a;
  float baba = Dot(ba, ba);
  if (baba > 1e-12f) {
    Vector3 oa = o - a;
    float bard = Dot(ba, d);
    float baoa = Dot(ba, oa);
    float qa = baba - bard * bard;
    // qa falls to zero as the ray becomes parallel to the axis. The side is then skipped, because
    // such a ray can only enter from outside through an end sphere. The threshold scales with the
    // squared length of the core.
    if (qa > 1e-9f * baba) {
      float qb = baba * Dot(oa, d) - baoa * bard;
      float qc = baba * Dot(oa, oa) - baoa * baoa - r * r * baba;
      float h = qb * qb - qa * qc;
      if (h >= 0) {
        float tc = (-qb - std::sqrt(h)) / qa;
        float y = baoa + tc * bard;
        // y is the hit's position along the axis times the core's length, so the range 0 to baba
        // keeps only hits between the two end planes of the cylinder.
        if (tc >= 0 && y > 0 && y < baba && tc < best) best = tc, hit = true;
      }
    }
  }
  t = best;
  return hit;
}

// Entry of the ray into the box [-h, h] (box-local ray); `axis` is the face it enters by,
// -1 when it starts inside.
bool RayBoxLocal(Vector3 o, Vector3 d, Vector3 h, float& t, int& axis) {
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: it misses when it starts outside
    // them, and otherwise they set no limit.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (-h[i] - o[i]) * inv;
    float t2 = (h[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    // The ray is inside the box from the latest entry to the earliest exit over the three pairs of
    // faces. From (-3, 0, 0) along +X with h = 1, the X faces give 2 and 4, so t is 2 and axis 0.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (tmax < 0) return false;
  // The box was entered at or behind the origin, so there is no entry face to report.
  if (tmin <= 0) {
    t = 0;
    axis = -1;
  } else {
    t = tmin;
  }
  return true;
}

}  // namespace

bool RayCast(const WorldShape& s, Vector3 o, Vector3 d, float maxT, float& t, Vector3& normal) {
  switch (s.kind) {
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
      bool hit = s.kind == ShapeKind::Sphere ? RaySphere(o, d, s.centre, s.radius, t)
                                             : RayCapsule(o, d, s.a, s.b, s.radius, t);
      if (!hit || t > maxT) return false;
      Vector3 p = o + d * t;
      Vector3 core = s.kind == ShapeKind::Sphere ? s.centre : ClosestOnSegment(p, s.a, s.b);
      Vector3 n = p - core;
      float len = glm::length(n);
      // At t = 0 the start may lie inside the shape, where the direction from the core is not an
      // entry normal.
      normal = (t > 0 && len > 1e-12f) ? n / len : -d;
      return true;
    }
    case ShapeKind::Box: {
      Quaternion inv = glm::inverse(s.rotation);
      Vector3 lo = inv * (o - s.centre);
      Vector3 ld = inv * d;
      int axis;
      if (!RayBoxLocal(lo, ld, s.halfExtents, t, axis) || t > maxT) return false;
      if (axis < 0) {
        normal = -d;
      } else {
        Vector3 n(0);
        // The entered face looks against the ray's travel along that axis.
        n[axis] = ld[axis] > 0 ? -1.0f : 1.0f;
        normal = s.rotation * n;
      }
      return true;
    }
  }
  return false;
}

bool SphereCast(const WorldShape& s, float r, Vector3 o, Vector3 d, float maxT, float& t,
                Vector3& point, Vector3& normal) {
  bool hit = false;
  // Must come first: the casts below look for an entry from outside.
  if (Distance(s, o) <= r) {
    t = 0;
    hit = true;
  } else if (s.kind == ShapeKind::Sphere) {
    hit = RaySphere(o, d, s.centre, s.radius + r, t);
  } else if (s.kind == ShapeKind::Capsule) {
    hit = RayCapsule(o, d, s.a, s.b, s.radius + r, t);
  } else {
    // The box grown by r with rounded edges: the grown box's entry holds when it lies on a
    // face; in an edge or corner region the edge capsules decide.
    Quaternion inv = glm::inverse(s.rotation);
    Vector3 lo = inv * (o - s.centre);
    Vector3 ld = inv * d;
    const Vector3 h = s.halfExtents;
    int axis;
    if (RayBoxLocal(lo, ld, h + Vector3(r), t, axis)) {
      Vector3 p = lo + ld * t;
      int outside = 0;
      // Counts the axes on which the entry point lies beyond the original box: one for a face
      // region, two for an edge, three for a corner. With h = 1 and r = 0.5, an entry at (-1.5,
      // 1.2, 0) counts two, so only the edge along Z is tried; a ray along +X meets its capsule at
      // x ≈ -1.458, a little later than the grown box.
      for (int i = 0; i < 3; ++i) outside += std::fabs(p[i]) > h[i];
      if (outside <= 1) {
        hit = true;
      } else {
        // The box corner nearest the entry point; the edges tried below all run through it.
        Vector3 corner(p.x > 0 ? h.x : -h.x, p.y > 0 ? h.y : -h.y, p.z > 0 ? h.z : -h.z);
        float best = std::numeric_limits<float>::infinity();
        for (int k = 0; k < 3; ++k) {
          // In an edge region only the edge along the axis still inside counts.
          if (outside == 2 && std::fabs(p[k]) > h[k]) continue;
          Vector3 e0 = corner;
          Vector3 e1 = corner;
          e0[k] = -h[k];
          e1[k] = h[k];
          float te;
          if (RayCapsule(lo, ld, e0, e1, r, te) && te < best) {
            best = te;
            hit = true;
          }
        }
        t = best;
      }
    }
  }
  if (!hit || t > maxT) return false;
  Vector3 c = o + d * t;
  // c is the sphere's centre at contact. The normal points from the touched point to c, unless c
  // lies in or on the shape, where that direction vanishes and -d stands in.
  point = ClosestPoint(s, c);
  Vector3 n = c - point;
  float len = glm::length(n);
  normal = len > 1e-6f ? n / len : -d;
  return true;
}

Bounds ShapeBounds(const WorldShape& s) {
  switch (s.kind) {
    case ShapeKind::Sphere:
      return Bounds::FromCenterExtents(s.centre, Vector3(s.radius));
    case ShapeKind::Capsule:
      return Bounds::MinMax(glm::min(s.a, s.b) - Vector3(s.radius),
                            glm::max(s.a, s.b) + Vector3(s.radius));
    case ShapeKind::Box: {
      glm::mat3 m = glm::mat3_cast(s.rotation);
      Vector3 e(0);
      // Each box axis reaches |axis| times its half extent along the world axes, and the three add
      // up. A cube with half extents 0.5 turned 45° about Z reaches 0.707 × 0.5 × 2 ≈ 0.707 along
      // X and Y and still 0.5 along Z.
      for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * s.halfExtents[col];
      return Bounds::FromCenterExtents(s.centre, e);
    }
  }
  return Bounds::FromCenterExtents(s.centre, Vector3(0));
}

}  // namespace engine::physics::detail
