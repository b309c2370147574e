#pragma once
// The size of a map's cell grid: W cells along world X by H cells along world Z.

#include <cstdint>

namespace brasswold::maps {

class MapGridDimensions {
 public:
  // (0, 0): a value no map grid has.
  constexpr MapGridDimensions() = default;
  // Each side is raised to at least 1.
  constexpr MapGridDimensions(int32_t width, int32_t height)
      : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height) {}

  constexpr int32_t Width() const { return width_; }
  constexpr int32_t Height() const { return height_; }
  constexpr int64_t CellCount() const { return static_cast<int64_t>(width_) * height_; }

  friend constexpr bool operator==(MapGridDimensions, MapGridDimensions) = default;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace brasswold::maps
