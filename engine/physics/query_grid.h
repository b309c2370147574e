#pragma once
// The world's own index of where its colliders are, for queries (internal to engine/physics).
//
// Every active collider is filed in the columns of a horizontal grid that its bounds, grown by
// kMargin, cover. Arenas are flat and bots cast long, low rays across them: Bullet's tree
// answered those by visiting most of itself, where the grid walks only the columns a ray
// crosses. Colliders covering more than kWideColumns columns (floors) are kept aside and
// offered to every query. The columns around the settled colliders (kPreparedMargin beyond
// them) are made as those are filed, so that shots and bodies moving in play find their
// columns there, with room kept for them, and file themselves without allocating. Each collider is
// offered once per query, and only when its own bounds (grown by the cast's radius) meet the query:
// the exact tests decide the rest.
//
// A visitor that returns nothing sees every candidate. One that returns a float says how far
// along the query anything still matters to it: a segment walk then leaves out what lies
// beyond that distance (a collider touched there is filed in a column the walk has not reached
// yet, since its columns reach kMargin past its bounds), and a negative answer ends any walk at
// once.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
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
  static constexpr float kEverything = std::numeric_limits<float>::infinity();
  // Room each prepared column keeps for colliders that move through it, beyond what settled
  // there: a column growing in play would allocate.
  static constexpr size_t kMoverRoom = 16;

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

  // Hits this much beyond a visitor's answer are still walked to: the columns' own margin
  // covers a cast's radius, this covers the rounding of where the walk crosses into a column.
  static constexpr float kReachSlack = 1e-2f;

 private:
  // A column keeps a copy of each entry's bounds next to it: a query then rejects most of a
  // column without touching the entries, which lie scattered through the collider slots.
  struct Item {
    Bounds bounds;
    GridEntry* entry;
  };
  using Column = std::vector<Item>;
  static int Index(float coordinate) { return static_cast<int>(std::floor(coordinate / kColumn)); }
  static uint64_t Key(int x, int z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
  }
  // The prepared rectangle is looked up directly; columns outside it (made by bodies that
  // wandered off) in the map.
  const Column* Find(int x, int z) const {
    const unsigned dx = static_cast<unsigned>(x - prepX0_);
    const unsigned dz = static_cast<unsigned>(z - prepZ0_);
    if (dx < denseWidth_ && dz < denseHeight_) return dense_[size_t(dz) * denseWidth_ + dx];
    auto it = columns_.find(Key(x, z));
    return it == columns_.end() ? nullptr : &it->second;
  }
  Column* Find(int x, int z) {
    return const_cast<Column*>(static_cast<const QueryGrid*>(this)->Find(x, z));
  }
  // A segment as the bounds tests want it, worked out once per query.
  struct Probe {
    Vector3 origin;
    Vector3 inverse;  // of the direction; infinite along an axis the segment does not move on
    Vector3 spread;   // the inverse's magnitude
    float grow;       // how far the bounds are grown
    bool level[3];    // the segment keeps its coordinate on this axis
  };
  // Whether the bounds, grown, meet the segment's first `length`. The candidates this admits
  // are the ones the exact tests then decide on, so rounding here may err only toward more:
  // the grown slack is far wider than it.
  static bool SegmentMeets(const Bounds& b, const Probe& p, float length) {
    float t0 = 0;
    float t1 = length;
    for (int i = 0; i < 3; ++i) {
      const float offset = b.center[i] - p.origin[i];
      const float half = b.extents[i] + p.grow;
      if (p.level[i]) {
        if (std::fabs(offset) > half) return false;
        continue;
      }
      const float mid = offset * p.inverse[i];
      const float width = half * p.spread[i];
      t0 = std::max(t0, mid - width);
      t1 = std::min(t1, mid + width);
    }
    return t0 <= t1;
  }
  void Prepare(int x0, int z0, int x1, int z1);
  void Refresh(GridEntry& entry);
  template <class Visit>
  static float Call(Visit& visit, ColliderSlot* slot) {
    if constexpr (std::is_void_v<std::invoke_result_t<Visit&, ColliderSlot*>>) {
      visit(slot);
      return kEverything;
    } else {
      return visit(slot);
    }
  }
  // What the visitor answers, or kEverything for an entry it has seen already.
  template <class Visit>
  float Offer(GridEntry* e, Visit& visit) {
    if (e->stamp == stamp_) return kEverything;
    e->stamp = stamp_;
    return Call(visit, e->slot);
  }

  std::unordered_map<uint64_t, Column> columns_;
  std::vector<Column*> dense_;  // the prepared rectangle, row by row
  unsigned denseWidth_ = 0;
  unsigned denseHeight_ = 0;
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
    Box(swept, [&](ColliderSlot* slot) { return Call(visit, slot); });
    return;
  }
  ++stamp_;
  Probe probe;
  probe.origin = origin;
  for (int i = 0; i < 3; ++i) {
    probe.inverse[i] =
        direction[i] == 0 ? std::numeric_limits<float>::infinity() : 1.0f / direction[i];
    probe.spread[i] = std::fabs(probe.inverse[i]);
    probe.level[i] = std::isinf(probe.inverse[i]);
  }
  const Vector3 inverse = probe.inverse;
  // Bounds get a hair of slack: the candidates must never be fewer than the exact hits.
  probe.grow = radius + 1e-4f;
  // How far along the segment candidates still matter; it only ever shrinks.
  float reach = length;
  auto offer = [&](GridEntry* e) {
    const float answer = Offer(e, visit);
    if (answer < reach - kReachSlack) reach = answer < 0 ? -1.0f : answer + kReachSlack;
    return reach >= 0;
  };
  for (GridEntry* e : wide_) {
    if (e->stamp != stamp_ && SegmentMeets(e->bounds, probe, reach)) {
      if (!offer(e)) return;
    }
  }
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
      for (const Item& item : *column) {
        if (SegmentMeets(item.bounds, probe, reach) && !offer(item.entry)) return;
      }
    }
    if (x == endX && z == endZ) break;
    if (std::min(nextX, nextZ) > reach) break;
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
  for (GridEntry* e : wide_) {
    if (e->bounds.Intersects(box) && Offer(e, visit) < 0) return;
  }
  auto scan = [&](const Column& column) {
    for (const Item& item : column) {
      if (item.bounds.Intersects(box) && Offer(item.entry, visit) < 0) return false;
    }
    return true;
  };
  const Vector3 mn = box.min();
  const Vector3 mx = box.max();
  const int x0 = Index(mn.x), x1 = Index(mx.x), z0 = Index(mn.z), z1 = Index(mx.z);
  if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<int64_t>(columns_.size())) {
    // A box wider than what is filed: every column once.
    for (auto& [key, column] : columns_) {
      if (!scan(column)) return;
    }
    return;
  }
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) {
      const Column* column = Find(x, z);
      if (column && !scan(*column)) return;
    }
  }
}

}  // namespace engine::physics::detail
