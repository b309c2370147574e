#include "engine/physics/query_grid.h"

#include <algorithm>

namespace engine::physics::detail {

void QueryGrid::Place(GridEntry& entry, const Bounds& bounds, bool settled) {
  const Vector3 mn = bounds.min() - Vector3(kMargin);
  const Vector3 mx = bounds.max() + Vector3(kMargin);
  const int x0 = Index(mn.x), x1 = Index(mx.x), z0 = Index(mn.z), z1 = Index(mx.z);
  entry.bounds = bounds;
  if (settled && static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) <= kWideColumns) {
    const int reach = static_cast<int>(std::ceil(kPreparedMargin / kColumn));
    Prepare(x0 - reach, z0 - reach, x1 + reach, z1 + reach);
  }
  if (entry.filed && x0 == entry.x0 && x1 == entry.x1 && z0 == entry.z0 && z1 == entry.z1) return;
  Remove(entry);
  entry.filed = true;
  entry.x0 = x0;
  entry.x1 = x1;
  entry.z0 = z0;
  entry.z1 = z1;
  entry.wide = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kWideColumns;
  if (entry.wide) {
    wide_.push_back(&entry);
    return;
  }
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) columns_[Key(x, z)].push_back(&entry);
  }
}

void QueryGrid::Prepare(int x0, int z0, int x1, int z1) {
  if (prepared_) {
    if (x0 >= prepX0_ && z0 >= prepZ0_ && x1 <= prepX1_ && z1 <= prepZ1_) return;
    x0 = std::min(x0, prepX0_);
    z0 = std::min(z0, prepZ0_);
    x1 = std::max(x1, prepX1_);
    z1 = std::max(z1, prepZ1_);
  }
  prepared_ = true;
  prepX0_ = x0;
  prepZ0_ = z0;
  prepX1_ = x1;
  prepZ1_ = z1;
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) columns_[Key(x, z)].reserve(4);
  }
}

void QueryGrid::Remove(GridEntry& entry) {
  if (!entry.filed) return;
  entry.filed = false;
  auto drop = [&entry](std::vector<GridEntry*>& list) {
    auto it = std::find(list.begin(), list.end(), &entry);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  };
  if (entry.wide) {
    drop(wide_);
    return;
  }
  for (int x = entry.x0; x <= entry.x1; ++x) {
    for (int z = entry.z0; z <= entry.z1; ++z) {
      auto it = columns_.find(Key(x, z));
      if (it != columns_.end()) drop(it->second);
    }
  }
}

bool QueryGrid::SegmentMeets(const Bounds& b, Vector3 origin, Vector3 inverse, float length,
                             float grow) {
  const Vector3 mn = b.min() - Vector3(grow);
  const Vector3 mx = b.max() + Vector3(grow);
  float t0 = 0;
  float t1 = length;
  for (int i = 0; i < 3; ++i) {
    if (std::isinf(inverse[i])) {
      if (origin[i] < mn[i] || origin[i] > mx[i]) return false;
      continue;
    }
    float a = (mn[i] - origin[i]) * inverse[i];
    float c = (mx[i] - origin[i]) * inverse[i];
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace engine::physics::detail
