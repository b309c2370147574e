#pragma once
// The world's own index of where its colliders are, for queries (internal to engine/physics).
//
// Every active collider is filed in the columns of a horizontal grid that its bounds, grown by
// kMargin, cover. Arenas are flat and bots cast long, low rays across them: Bullet's tree
// answered those by visiting most of itself, where the grid walks only the columns a ray
// crosses. Colliders covering more than kWideColumns columns (floors) are kept aside and
// offered to every query. The columns around the settled colliders (kPreparedMargin beyond
// them) are made as those are filed, so that shots and bodies moving in play find their
// columns there and file themselves without allocating. Each collider is offered once per query,
// and only when its own bounds (grown by the cast's radius) meet the query: the exact tests decide
// the rest.

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/math/types.h"
#include "engine/physics/bounds.h"

namespace engine::physics::detail {

struct ColliderSlot;

// Where one collider is filed.
struct GridEntry {
  ColliderSlot* slot = nullptr;
  Bounds bounds;  // the collider's own, as filed
  int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
  bool filed = false;
  bool wide = false;
  uint32_t stamp = 0;  // the last query it was offered to
};

class QueryGrid {
 public:
  static constexpr float kColumn = 4.0f;  // metres
  static constexpr float kMargin = 1.0f;  // casts up to this radius walk the centre line only
  static constexpr int kWideColumns = 256;
  static constexpr float kPreparedMargin = 24.0f;

  // Files the entry where `bounds` lies (again, after a move), or takes it out. A settled
  // collider is one that stays where it is (static).
  void Place(GridEntry& entry, const Bounds& bounds, bool settled);
  void Remove(GridEntry& entry);

  // Offers each collider whose bounds, grown by `radius`, the segment from `origin` along the
  // unit `direction` for `length` passes through.
  template <class Visit>
  void Segment(Vector3 origin, Vector3 direction, float length, float radius, Visit&& visit);
  // Offers each collider whose bounds meet `box`.
  template <class Visit>
  void Box(const Bounds& box, Visit&& visit);

 private:
  using Column = std::vector<GridEntry*>;
  static int Index(float coordinate) { return static_cast<int>(std::floor(coordinate / kColumn)); }
  static uint64_t Key(int x, int z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
  }
  const Column* Find(int x, int z) const {
    auto it = columns_.find(Key(x, z));
    return it == columns_.end() ? nullptr : &it->second;
  }
  static bool SegmentMeets(const Bounds& b, Vector3 origin, Vector3 inverse, float length,
                           float grow);
  void Prepare(int x0, int z0, int x1, int z1);
  template <class Visit>
  void Offer(GridEntry* e, Visit& visit) {
    if (e->stamp == stamp_) return;
    e->stamp = stamp_;
    visit(e->slot);
  }

  std::unordered_map<uint64_t, Column> columns_;
  std::vector<GridEntry*> wide_;
  uint32_t stamp_ = 0;
  bool prepared_ = false;
  int prepX0_ = 0, prepZ0_ = 0, prepX1_ = -1, prepZ1_ = -1;
};

template <class Visit>
void QueryGrid::Segment(Vector3 origin, Vector3 direction, float length, float radius,
                        Visit&& visit) {
  if (radius >= kMargin) {
    // Wider than the columns were filed for: every column the swept box covers.
    Vector3 end = origin + direction * length;
    Bounds swept = Bounds::MinMax(glm::min(origin, end), glm::max(origin, end));
    swept.extents += Vector3(radius);
    Box(swept, [&](ColliderSlot* slot) { visit(slot); });
    return;
  }
  ++stamp_;
  Vector3 inverse;
  for (int i = 0; i < 3; ++i) {
    inverse[i] = direction[i] == 0 ? std::numeric_limits<float>::infinity() : 1.0f / direction[i];
  }
  // Bounds get a hair of slack: the candidates must never be fewer than the exact hits.
  const float grow = radius + 1e-4f;
  auto consider = [&](GridEntry* e) {
    if (e->stamp != stamp_ && SegmentMeets(e->bounds, origin, inverse, length, grow)) {
      Offer(e, visit);
    }
  };
  for (GridEntry* e : wide_) consider(e);
  // The columns along the segment, in order (a 2D digital differential analyser).
  int x = Index(origin.x);
  int z = Index(origin.z);
  const Vector3 end = origin + direction * length;
  const int endX = Index(end.x);
  const int endZ = Index(end.z);
  const int stepX = direction.x > 0 ? 1 : -1;
  const int stepZ = direction.z > 0 ? 1 : -1;
  const float inf = std::numeric_limits<float>::infinity();
  float nextX =
      direction.x == 0
          ? inf
          : ((static_cast<float>(x + (stepX > 0 ? 1 : 0)) * kColumn) - origin.x) * inverse.x;
  float nextZ =
      direction.z == 0
          ? inf
          : ((static_cast<float>(z + (stepZ > 0 ? 1 : 0)) * kColumn) - origin.z) * inverse.z;
  const float deltaX = direction.x == 0 ? inf : kColumn * std::fabs(inverse.x);
  const float deltaZ = direction.z == 0 ? inf : kColumn * std::fabs(inverse.z);
  for (int guard = 0; guard < 1 << 16; ++guard) {
    if (const Column* column = Find(x, z)) {
      for (GridEntry* e : *column) consider(e);
    }
    if (x == endX && z == endZ) break;
    if (nextX < nextZ) {
      if (nextX > length) break;
      x += stepX;
      nextX += deltaX;
    } else {
      if (nextZ > length) break;
      z += stepZ;
      nextZ += deltaZ;
    }
  }
}

template <class Visit>
void QueryGrid::Box(const Bounds& box, Visit&& visit) {
  ++stamp_;
  auto consider = [&](GridEntry* e) {
    if (e->stamp != stamp_ && e->bounds.Intersects(box)) Offer(e, visit);
  };
  for (GridEntry* e : wide_) consider(e);
  const Vector3 mn = box.min();
  const Vector3 mx = box.max();
  const int x0 = Index(mn.x), x1 = Index(mx.x), z0 = Index(mn.z), z1 = Index(mx.z);
  if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<int64_t>(columns_.size())) {
    // A box wider than what is filed: every column once.
    for (auto& [key, column] : columns_) {
      for (GridEntry* e : column) consider(e);
    }
    return;
  }
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) {
      if (const Column* column = Find(x, z)) {
        for (GridEntry* e : *column) consider(e);
      }
    }
  }
}

}  // namespace engine::physics::detail
