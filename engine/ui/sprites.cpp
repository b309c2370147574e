/*
 * Builds UI sprites in code, so shapes need no image files. Most builders describe a shape as a
 * signed distance function and hand it to Make, which rasterises it; the shadow, fade and gradient
 * builders compute their pixels directly. Both routes store the result in one shared cache under a
 * text key. Builders clamp their arguments before forming the key, so requests that clamp to the
 * same values share a sprite.
 */
#include "engine/ui/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/render/texture.h"

namespace engine::ui::sprites {

namespace {

using render::Rect;

using Sdf = std::function<float(Vector2)>;  // signed distance in pixels, negative inside

// Created on first use. The map holds a shared_ptr to each sprite and nothing here erases entries,
// so a sprite stays alive after its callers drop it.
std::map<std::string, std::shared_ptr<render::Sprite>>& Cache() {
  static std::map<std::string, std::shared_ptr<render::Sprite>> cache;
  return cache;
}

// Rasterises a distance field into a white texture whose alpha is the coverage; 4 x 4
// samples per pixel keep small shapes smooth.
std::shared_ptr<render::Texture2D> Raster(int w, int h, const Sdf& sdf) {
  // Filling with 255 makes every pixel opaque white; only the alpha byte is written below.
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The field's value at the pixel centre tells coverage to within half a pixel.
      float d = sdf(Vector2(float(x) + 0.5f, float(y) + 0.5f));
      float a;
      // A pixel's corners lie about 0.71 from its centre, so at a distance of 1 or more the edge
      // cannot cross it and one sample is enough. This relies on fields that change by no more
      // than 1 per pixel near the edge.
      if (d <= -1.0f) {
        a = 1;
      } else if (d >= 1.0f) {
        a = 0;
      } else {
        // Counts the samples inside the shape: 8 of 16 give 0.5, stored as 128.
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            inside += sdf(Vector2(float(x) + (float(sx) + 0.5f) / 4,
                                  float(y) + (float(sy) + 0.5f) / 4)) <= 0;
        a = float(inside) / 16.0f;
      }
      px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = uint8_t(std::lround(a * 255));
    }
  }
  auto tex = render::Texture2D::Create(w, h, px, false);
  tex->SetFilterMode(render::FilterMode::Bilinear);
  return tex;
}

// The key must encode everything that affects the pixels, size or border. On a hit the other
// arguments are ignored and the sdf is never called, so two shapes under one key would both show
// the first one.
std::shared_ptr<render::Sprite> Make(const std::string& key, int w, int h, const Sdf& sdf,
                                     Vector4 border = {0, 0, 0, 0}) {
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto tex = Raster(w, h, sdf);
  tex->SetName(key);
  auto sprite = render::Sprite::Create(tex, Rect(0, 0, float(w), float(h)), {0.5f, 0.5f}, border);
  sprite->SetName(key);
  cache[key] = sprite;
  return sprite;
}

// q is how far p lies beyond the box shrunk by r; the final - r grows it back with round corners.
// With half 10 and r 2, a point 12 right of the centre has q = (4, -8) and a distance of 4 - 2 =
// 2. The min term supplies the negative depth inside.
float RoundBox(Vector2 p, Vector2 centre, Vector2 half, float r) {
  Vector2 q = glm::abs(p - centre) - (half - Vector2(r));
  return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float Disc(Vector2 p, Vector2 c, float r) {
  return glm::length(p - c) - r;
}
// A line with round ends, where r is half its thickness. Clamping h keeps the nearest point
// between a and b, which must differ or the division is by zero.
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
  Vector2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}
// The size of the result is the distance to the nearest edge, kept squared until the end to need a
// single root. The sign comes from counting edge crossings to one side of p, so either winding and
// concave outlines such as the star work. Neighbouring points must differ.
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    Vector2 e = v[j] - v[i], w = p - v[i];
    Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // Using > for both ends counts a vertex shared by two edges consistently. It also rejects
    // horizontal edges before the division by their zero height.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}
float Union(float a, float b) {
  return std::min(a, b);
}
// Inside a and outside b: negating b swaps its inside and outside, and max keeps the overlap.
float Subtract(float a, float b) {
  return std::max(a, -b);
}

// Yields points * 2 corners, alternating outer and inner radius. Five points put them 36 degrees
// apart, and a start of pi / 2 sets the first tip straight along +y.
std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int points, float start) {
  std::vector<Vector2> v;
  for (int i = 0; i < points * 2; ++i) {
    float a = start + float(i) * 3.14159265f / float(points);
    float r = i % 2 == 0 ? outer : inner;
    v.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
  }
  return v;
}

const Vector2 kC(32, 32);  // icon centre

// Coordinates are pixels on the 64 x 64 canvas that Icon requests, with y growing upwards. A
// trailing subtraction, as in "play", grows the outline by that many pixels and rounds its
// corners.
float IconSdf(std::string_view name, Vector2 p) {
  if (name == "pause")
    return Union(RoundBox(p, {22, 32}, {6, 20}, 2), RoundBox(p, {42, 32}, {6, 20}, 2));
  if (name == "play") return Polygon(p, {{20, 12}, {20, 52}, {52, 32}}) - 1;
  if (name == "close")
    return Union(Segment(p, {16, 16}, {48, 48}, 5), Segment(p, {16, 48}, {48, 16}, 5));
  if (name == "check")
    return Union(Segment(p, {12, 32}, {26, 18}, 5), Segment(p, {26, 18}, {52, 46}, 5));
  if (name == "star") return Polygon(p, StarPoints(kC, 28, 12, 5, 3.14159265f / 2));
  if (name == "lock") {
    float body = RoundBox(p, {32, 22}, {18, 14}, 3);
    // The band within 4 of radius 11 forms a ring. Below y = 38 Subtract receives -1 and returns
    // at least 1, which is outside, so only the upper half remains.
    float shackle = Subtract(std::fabs(Disc(p, {32, 38}, 11)) - 4, p.y < 38 ? -1.0f : 1.0f);
    shackle = std::max(shackle, -(p.y - 30));
    return Union(body, shackle);
  }
  if (name == "gem") return Polygon(p, {{32, 6}, {56, 34}, {44, 52}, {20, 52}, {8, 34}});
  if (name == "chest") {
    const float lid = RoundBox(p, {32, 44}, {24, 9}, 6);
    const float body = RoundBox(p, {32, 23}, {24, 14}, 3);
    // The seam is wider than the lid and body (27 against 24), so it cuts right across. The latch
    // is joined after the cut and therefore bridges the gap.
    const float seam = RoundBox(p, {32, 36}, {27, 1.5f}, 0);
    return Union(Subtract(Union(lid, body), seam), RoundBox(p, {32, 33}, {4, 6}, 1));
  }
  if (name == "coin") {
    float disc = Disc(p, kC, 26);
    float groove = std::fabs(Disc(p, kC, 19)) - 2;
    return Subtract(disc, groove);
  }
  if (name == "gear") {
    // Each tooth is a thick segment from radius 18 to 25, reaching 30 with its round end. The
    // centre hole is cut last, from the finished outline.
    float d = Disc(p, kC, 19);
    for (int i = 0; i < 8; ++i) {
      float a = float(i) * 3.14159265f / 4;
      Vector2 dir(std::cos(a), std::sin(a));
      d = Union(d, Segment(p, kC + dir * 18.0f, kC + dir * 25.0f, 5));
    }
    return Subtract(d, Disc(p, kC, 8));
  }
  if (name == "arrow_left")
    return Union(Polygon(p, {{8, 32}, {30, 52}, {30, 12}}), Segment(p, {26, 32}, {54, 32}, 5));
  if (name == "arrow_right")
    return Union(Polygon(p, {{56, 32}, {34, 12}, {34, 52}}), Segment(p, {10, 32}, {38, 32}, 5));
  if (name == "plus")
    return Union(Segment(p, {32, 12}, {32, 52}, 5), Segment(p, {12, 32}, {52, 32}, 5));
  if (name == "minus") return Segment(p, {12, 32}, {52, 32}, 5);
  if (name == "heart") {
    float l = Disc(p, {22, 40}, 13), r = Disc(p, {42, 40}, 13);
    return Union(Union(l, r), Polygon(p, {{10.5f, 35}, {53.5f, 35}, {32, 8}}));
  }
  if (name == "bolt")
    return Polygon(p, {{38, 60}, {14, 28}, {30, 28}, {24, 4}, {50, 38}, {34, 38}});
  if (name == "shield") return Polygon(p, {{12, 54}, {52, 54}, {52, 34}, {32, 8}, {12, 34}}) - 2;
  if (name == "joystick") return Union(Subtract(Disc(p, kC, 28), Disc(p, kC, 24)), Disc(p, kC, 12));
  if (name == "arrowhead") return Polygon(p, {{32, 58}, {8, 12}, {56, 12}});
  if (name == "target") {
    float d = Subtract(Disc(p, kC, 28), Disc(p, kC, 23));
    d = Union(d, Subtract(Disc(p, kC, 16), Disc(p, kC, 11)));
    return Union(d, Disc(p, kC, 5));
  }
  // A huge distance means outside everywhere, so an unmatched name would rasterise to full
  // transparency.
  return 1e9f;
}

}  // namespace

// Icon accepts only names in this list, so a new icon needs both an entry here and a branch in
// IconSdf.
const std::vector<const char*>& IconNames() {
  static const std::vector<const char*> names = {
      "pause", "play",   "close",      "check",       "star",      "lock",  "gem",
      "coin",  "gear",   "arrow_left", "arrow_right", "plus",      "minus", "heart",
      "bolt",  "shield", "joystick",   "target",      "arrowhead", "chest"};
  return names;
}

// Radius 8 and padding 2 give edge 10 and size 22. The border of 10 holds each rounded corner and
// its transparent margin, leaving 2 plain pixels in the middle to stretch.
std::shared_ptr<render::Sprite> RoundedPanel(int radius, int padding) {
  radius = std::max(radius, 1);
  padding = std::max(padding, 0);
  int edge = radius + padding;
  int size = edge * 2 + 2;
  Vector2 half(float(size) * 0.5f - float(padding));
  auto sdf = [=](Vector2 p) {
    return RoundBox(p, Vector2(float(size) * 0.5f), half, float(radius));
  };
  float b = float(edge);
  return Make("panel_" + std::to_string(radius) + "_" + std::to_string(padding), size, size, sdf,
              {b, b, b, b});
}

std::shared_ptr<render::Sprite> RoundedFrame(int radius, int thickness) {
  radius = std::max(radius, 1);
  thickness = std::clamp(thickness, 1, radius * 2);
  int padding = 2;
  // The border must cover the larger of corner and stroke, since thickness may reach twice the
  // radius. Radius 4 with thickness 6 gives edge 8 and size 18.
  int edge = std::max(radius, thickness) + padding;
  int size = edge * 2 + 2;
  Vector2 c(float(size) * 0.5f);
  Vector2 half(float(size) * 0.5f - float(padding));
  auto sdf = [=](Vector2 p) {
    float outer = RoundBox(p, c, half, float(radius));
    // Once the stroke is as thick as the radius, the inner corners become square instead of taking
    // a negative radius.
    float innerR = std::max(float(radius - thickness), 0.0f);
    float inner = RoundBox(p, c, half - Vector2(float(thickness)), innerR);
    return Subtract(outer, inner);
  };
  float b = float(edge);
  return Make("frame_" + std::to_string(radius) + "_" + std::to_string(thickness), size, size, sdf,
              {b, b, b, b});
}

std::shared_ptr<render::Sprite> Circle(int diameter) {
  diameter = std::max(diameter, 2);
  // One spare pixel on each side leaves room for the smoothed rim: diameter 10 gives a 12-pixel
  // texture.
  int size = diameter + 2;
  Vector2 c(float(size) * 0.5f);
  float r = float(diameter) * 0.5f;
  return Make("circle_" + std::to_string(diameter), size, size,
              [=](Vector2 p) { return Disc(p, c, r); });
}

std::shared_ptr<render::Sprite> Ring(int diameter, int thickness) {
  diameter = std::max(diameter, 4);
  // Limiting thickness to half the diameter keeps the inner radius from going negative; Ring(10,
  // 3) fills radii 2 to 5.
  thickness = std::clamp(thickness, 1, diameter / 2);
  int size = diameter + 2;
  Vector2 c(float(size) * 0.5f);
  float r = float(diameter) * 0.5f;
  float t = float(thickness);
  return Make("ring_" + std::to_string(diameter) + "_" + std::to_string(thickness), size, size,
              [=](Vector2 p) { return Subtract(Disc(p, c, r), Disc(p, c, r - t)); });
}

std::shared_ptr<render::Sprite> Shadow(int radius, int blur) {
  radius = std::max(radius, 1);
  blur = std::max(blur, 1);
  // Twice the blur is reserved on each side, though the fade ends one blur outside the box, so the
  // texture's rim is fully transparent. Radius 8 and blur 4 give edge 16 and size 34.
  int edge = radius + blur * 2;
  int size = edge * 2 + 2;
  std::string key = "shadow_" + std::to_string(radius) + "_" + std::to_string(blur);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 0);
  Vector2 c(float(size) * 0.5f), half(float(size) * 0.5f - float(blur) * 2);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float d = RoundBox(Vector2(float(x) + 0.5f, float(y) + 0.5f), c, half, float(radius));
      // The ramp is centred on the box outline: 1 at blur pixels inside, 0.5 on the outline, 0 at
      // blur pixels outside.
      float a = std::clamp(1.0f - (d + float(blur)) / float(2 * blur), 0.0f, 1.0f);
      // Smoothstep flattens both ends of the ramp so no line shows where the fade starts or stops;
      // 0.25 becomes about 0.16.
      a = a * a * (3 - 2 * a);
      uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[0] = p[1] = p[2] = 0;
      p[3] = uint8_t(std::lround(a * 255));
    }
  }
  auto tex = render::Texture2D::Create(size, size, px, false);
  tex->SetName(key);
  float b = float(edge);
  auto sprite =
      render::Sprite::Create(tex, Rect(0, 0, float(size), float(size)), {0.5f, 0.5f}, {b, b, b, b});
  sprite->SetName(key);
  cache[key] = sprite;
  return sprite;
}

std::shared_ptr<render::Sprite> VerticalFade(int height) {
  // At least two rows are needed, as the fade divides by height - 1. A height of 5 gives alphas
  // 255, 191, 128, 64 and 0 from row 0 up.
  height = std::max(height, 2);
  std::string key = "fade_" + std::to_string(height);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<uint8_t> px(size_t(height) * 4 * 4, 255);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 4; ++x)
      px[(size_t(y) * 4 + size_t(x)) * 4 + 3] =
          uint8_t(std::lround(255.0f * (1.0f - float(y) / float(height - 1))));
  auto tex = render::Texture2D::Create(4, height, px, false);
  tex->SetName(key);
  auto sprite = render::Sprite::Create(tex, Rect(0, 0, 4, float(height)));
  sprite->SetName(key);
  cache[key] = sprite;
  return sprite;
}

std::shared_ptr<render::Sprite> VerticalGradient(Color bottom, Color top, int height) {
  height = std::max(height, 2);
  // Clamping first keeps channels outside 0 to 1 from wrapping in a byte: 1.5 becomes 255.
  auto channel = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  std::string key = "gradient_" + std::to_string(height);
  // The key uses the rounded bytes, so colours that differ by less than a byte step can share one
  // sprite.
  for (const Color& c : {bottom, top})
    for (float v : {c.r, c.g, c.b, c.a}) key += "_" + std::to_string(channel(v));
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<uint8_t> px(size_t(height) * 4 * 4);
  for (int y = 0; y < height; ++y) {
    const Color c = Lerp(bottom, top, float(y) / float(height - 1));
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = &px[(size_t(y) * 4 + size_t(x)) * 4];
      p[0] = channel(c.r);
      p[1] = channel(c.g);
      p[2] = channel(c.b);
      p[3] = channel(c.a);
    }
  }
  auto tex = render::Texture2D::Create(4, height, px, false);
  tex->SetFilterMode(render::FilterMode::Bilinear);
  tex->SetName(key);
  auto sprite = render::Sprite::Create(tex, Rect(0, 0, 4, float(height)));
  sprite->SetName(key);
  cache[key] = sprite;
  return sprite;
}

// Returns null for an unlisted name before reaching Make, so such names never enter the cache.
std::shared_ptr<render::Sprite> Icon(std::string_view name) {
  bool known = false;
  for (const char* n : IconNames()) known = known || name == n;
  if (!known) return nullptr;
  std::string n(name);
  return Make("icon_" + n, 64, 64, [n](Vector2 p) { return IconSdf(n, p); });
}

}  // namespace engine::ui::sprites
