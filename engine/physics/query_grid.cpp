/*
 * Files colliders into the grid's columns and keeps the copies there current, so that the query
 * walks in the header can read them. Place is the way in: it works out the rectangle of columns,
 * then either refreshes the entry where it is or removes and refiles it. The entry remembers its
 * rectangle, which is how Remove and Refresh find it again. Columns and the wide list hold
 * pointers to entries, so an entry must keep its address while filed.
 */
#include "engine/physics/query_grid.h"

#include <algorithm>

namespace engine::physics::detail {

void QueryGrid::Place(GridEntry& entry, const Bounds& bounds, bool settled) {
  const Vector3 mn = bounds.min() - Vector3(kMargin);
  const Vector3 mx = bounds.max() + Vector3(kMargin);
  // Bounds from 3.5 to 5 on x grow to 2.5 to 6, which with 4 metre columns gives 0 to 1.
  const int x0 = Index(mn.x), x1 = Index(mx.x), z0 = Index(mn.z), z1 = Index(mx.z);
  entry.bounds = bounds;
  // Wide colliders are left out, since a large floor would make the prepared rectangle huge. For
  // the others the reach is 24 / 4 = 6 columns on each side.
  if (settled && static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) <= kWideColumns) {
    const int reach = static_cast<int>(std::ceil(kPreparedMargin / kColumn));
    Prepare(x0 - reach, z0 - reach, x1 + reach, z1 + reach);
  }
  // A small move mostly stays in the same columns, and then only the copied bounds need rewriting.
  // The wide flag depends on these four indices alone, so it still holds.
  if (entry.filed && x0 == entry.x0 && x1 == entry.x1 && z0 == entry.z0 && z1 == entry.z1) {
    Refresh(entry);
    return;
  }
  // Must run before the indices below are overwritten, as it looks for the entry under the old
  // ones.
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
    for (int z = z0; z <= z1; ++z) {
      Column* column = Find(x, z);
      if (!column) column = &columns_[Key(x, z)];
      // What settles in a column leaves it the same room for movers as an empty one has.
      const size_t wanted = column->size() + 1 + kMoverRoom;
      // At least doubling keeps a run of settled colliders from reallocating each time: 3 items
      // and a capacity of 16 want 20 and get 32.
      if (settled && column->capacity() < wanted) {
        column->reserve(std::max(column->capacity() * 2, wanted));
      }
      column->push_back({bounds, &entry});
    }
  }
}

// Queries reject on the copy in the column, so a stale one would hide a collider that moved. An
// entry is filed once per column, hence the break.
void QueryGrid::Refresh(GridEntry& entry) {
  if (entry.wide) return;  // read from the entry itself
  for (int x = entry.x0; x <= entry.x1; ++x) {
    for (int z = entry.z0; z <= entry.z1; ++z) {
      Column* column = Find(x, z);
      if (!column) continue;
      for (Item& item : *column) {
        if (item.entry == &entry) {
          item.bounds = entry.bounds;
          break;
        }
      }
    }
  }
}

// The rectangle only ever grows, to the union of old and new.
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
  // Map nodes stay where they are as the map grows, so the direct table can point into them.
  denseWidth_ = static_cast<unsigned>(x1 - x0 + 1);
  denseHeight_ = static_cast<unsigned>(z1 - z0 + 1);
  dense_.assign(size_t(denseWidth_) * denseHeight_, nullptr);
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) {
      // A column that a body made here earlier is picked up with its items. The index, row by z
      // and then x, must match the one in Find.
      Column& column = columns_[Key(x, z)];
      column.reserve(kMoverRoom);
      dense_[size_t(z - z0) * denseWidth_ + size_t(x - x0)] = &column;
    }
  }
}

// Does nothing for an entry that isn't filed. The last item fills the gap, so order within a
// column is not kept. Emptied columns stay in the map: erasing one would leave the direct table
// pointing at freed memory.
void QueryGrid::Remove(GridEntry& entry) {
  if (!entry.filed) return;
  entry.filed = false;
  if (entry.wide) {
    auto it = std::find(wide_.begin(), wide_.end(), &entry);
    if (it == wide_.end()) return;
    *it = wide_.back();
    wide_.pop_back();
    return;
  }
  for (int x = entry.x0; x <= entry.x1; ++x) {
    for (int z = entry.z0; z <= entry.z1; ++z) {
      Column* column = Find(x, z);
      if (!column) continue;
      auto item = std::find_if(column->begin(), column->end(),
                               [&entry](const Item& i) { return i.entry == &entry; });
      if (item == column->end()) continue;
      *item = column->back();
      column->pop_back();
    }
  }
}

}  // namespace engine::physics::detail
