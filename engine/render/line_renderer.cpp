/*
 * Turns point lists into flat strips of triangles that face the camera. Both renderers gather
 * world-space points into scratch buffers and hand them to BuildRibbon, whose first form works out
 * a width and colour per point and calls the second, which writes the mesh. Because the strip
 * depends on the eye, PrepareGeometry rebuilds it for the camera it is given. A line's points are
 * set by its caller; a trail records and ages its own in LateUpdate, which has to run for expired
 * points to be removed.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/vector_math.h"
#include "engine/render/camera.h"

namespace engine::render {

namespace {

// Vectors of length 1e-6 or shorter give the fallback, so coincident points never cause a division
// by zero.
Vector3 SafeNormalize(Vector3 v, Vector3 fallback) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}

// Any unit vector perpendicular to d.
Vector3 AnyPerpendicular(Vector3 d) {
  Vector3 a = std::abs(d.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
  return SafeNormalize(glm::cross(d, a), Vector3(1, 0, 0));
}

}  // namespace

void BuildRibbon(std::span<const Vector3> points, float startWidth, float endWidth,
                 Vector4 startColor, Vector4 endColor, bool loop, Vector3 eye, Vector3 viewDir,
                 bool orthographic, Mesh& mesh) {
  size_t n = points.size();
  std::vector<float> widths(n);
  std::vector<Vector4> colors(n);
  // Interpolation by distance along the line (a loop's closing segment counts).
  std::vector<float> along(n, 0.0f);
  float total = 0;
  for (size_t i = 1; i < n; ++i) {
    total += glm::distance(points[i - 1], points[i]);
    along[i] = total;
  }
  if (loop && n > 1) total += glm::distance(points[n - 1], points[0]);
  for (size_t i = 0; i < n; ++i) {
    // Points at 0, 1 and 4 units along a line get t of 0, 0.25 and 1. When all points coincide
    // there is no length to divide by, and the index sets t instead.
    float t = total > 1e-6f ? along[i] / total : (n > 1 ? float(i) / float(n - 1) : 0.0f);
    widths[i] = startWidth + (endWidth - startWidth) * t;
    colors[i] = startColor + (endColor - startColor) * t;
  }
  BuildRibbon(points, widths, colors, loop, eye, viewDir, orthographic, mesh);
}

void BuildRibbon(std::span<const Vector3> points, std::span<const float> widths,
                 std::span<const Vector4> colors, bool loop, Vector3 eye, Vector3 viewDir,
                 bool orthographic, Mesh& mesh) {
  size_t n = points.size();
  if (n < 2) {
    mesh.Clear();
    return;
  }
  // With two points the closing segment would only retrace the first one.
  if (n == 2) loop = false;
  size_t count = loop ? n + 1 : n;  // a loop repeats its first point to close the ribbon
  std::vector<Vector3> verts;
  std::vector<Vector3> normals;
  std::vector<Vector4> cols;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> tris;
  verts.reserve(count * 2);
  normals.reserve(count * 2);
  cols.reserve(count * 2);
  uvs.reserve(count * 2);
  tris.reserve((count - 1) * 6);
  Vector3 view = SafeNormalize(viewDir, Vector3(0, 0, 1));
  auto at = [&](size_t i) { return points[i % n]; };
  for (size_t k = 0; k < count; ++k) {
    size_t i = k % n;
    Vector3 p = points[i];
    Vector3 prev, next;
    bool hasPrev = loop || k > 0;
    bool hasNext = loop || k + 1 < n;
    // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0, where a loop
    // gets its last point.
    prev = hasPrev ? at(i + n - 1) : p;
    next = hasNext ? at(i + 1) : p;
    Vector3 tIn = hasPrev ? SafeNormalize(p - prev, Vector3(0)) : Vector3(0);
    Vector3 tOut = hasNext ? SafeNormalize(next - p, Vector3(0)) : Vector3(0);
    // The joint's direction halves the angle between the segments. On an exact reversal the sum is
    // zero and the outgoing direction is used; the last point of an open line has only the
    // incoming one.
    Vector3 tangent = SafeNormalize(tIn + tOut, tOut != Vector3(0) ? tOut : tIn);
    if (tangent == Vector3(0)) tangent = Vector3(1, 0, 0);
    Vector3 toEye = orthographic ? -view : SafeNormalize(eye - p, -view);
    Vector3 side = glm::cross(tangent, toEye);
    // The cross product vanishes when the line runs straight at the eye; then any sideways
    // direction will do.
    side = glm::length(side) > 1e-6f ? glm::normalize(side) : AnyPerpendicular(tangent);
    // Mitre: widen the joint so both segments keep their width, up to twice the width.
    float mitre = 1.0f;
    Vector3 seg = tOut != Vector3(0) ? tOut : tIn;
    // A right-angle turn gives a dot product of about 0.707 and a mitre of about 1.41. At 120
    // degrees the dot is 0.5 and the mitre reaches its cap of 2.
    if (seg != Vector3(0)) mitre = 1.0f / std::max(glm::dot(tangent, seg), 0.5f);
    float half = 0.5f * widths[i] * mitre;
    float u = float(k) / float(count - 1);
    verts.push_back(p - side * half);
    verts.push_back(p + side * half);
    normals.push_back(toEye);
    normals.push_back(toEye);
    cols.push_back(colors[i]);
    cols.push_back(colors[i]);
    uvs.push_back({u, 0});
    uvs.push_back({u, 1});
  }
  // Each point owns two vertices, so segment 1 joins vertices 2 and 3 to 4 and 5.
  for (uint32_t k = 0; k + 1 < count; ++k) {
    uint32_t l0 = k * 2, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    // Front faces toward the camera, so a culling material still shows the ribbon.
    Vector3 face = glm::cross(verts[r0] - verts[l0], verts[r1] - verts[l0]);
    if (glm::dot(face, normals[l0]) >= 0) {
      tris.insert(tris.end(), {l0, r0, r1, l0, r1, l1});
    } else {
      tris.insert(tris.end(), {l0, r1, r0, l0, l1, r1});
    }
  }
  mesh.Clear();
  mesh.SetVertices(verts);
  mesh.SetNormals(normals);
  mesh.SetColors(cols);
  mesh.SetUVs(uvs);
  mesh.SetTriangles(tris);
  mesh.RecalculateBounds();
}

// ---------------------------------------------------------------- line renderer

LineRenderer::LineRenderer() : RibbonStyle(1.0f, {1, 1, 1, 1}) {
  materials_.push_back(DefaultParticleMaterial());
  positions_.resize(2, Vector3(0));
}

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(size_t(std::max(count, 0)), Vector3(0));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index < 0 || size_t(index) >= positions_.size()) return;
  positions_[size_t(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || size_t(index) >= positions_.size()) return Vector3(0);
  return positions_[size_t(index)];
}

// Writes only into existing slots: five positions given to a line of three fill three.
// SetPositionCount has to set the size first.
void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  size_t n = std::min(positions.size(), positions_.size());
  std::copy_n(positions.begin(), n, positions_.begin());
}

void LineRenderer::GetWorldPositions(std::vector<Vector3>& out) const {
  out.assign(positions_.begin(), positions_.end());
  if (worldSpace_) return;
  const Matrix4x4& m = transform().localToWorldMatrix();
  for (Vector3& p : out) p = math::TransformPoint(m, p);
}

Bounds LineRenderer::bounds() const {
  if (positions_.empty()) return Bounds(transform().position(), Vector3(0));
  // The positions are walked in place: culling asks every line for its bounds each frame.
  const Matrix4x4* local = worldSpace_ ? nullptr : &transform().localToWorldMatrix();
  auto world = [local](Vector3 p) { return local ? math::TransformPoint(*local, p) : p; };
  Bounds b(world(positions_[0]), Vector3(0));
  for (const Vector3& p : positions_) b.Encapsulate(world(p));
  b.Expand(maxWidth());
  return b;
}

bool LineRenderer::PrepareGeometry(const Camera& camera, RenderGeometry& out) {
  if (positions_.size() < 2) return false;
  GetWorldPositions(scratch_);
  const auto& ct = camera.transform();
  BuildRibbon(scratch_, startWidth_ * widthMultiplier_, endWidth_ * widthMultiplier_, startColor_,
              endColor_, loop_, ct.position(), ct.forward(), camera.orthographic(), mesh_.get());
  out.mesh = &mesh_.get();
  // The vertices are already in world space, even for a local-space line.
  out.model = Matrix4x4(1.0f);
  return !mesh_.get().triangles().empty();
}

// ---------------------------------------------------------------- trail renderer

TrailRenderer::TrailRenderer() : RibbonStyle(0.0f, {1, 1, 1, 0}) {
  materials_.push_back(DefaultParticleMaterial());
}

void TrailRenderer::Clear() {
  points_.clear();
}

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || size_t(index) >= points_.size()) return Vector3(0);
  return points_[size_t(index)].position;
}

// Points are stored in order of recording, so the expired ones are all at the front. A time of 0
// expires every point present at the next call.
void TrailRenderer::Expire(double now) {
  size_t dead = 0;
  while (dead < points_.size() && now - points_[dead].born >= double(time_)) ++dead;
  if (dead) points_.erase(points_.begin(), points_.begin() + std::ptrdiff_t(dead));
}

void TrailRenderer::LateUpdate() {
  double now = engine::core::Time::time();
  Expire(now);
  // Placed after Expire, so a trail that stopped emitting still runs out.
  if (!emitting_) return;
  Vector3 p = transform().position();
  // An object that moves less than minVertexDistance_ adds nothing until the list runs empty, when
  // its position is recorded afresh.
  if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance_) {
    points_.push_back({p, now});
  }
}

Bounds TrailRenderer::bounds() const {
  Bounds b(transform().position(), Vector3(0));
  for (const Point& p : points_) b.Encapsulate(p.position);
  b.Expand(maxWidth());
  return b;
}

bool TrailRenderer::PrepareGeometry(const Camera& camera, RenderGeometry& out) {
  double now = engine::core::Time::time();
  scratchPoints_.clear();
  scratchWidths_.clear();
  scratchColors_.clear();
  auto add = [&](Vector3 p, double born) {
    // Age over lifetime: with time_ at 5, a point 1 second old has t = 0.2 and, going from width 1
    // to 0 with a multiplier of 1, is 0.8 wide.
    float t = time_ > 0 ? std::clamp(float((now - born) / double(time_)), 0.0f, 1.0f) : 1.0f;
    scratchPoints_.push_back(p);
    scratchWidths_.push_back((startWidth_ + (endWidth_ - startWidth_) * t) * widthMultiplier_);
    scratchColors_.push_back(startColor_ + (endColor_ - startColor_) * t);
  };
  // Expired points can still be listed until the next LateUpdate, so they are skipped here.
  for (const Point& p : points_) {
    if (now - p.born < double(time_)) add(p.position, p.born);
  }
  // While emitting the ribbon reaches the object itself.
  if (emitting_) {
    Vector3 head = transform().position();
    // A head on top of the newest point would only add a segment without length.
    if (scratchPoints_.empty() || glm::distance(scratchPoints_.back(), head) > 1e-4f)
      add(head, now);
  }
  if (scratchPoints_.size() < 2) return false;
  const auto& ct = camera.transform();
  BuildRibbon(scratchPoints_, scratchWidths_, scratchColors_, false, ct.position(), ct.forward(),
              camera.orthographic(), mesh_.get());
  out.mesh = &mesh_.get();
  out.model = Matrix4x4(1.0f);
  return !mesh_.get().triangles().empty();
}

}  // namespace engine::render
