/*
 * Lists every box under each ground cell it touches and answers a point question from the one cell
 * the point falls in. The hash map holds the cells and outlives any rebuild; the flat table holds
 * pointers into that map. Add marks the table stale, and Bucket rebuilds it when the next question
 * arrives, so a const question may still write to the mutable fields.
 */
#include "game/cover/bush_volume_index.h"

#include <algorithm>
#include <cmath>

namespace brasswold::cover {

std::pair<int32_t, int32_t> BushVolumeIndex::BucketOf(engine::Vector3 position) {
  // Floor keeps the cells on both sides of zero apart: x = -1 gives -0.25 and cell -1, where a
  // plain cast would give 0. The factor is 1 / BucketSize and has to change with it.
  return {static_cast<int32_t>(std::floor(position.x * 0.25f)),
          static_cast<int32_t>(std::floor(position.z * 0.25f))};
}

void BushVolumeIndex::Add(const engine::Bounds& bounds, engine::core::GameObject* source) {
  const int index = Count();
  volumes_.push_back(
      Volume{bounds, engine::core::Ref<engine::core::GameObject>(source), source != nullptr});
  const auto [minX, minZ] = BucketOf(bounds.min());
  const auto [maxX, maxZ] = BucketOf(bounds.max());
  // A box from x = 3 to x = 9 goes into cells 0, 1 and 2. It enters each cell once, so a question
  // cannot count it twice.
  for (int32_t x = minX; x <= maxX; ++x) {
    for (int32_t z = minZ; z <= maxZ; ++z) buckets_[Key(x, z)].push_back(index);
  }
  const bool first = index == 0;
  // The first box replaces the start values; taking a minimum with the initial 0 would stretch the
  // range to the origin.
  minX_ = first ? minX : std::min(minX_, minX);
  minZ_ = first ? minZ : std::min(minZ_, minZ);
  maxX_ = first ? maxX : std::max(maxX_, maxX);
  maxZ_ = first ? maxZ : std::max(maxZ_, maxZ);
  tableBuilt_ = false;
}

namespace {
// Cells beyond this many (a far-flung volume) leave the answers to the map.
constexpr int64_t kMostTableCells = int64_t{1} << 20;
}  // namespace

void BushVolumeIndex::BuildTable() const {
  tableBuilt_ = true;
  table_.clear();
  // Widened before subtracting, so far-apart cells cannot overflow 32 bits. Without volumes the
  // width is -1 - 0 + 1 = 0 and the map answers.
  const int64_t width = int64_t{maxX_} - minX_ + 1;
  const int64_t height = int64_t{maxZ_} - minZ_ + 1;
  tableUsed_ = width > 0 && height > 0 && width * height <= kMostTableCells;
  if (!tableUsed_) return;
  table_.assign(static_cast<size_t>(width * height), nullptr);
  // Map nodes stay where they are however the map grows, so the table can point into it.
  for (const auto& [key, bucket] : buckets_) {
    // Undoes Key: the high half is x, and the low half passes through uint32_t so that a negative
    // z returns with its sign.
    const auto x = static_cast<int32_t>(key >> 32);
    const auto z = static_cast<int32_t>(static_cast<uint32_t>(key));
    // Rows run along z: with minX 2, minZ -1 and width 3, cell (4, 0) lands at 1 * 3 + 2 = 5.
    table_[static_cast<size_t>((int64_t{z} - minZ_) * width + (int64_t{x} - minX_))] = &bucket;
  }
}

const std::vector<int>* BushVolumeIndex::Bucket(int32_t x, int32_t z) const {
  if (!tableBuilt_) BuildTable();
  if (!tableUsed_) {
    auto it = buckets_.find(Key(x, z));
    return it == buckets_.end() ? nullptr : &it->second;
  }
  if (x < minX_ || x > maxX_ || z < minZ_ || z > maxZ_) return nullptr;
  const int64_t width = int64_t{maxX_} - minX_ + 1;
  return table_[static_cast<size_t>((int64_t{z} - minZ_) * width + (int64_t{x} - minX_))];
}

int BushVolumeIndex::CountContaining(engine::Vector3 position) const {
  const auto [x, z] = BucketOf(position);
  const std::vector<int>* bucket = Bucket(x, z);
  if (!bucket) return 0;
  int count = 0;
  for (int index : *bucket) {
    const Volume& volume = volumes_[static_cast<size_t>(index)];
    // The flag tells a box that never had a tile from one whose tile is gone, as both give a null
    // source.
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
