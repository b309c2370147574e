#pragma once
// The cell counts of the three map sizes. A preset side below 10 becomes 9 and every other side
// is made odd, so that the centre cell of a grid sits on the world origin.

#include "engine/assets/field_list.h"
#include "engine/math/types.h"
#include "game/maps/map_enums.h"
#include "game/maps/map_grid_dimensions.h"

namespace brasswold::maps {

class MapSizePresets {
 public:
  MapSizePresets() = default;
  MapSizePresets(engine::Vector2Int small, engine::Vector2Int medium, engine::Vector2Int large)
      : small_(small), medium_(medium), large_(large) {}

  // Small takes the small preset, Large the large one, every other value the medium one.
  MapGridDimensions Get(MapSize size) const;

  engine::Vector2Int SmallPreset() const { return small_; }
  engine::Vector2Int MediumPreset() const { return medium_; }
  engine::Vector2Int LargePreset() const { return large_; }

  static void DescribeFields(engine::assets::FieldList<MapSizePresets>& f);

 private:
  engine::Vector2Int small_{19, 15};
  engine::Vector2Int medium_{27, 21};
  engine::Vector2Int large_{33, 27};
};

// An integer pair in data assets: [x, y].
struct IntPairCodec {
  static void Read(const engine::assets::Json& j, engine::Vector2Int& out,
                   engine::assets::ReadContext& ctx);
  static engine::assets::OrderedJson Write(const engine::Vector2Int& v);
};

}  // namespace brasswold::maps
