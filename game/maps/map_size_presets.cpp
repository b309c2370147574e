/*
 * Turns a map size into grid dimensions and describes the three presets to the asset system, which
 * reads and writes them as integer pairs. The rounding to odd sides happens in Get alone, so the
 * preset getters may return even or small sides that the grid does not have.
 */
#include "game/maps/map_size_presets.h"

#include <cstdint>

namespace brasswold::maps {

namespace {

// Setting the lowest bit raises an even side by one and leaves an odd one: 20 becomes 21, 27 stays
// 27. Zero and negative sides give 9.
int32_t OddSide(int32_t side) {
  return side < 10 ? 9 : side | 1;
}

}  // namespace

MapGridDimensions MapSizePresets::Get(MapSize size) const {
  const engine::Vector2Int preset = size == MapSize::Small   ? small_
                                    : size == MapSize::Large ? large_
                                                             : medium_;
  return MapGridDimensions(OddSide(preset.x), OddSide(preset.y));
}

void MapSizePresets::DescribeFields(engine::assets::FieldList<MapSizePresets>& f) {
  f.Add<engine::Vector2Int, IntPairCodec>("small", &MapSizePresets::small_, {19, 15});
  f.Add<engine::Vector2Int, IntPairCodec>("medium", &MapSizePresets::medium_, {27, 21});
  f.Add<engine::Vector2Int, IntPairCodec>("large", &MapSizePresets::large_, {33, 27});
}

void IntPairCodec::Read(const engine::assets::Json& j, engine::Vector2Int& out,
                        engine::assets::ReadContext& ctx) {
  if (!j.is_array() || j.size() != 2) {
    ctx.Fail("expected a pair of integers [x, y], got " + engine::assets::DescribeJson(j));
  }
  for (int i = 0; i < 2; ++i) {
    engine::assets::ReadContext::Scope scope(ctx, static_cast<size_t>(i));
    engine::assets::Codec<int32_t>::Read(j[static_cast<size_t>(i)], out[i], ctx);
  }
}

engine::assets::OrderedJson IntPairCodec::Write(const engine::Vector2Int& v) {
  return engine::assets::OrderedJson::array({v.x, v.y});
}

}  // namespace brasswold::maps
