#include "engine/render/overlay.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace engine::render {

OverlayBatch::OverlayBatch() {
  segments_.push_back(Segment{});
}

OverlayBatch& OverlayBatch::frame() {
  static OverlayBatch* batch = [] {
    auto* b = new OverlayBatch();
    // Whatever was submitted and not drawn (no host, or a frame that drew nothing) must not
    // pile up across frames.
    engine::core::Runtime::AddHook(engine::core::FramePhase::FrameEnd, [b] { b->Clear(); });
    engine::core::Runtime::AddResetCallback([b] { b->Clear(); });
    return b;
  }();
  return *batch;
}

void OverlayBatch::Clear() {
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  segments_.clear();
  segments_.push_back(Segment{});
}

OverlayBatch::Command& OverlayBatch::CommandFor(const Texture* texture, const Rect* clip) {
  int segment = int(segments_.size()) - 1;
  if (!commands_.empty()) {
    Command& last = commands_.back();
    bool sameClip = clip ? (last.hasClip && last.clip == *clip) : !last.hasClip;
    if (last.texture == texture && sameClip && last.segment == segment) return last;
  }
  Command c;
  c.texture = texture;
  c.firstIndex = uint32_t(indices_.size());
  c.hasClip = clip != nullptr;
  if (clip) c.clip = *clip;
  c.segment = segment;
  commands_.push_back(c);
  return commands_.back();
}

void OverlayBatch::DrawQuad(const Rect& rect, const Rect& uv, const Texture* texture, Vector4 color,
                            const Rect* clip) {
  if (!(rect.width > 0) || !(rect.height > 0)) return;
  Rect r = rect;
  Rect t = uv;
  if (clip) {
    // Clipping an axis-aligned quad is exact on the CPU: cut the rectangle and move its UVs by
    // the same fractions. The command then needs no clip and batches with its neighbours.
    Rect c = rect.Intersect(*clip);
    if (!(c.width > 0) || !(c.height > 0)) return;
    float u0 = (c.x - rect.x) / rect.width, u1 = (c.xMax() - rect.x) / rect.width;
    float v0 = (c.y - rect.y) / rect.height, v1 = (c.yMax() - rect.y) / rect.height;
    t = Rect::MinMax(uv.x + uv.width * u0, uv.y + uv.height * v0, uv.x + uv.width * u1,
                     uv.y + uv.height * v1);
    r = c;
  }
  Command& cmd = CommandFor(texture, nullptr);
  uint32_t base = uint32_t(vertices_.size());
  vertices_.push_back({Vector3(r.x, r.y, 0), Vector2(t.x, t.y), color});
  vertices_.push_back({Vector3(r.x, r.yMax(), 0), Vector2(t.x, t.yMax()), color});
  vertices_.push_back({Vector3(r.xMax(), r.yMax(), 0), Vector2(t.xMax(), t.yMax()), color});
  vertices_.push_back({Vector3(r.xMax(), r.y, 0), Vector2(t.xMax(), t.y), color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  cmd.indexCount += 6;
}

void OverlayBatch::DrawQuad(std::span<const Vector2, 4> corners, std::span<const Vector2, 4> uvs,
                            const Texture* texture, Vector4 color, const Rect* clip) {
  if (clip) {
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& p : corners) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    if (!Rect::MinMax(x0, y0, x1, y1).Overlaps(*clip)) return;
  }
  Command& cmd = CommandFor(texture, clip);
  uint32_t base = uint32_t(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({Vector3(corners[i], 0), uvs[i], color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  cmd.indexCount += 6;
}

void OverlayBatch::DrawTriangles(std::span<const OverlayVertex> vertices,
                                 std::span<const uint32_t> indices, const Texture* texture,
                                 const Rect* clip) {
  size_t count = indices.size() - indices.size() % 3;
  if (count == 0 || vertices.empty()) return;
  Command& cmd = CommandFor(texture, clip);
  uint32_t base = uint32_t(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  uint32_t n = uint32_t(vertices.size());
  // Written in place rather than pushed one by one: the UI hands in every index of every
  // graphic each frame.
  const size_t first = indices_.size();
  indices_.resize(first + count);
  uint32_t* out = indices_.data() + first;
  for (size_t i = 0; i < count; ++i) {
    // An index past the given vertices would read another shape's vertex (or past the buffer):
    // clamp it onto the last vertex, which at worst degenerates the triangle.
    out[i] = base + std::min(indices[i], n - 1);
  }
  cmd.indexCount += uint32_t(count);
}

void OverlayBatch::BeginWorldSpace(const Camera* camera, const Matrix4x4& localToWorld,
                                   bool depthTest) {
  Segment s;
  s.worldSpace = true;
  s.camera = camera;
  s.localToWorld = localToWorld;
  s.depthTest = depthTest;
  segments_.push_back(s);
}

void OverlayBatch::BeginScreenSpace() {
  if (!segments_.back().worldSpace) return;
  segments_.push_back(Segment{});
}

}  // namespace engine::render
