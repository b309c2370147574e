/*
 * Turns a sprite or texture into textured geometry inside the object's rectangle and reports the
 * size the content would like to have. Setters ignore unchanged values and otherwise mark the
 * geometry dirty, some of them the layout too. OnPopulateMesh then picks one of three builders: a
 * single quad, a grid of up to nine cells with fixed borders, or a partial fill. Positions and
 * texture coordinates are always derived side by side, so that a cut or stretched area shows the
 * matching part of the sprite.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// UI units per sprite pixel.
float UnitsPerPixel(const render::Sprite& s, float multiplier) {
  // At 100 pixels per unit and a multiplier of 1, one sprite pixel is one UI unit; at 200 it is
  // half a unit. Values that are not positive fall back to these defaults, which also avoids
  // dividing by zero.
  float ppu = s.pixelsPerUnit() > 0 ? s.pixelsPerUnit() : 100.0f;
  float m = multiplier > 0 ? multiplier : 1.0f;
  return 100.0f / ppu / m;
}

// For example, n.x = 0.5 in a rectangle starting at 10 and 40 wide gives 10 + 0.75 * 40 = 40.
// Using the same n for position and texture rectangle keeps the two aligned.
Vector2 Remap(Vector2 n, const Rect& r) {
  // n in [-1, 1] over the rectangle.
  return Vector2(r.x + (n.x + 1) * 0.5f * r.width, r.y + (n.y + 1) * 0.5f * r.height);
}

// The point where the ray from the square's centre at `degrees` leaves the square [-1, 1]^2.
Vector2 SquareEdge(double degrees) {
  double a = degrees * 3.14159265358979323846 / 180.0;
  double c = std::cos(a), s = std::sin(a);
  // Dividing by the larger part puts that coordinate on an edge: 45 degrees gives (1, 1), 30
  // degrees about (1, 0.58). It is never below about 0.7, so the division is sound.
  double m = std::max(std::fabs(c), std::fabs(s));
  return Vector2(float(c / m), float(s / m));
}

}  // namespace

void Image::SetSprite(std::shared_ptr<render::Sprite> sprite) {
  if (sprite_ == sprite) return;
  sprite_ = std::move(sprite);
  // Sprite, type and pixel multiplier affect the preferred size, so their setters mark the layout
  // as well; the fill and aspect setters change only the geometry.
  SetAllDirty();
}
void Image::SetType(Type t) {
  if (type_ == t) return;
  type_ = t;
  SetAllDirty();
}
void Image::SetFillMethod(FillMethod m) {
  if (fillMethod_ == m) return;
  fillMethod_ = m;
  SetVerticesDirty();
}
void Image::SetFillOrigin(Origin o) {
  if (fillOrigin_ == o) return;
  fillOrigin_ = o;
  SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
  // Clamped before the comparison, so setting 1.5 on a full image changes nothing.
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (fillAmount_ == amount) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}
void Image::SetFillClockwise(bool on) {
  if (fillClockwise_ == on) return;
  fillClockwise_ = on;
  SetVerticesDirty();
}
void Image::SetPreserveAspect(bool on) {
  if (preserveAspect_ == on) return;
  preserveAspect_ = on;
  SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float m) {
  m = std::max(m, 0.01f);
  if (ppuMultiplier_ == m) return;
  ppuMultiplier_ = m;
  SetAllDirty();
}
void Image::SetFillCenter(bool on) {
  if (fillCenter_ == on) return;
  fillCenter_ = on;
  SetVerticesDirty();
}

Vector2 Image::spriteSize() const {
  if (!sprite_) return Vector2(0, 0);
  return sprite_->size() * UnitsPerPixel(*sprite_, ppuMultiplier_);
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vector2 s = spriteSize();
  // With both anchors at one point, the size delta is the size itself.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(s);
}

float Image::preferredWidth() const {
  if (!sprite_) return 0;
  // The middle of a sliced sprite can shrink to nothing, so only the left and right borders count:
  // 12 and 12 pixels at the default scale give 24.
  if (type_ == Type::Sliced) {
    Vector4 b = sprite_->border();
    return (b.x + b.z) * UnitsPerPixel(*sprite_, ppuMultiplier_);
  }
  return spriteSize().x;
}

float Image::preferredHeight() const {
  if (!sprite_) return 0;
  if (type_ == Type::Sliced) {
    // Here y is the bottom border and w the top one.
    Vector4 b = sprite_->border();
    return (b.y + b.w) * UnitsPerPixel(*sprite_, ppuMultiplier_);
  }
  return spriteSize().y;
}

// To keep the sprite's proportions, one side is shortened and the pivot shares out the space left
// over. A 200 by 100 sprite in a 100 by 100 rectangle becomes 50 high and, with a pivot of 0.5,
// moves up by 25.
Rect Image::DrawingRect(bool preserve) const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect();
  if (!preserve || !sprite_) return r;
  Vector2 size = sprite_->size();
  // An empty sprite or rectangle has no usable ratio, so the rectangle is returned unchanged.
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float spriteRatio = size.x / size.y;
  float rectRatio = r.width / r.height;
  Vector2 pivot = rt->pivot();
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::OnPopulateMesh(UiMesh& mesh, float) {
  switch (type_) {
    case Type::Simple:
      PopulateSimple(mesh);
      break;
    case Type::Sliced:
      PopulateSliced(mesh);
      break;
    case Type::Filled:
      PopulateFilled(mesh);
      break;
  }
}

void Image::PopulateSimple(UiMesh& mesh) {
  Rect r = DrawingRect(preserveAspect_);
  auto tex = sprite_ ? sprite_->texture() : nullptr;
  Rect uv = sprite_ ? sprite_->uv() : Rect(0, 0, 1, 1);
  mesh.AddRect(mesh.PartFor(tex), r, uv);
}

void Image::PopulateSliced(UiMesh& mesh) {
  // Without borders there is nothing to slice; this path does follow preserveAspect_, unlike the
  // sliced one below.
  if (!sprite_ || !sprite_->hasBorder()) {
    PopulateSimple(mesh);
    return;
  }
  Rect r = DrawingRect(false);
  float upp = UnitsPerPixel(*sprite_, ppuMultiplier_);
  // Borders go from sprite pixels to UI units, so they keep their thickness when the rectangle
  // grows.
  Vector4 b = sprite_->border() * upp;
  // Borders wider than the rectangle shrink in proportion.
  if (b.x + b.z > r.width && b.x + b.z > 0) {
    // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, leaving no middle
    // column.
    float k = r.width / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > r.height && b.y + b.w > 0) {
    float k = r.height / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  Rect outer = sprite_->uv();
  Rect inner = sprite_->innerUV();
  // Four cut lines per axis bound three columns and three rows; the texture cuts below use the
  // same order, so cell i, j takes its matching piece.
  float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
  float us[4] = {outer.xMin(), inner.xMin(), inner.xMax(), outer.xMax()};
  float vs[4] = {outer.yMin(), inner.yMin(), inner.yMax(), outer.yMax()};
  UiMeshPart& part = mesh.PartFor(sprite_->texture());
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter_) continue;
      Rect cell = Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]);
      // Columns or rows squeezed to nothing add no quads.
      if (cell.width <= 0 || cell.height <= 0) continue;
      mesh.AddRect(part, cell, Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]));
    }
  }
}

void Image::PopulateFilled(UiMesh& mesh) {
  if (fillAmount_ <= 0) return;
  Rect r = DrawingRect(preserveAspect_);
  auto tex = sprite_ ? sprite_->texture() : nullptr;
  Rect uv = sprite_ ? sprite_->uv() : Rect(0, 0, 1, 1);
  UiMeshPart& part = mesh.PartFor(tex);
  float f = fillAmount_;
  // Rectangle and texture are cut by the same fraction, so the sprite is uncovered rather than
  // squeezed: 0.25 of a width of 80 draws 20 units showing a quarter of the texture. An origin
  // other than Right fills from the left.
  if (fillMethod_ == FillMethod::Horizontal) {
    bool fromRight = fillOrigin_ == Origin::Right;
    float w = r.width * f, uw = uv.width * f;
    Rect q = fromRight ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
    Rect u =
        fromRight ? Rect(uv.xMax() - uw, uv.y, uw, uv.height) : Rect(uv.x, uv.y, uw, uv.height);
    mesh.AddRect(part, q, u);
    return;
  }
  if (fillMethod_ == FillMethod::Vertical) {
    // An origin other than Top fills from the bottom.
    bool fromTop = fillOrigin_ == Origin::Top;
    float h = r.height * f, uh = uv.height * f;
    Rect q = fromTop ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
    Rect u = fromTop ? Rect(uv.x, uv.yMax() - uh, uv.width, uh) : Rect(uv.x, uv.y, uv.width, uh);
    mesh.AddRect(part, q, u);
    return;
  }
  // Radial: a fan from the centre sweeping from the origin side.
  double start = 270;
  // Angles run counterclockwise from the right, in degrees, so 90 points to the top.
  switch (fillOrigin_) {
    case Origin::Bottom:
      start = 270;
      break;
    case Origin::Right:
      start = 0;
      break;
    case Origin::Top:
      start = 90;
      break;
    case Origin::Left:
      start = 180;
      break;
  }
  double dir = fillClockwise_ ? -1.0 : 1.0;
  double sweep = 360.0 * f;
  std::vector<double> angles{start};
  std::vector<double> corners;
  // The outline between two fan points is straight, so each corner passed needs its own point or
  // it would be cut off. The range of k covers a full turn either way from every start. Half a
  // clockwise fill from the bottom runs from 270 to 90 and picks up the corners at 225 and 135.
  for (int k = -8; k <= 8; ++k) {
    double c = 45.0 + 90.0 * k;
    double along = dir * (c - start);
    // A corner on the end of the sweep is left out, because the end point is added anyway: a fill
    // of 0.125 ends exactly on one.
    if (along > 1e-9 && along < sweep - 1e-9) corners.push_back(c);
  }
  // Corners were found by rising angle, but a clockwise sweep meets them in falling order.
  std::sort(corners.begin(), corners.end(),
            [&](double a, double b) { return dir * (a - start) < dir * (b - start); });
  angles.insert(angles.end(), corners.begin(), corners.end());
  angles.push_back(start + dir * sweep);
  // Indices count from the start of the part, which may already hold vertices.
  auto base = static_cast<uint32_t>(part.vertices.size());
  part.vertices.push_back(
      UiVertex{Remap(Vector2(0, 0), r), Remap(Vector2(0, 0), uv), {1, 1, 1, 1}});
  for (double a : angles) {
    Vector2 n = SquareEdge(a);
    part.vertices.push_back(UiVertex{Remap(n, r), Remap(n, uv), {1, 1, 1, 1}});
  }
  // Each neighbouring pair of outline points forms a triangle with the centre. A full fill has six
  // points, the last on top of the first, and five triangles.
  for (uint32_t i = 0; i + 1 < angles.size(); ++i) {
    part.indices.insert(part.indices.end(), {base, base + 1 + i, base + 2 + i});
  }
}

// ---------------------------------------------------------------- raw image

void RawImage::SetTexture(std::shared_ptr<render::Texture> texture) {
  if (texture_ == texture) return;
  texture_ = std::move(texture);
  SetAllDirty();
}

void RawImage::SetUvRect(Rect r) {
  if (uvRect_ == r) return;
  uvRect_ = r;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || !rt) return;
  rt->SetAnchorMax(rt->anchorMin());
  // The size counts only the part of the texture shown: a width of 256 with a uv width of 0.5
  // gives 128.
  rt->SetSizeDelta(Vector2(float(texture_->width()) * uvRect_.width,
                           float(texture_->height()) * uvRect_.height));
}

float RawImage::preferredWidth() const {
  // Without a texture the image asks for no space.
  return texture_ ? float(texture_->width()) * uvRect_.width : 0;
}
float RawImage::preferredHeight() const {
  return texture_ ? float(texture_->height()) * uvRect_.height : 0;
}

void RawImage::OnPopulateMesh(UiMesh& mesh, float) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // The quad is added even without a texture, and the uv rectangle is passed on unclamped.
  mesh.AddRect(mesh.PartFor(texture_), rt->rect(), uvRect_);
}

}  // namespace engine::ui
