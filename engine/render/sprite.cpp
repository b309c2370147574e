/*
 * Builds sprites from a texture and a pixel rectangle, and converts that rectangle to texture
 * coordinates. Create settles the rect first, because the border is clamped against it. uv() and
 * innerUV() divide by the texture's size at the time of each call.
 */
#include "engine/render/sprite.h"

#include <algorithm>

namespace engine::render {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       Vector4 border, float pixelsPerUnit) {
  auto s = std::shared_ptr<Sprite>(new Sprite());
  if (texture && (rect.width <= 0 || rect.height <= 0)) {
    rect = Rect(0, 0, float(texture->width()), float(texture->height()));
  }
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // A border wider than the sprite would fold the slices over each other.
  border = glm::max(border, Vector4(0));
  // Left and bottom are clamped first, and right and top get what remains: in a rect 10 pixels
  // wide, left 8 and right 5 become 8 and 2.
  border.x = std::min(border.x, rect.width);
  border.z = std::min(border.z, rect.width - border.x);
  border.y = std::min(border.y, rect.height);
  border.w = std::min(border.w, rect.height - border.y);
  s->border_ = border;
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return s;
}

Rect Sprite::uv() const {
  if (!texture_) return kFullUV;
  float w = float(texture_->width()), h = float(texture_->height());
  return Rect(rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h);
}

Rect Sprite::innerUV() const {
  if (!texture_) return kFullUV;
  float w = float(texture_->width()), h = float(texture_->height());
  return Rect::MinMax((rect_.x + border_.x) / w, (rect_.y + border_.y) / h,
                      (rect_.xMax() - border_.z) / w, (rect_.yMax() - border_.w) / h);
}

}  // namespace engine::render
