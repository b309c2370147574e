#pragma once
// Sprites: a rectangle of a texture with a pivot and a 9-slice border. A sprite is a shared,
// immutable-after-setup resource (std::shared_ptr), like the texture it points into; several
// sprites may share one atlas texture.

#include <memory>
#include <string>

#include "engine/math/types.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine::render {

class Sprite {
 public:
  // `rect` is in texture pixels (origin bottom-left); the whole texture when rect has zero size.
  // `pivot` is normalised within rect ((0.5, 0.5) = centre). `border` is the 9-slice border in
  // pixels: x = left, y = bottom, z = right, w = top (all 0: not sliced).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                        Vector2 pivot = {0.5f, 0.5f}, Vector4 border = {0, 0, 0, 0},
                                        float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  Vector4 border() const { return border_; }
  bool hasBorder() const { return border_ != Vector4(0, 0, 0, 0); }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Size in pixels (rect size).
  Vector2 size() const { return rect_.size(); }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // rect in texture coordinates (0..1).
  Rect uv() const;
  // The inner (stretching) part of a 9-slice in texture coordinates: the rect shrunk by border.
  Rect innerUV() const;

 private:
  Sprite() = default;
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  Vector4 border_{0, 0, 0, 0};
  float pixelsPerUnit_ = 100.0f;
  std::string name_;
};

}  // namespace engine::render
