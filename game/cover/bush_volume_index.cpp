#include "game/cover/bush_volume_index.h"

#include <cmath>

namespace brasswold::cover {

std::pair<int32_t, int32_t> BushVolumeIndex::BucketOf(engine::Vector3 position) {
  return {static_cast<int32_t>(std::floor(position.x * 0.25f)),
          static_cast<int32_t>(std::floor(position.z * 0.25f))};
}

void BushVolumeIndex::Add(const engine::Bounds& bounds, engine::core::GameObject* source) {
  const int index = Count();
  volumes_.push_back(
      Volume{bounds, engine::core::Ref<engine::core::GameObject>(source), source != nullptr});
  const auto [minX, minZ] = BucketOf(bounds.min());
  const auto [maxX, maxZ] = BucketOf(bounds.max());
  for (int32_t x = minX; x <= maxX; ++x) {
    for (int32_t z = minZ; z <= maxZ; ++z) buckets_[Key(x, z)].push_back(index);
  }
}

int BushVolumeIndex::CountContaining(engine::Vector3 position) const {
  const auto [x, z] = BucketOf(position);
  auto it = buckets_.find(Key(x, z));
  if (it == buckets_.end()) return 0;
  int count = 0;
  for (int index : it->second) {
    const Volume& volume = volumes_[static_cast<size_t>(index)];
    if (volume.hasSource) {
      const engine::core::GameObject* tile = volume.source.get();
      if (!tile || !tile->activeInHierarchy()) continue;
    }
    // Compared against the corners, so a point on a face is inside whatever the rounding of
    // the centre and half-extents.
    const engine::Vector3 lo = volume.bounds.min();
    const engine::Vector3 hi = volume.bounds.max();
    if (position.x >= lo.x && position.x <= hi.x && position.y >= lo.y && position.y <= hi.y &&
        position.z >= lo.z && position.z <= hi.z) {
      ++count;
    }
  }
  return count;
}

engine::Bounds BushVolumeIndex::TransformBounds(const engine::Bounds& local,
                                                const engine::core::GameObject* source) {
  if (!source) return local;
  return local.Transformed(source->transform().localToWorldMatrix());
}

}  // namespace brasswold::cover
