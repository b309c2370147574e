#pragma once
// The concealing volumes of a match's bushes: world boxes bucketed in a 4 m grid over the
// ground plane, so that "how many bushes contain this point" looks only at the few boxes of one
// bucket. A volume made from a grass tile conceals only while that tile exists and is active;
// the index itself never shrinks.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/bounds.h"
#include "engine/math/types.h"

namespace brasswold::cover {

class BushVolumeIndex {
 public:
  static constexpr float BucketSize = 4.0f;

  struct Volume {
    engine::Bounds bounds;
    engine::core::Ref<engine::core::GameObject> source;
    bool hasSource = false;
  };

  int Count() const { return static_cast<int>(volumes_.size()); }
  engine::Bounds GetBounds(int index) const {
    return volumes_.at(static_cast<size_t>(index)).bounds;
  }

  // `source` is the grass tile the box stands for, or none (a box that always conceals).
  void Add(const engine::Bounds& bounds, engine::core::GameObject* source);
  // Volumes whose box holds the position, faces included; volumes of destroyed or inactive
  // tiles are skipped, overlapping volumes count once each.
  int CountContaining(engine::Vector3 position) const;

  // The world box around a local box carried by the source's position, rotation and scale.
  static engine::Bounds TransformBounds(const engine::Bounds& local,
                                        const engine::core::GameObject* source);
  // The bucket of a point: (floor(x / 4), floor(z / 4)).
  static std::pair<int32_t, int32_t> BucketOf(engine::Vector3 position);

 private:
  static int64_t Key(int32_t x, int32_t z) {
    return (static_cast<int64_t>(x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(z));
  }

  // The bucket of a cell, or none. Questions come every frame for every combatant and most
  // find no bush: a direct table over the cells the volumes cover (made at the first question
  // after an addition) answers them without hashing.
  const std::vector<int>* Bucket(int32_t x, int32_t z) const;
  void BuildTable() const;

  std::unordered_map<int64_t, std::vector<int>> buckets_;
  std::vector<Volume> volumes_;
  int32_t minX_ = 0, minZ_ = 0, maxX_ = -1, maxZ_ = -1;  // the cells with buckets lie within
  mutable std::vector<const std::vector<int>*> table_;
  mutable bool tableBuilt_ = false;
  mutable bool tableUsed_ = false;  // false: too wide a spread, the map answers
};

}  // namespace brasswold::cover
