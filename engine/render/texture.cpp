/*
 * Keeps texture pixels in CPU memory, turns PNG data into them and passes GPU work to
 * RenderSystem. Pixel edits, resizes and sampling changes end in Touch(), which moves the version
 * the GPU cache goes by. Both PNG entry points open the image themselves and share FinishPng for
 * the decode. A render texture keeps no pixels here: its buffers are made, read back and released
 * through RenderSystem.
 */
#include "engine/render/texture.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace engine::render {

namespace {
// Atomic, so textures constructed on different threads still get distinct ids. Ids are not handed
// out again, so a new texture at a freed one's address keeps its own identity.
std::atomic<uint64_t> nextTextureId{1};

uint8_t ToByte(float v) {
  // Clamping first keeps the product within 0..255, so the cast cannot wrap; 0.5 gives 127.5,
  // which rounds to 128.
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// The minimum of 1 keeps texelSize() from dividing by zero.
Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), id_(nextTextureId++) {}

void Texture::SetFilterMode(FilterMode mode) {
  // Setting the same mode again leaves the version alone, so it does not look like a change to the
  // GPU cache.
  if (filter_ == mode) return;
  filter_ = mode;
  Touch();
}
void Texture::SetWrapMode(WrapMode mode) {
  if (wrap_ == mode) return;
  wrap_ = mode;
  Touch();
}

// ---------------------------------------------------------------- Texture2D

Texture2D::Texture2D(int width, int height)
    : Texture(width, height), pixels_(size_t(width_) * size_t(height_) * 4, 0) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height) {
  return std::shared_ptr<Texture2D>(new Texture2D(width, height));
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, std::span<const uint8_t> rgba,
                                             bool topDown) {
  auto t = Create(width, height);
  t->SetPixels(rgba, topDown);
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::white() {
  static const std::shared_ptr<Texture2D> w = [] {
    auto t = Create(1, 1);
    t->Fill(Vector4(1, 1, 1, 1));
    t->SetName("White");
    return t;
  }();
  return w;
}

void Texture2D::SetPixels(std::span<const uint8_t> rgba, bool topDown) {
  SetPixels(0, 0, width_, height_, rgba, topDown);
}

void Texture2D::SetPixels(int x, int y, int w, int h, std::span<const uint8_t> rgba, bool topDown) {
  if (w <= 0 || h <= 0) return;
  // The span must cover the whole block even when part of it will be clipped, because source rows
  // are addressed with the unclipped width w.
  if (rgba.size() < size_t(w) * size_t(h) * 4) {
    engine::core::Log::Error("Render", "Texture2D::SetPixels: " + std::to_string(rgba.size()) +
                                           " bytes given for a " + std::to_string(w) + "x" +
                                           std::to_string(h) + " block");
    return;
  }
  for (int row = 0; row < h; ++row) {
    int ty = y + row;
    if (ty < 0 || ty >= height_) continue;
    // In a top-down block of 4 rows, the bottom row 0 is read from source row 3.
    int srcRow = topDown ? (h - 1 - row) : row;
    // Clips the columns, and the source pointer skips what was cut on the left: x = -2 with w = 5
    // gives x0 = 0 and x1 = 3, so 2 texels are skipped and 3 copied.
    int x0 = std::max(x, 0), x1 = std::min(x + w, width_);
    if (x1 <= x0) continue;
    const uint8_t* src = rgba.data() + (size_t(srcRow) * size_t(w) + size_t(x0 - x)) * 4;
    uint8_t* dst = pixels_.data() + (size_t(ty) * size_t(width_) + size_t(x0)) * 4;
    std::memcpy(dst, src, size_t(x1 - x0) * 4);
  }
  Touch();
}

void Texture2D::SetPixel(int x, int y, Vector4 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  Touch();
}

Vector4 Texture2D::GetPixel(int x, int y) const {
  // Coordinates outside the texture read the nearest edge texel, whereas SetPixel ignores them.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
  return Vector4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture2D::Resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
  Touch();
}

void Texture2D::Fill(Vector4 c) {
  uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
  Touch();
}

void Texture2D::Upload() {
  RenderSystem::UploadTexture(*this);
}

namespace {

// Finishes a read begun on `image`: RGBA rows, bottom-up as textures keep them.
std::shared_ptr<Texture2D> FinishPng(png_image& image, std::string* error) {
  // Must be set before the size and stride macros below, which take the channel count from it: a 3
  // x 2 image needs 24 bytes, with a stride of 12.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  // A negative row stride writes the rows bottom-up, which is the texture's order.
  if (!png_image_finish_read(&image, nullptr, buffer.data(),
                             -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image)), nullptr)) {
    if (error) *error = std::string("cannot decode PNG: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  return Texture2D::Create(int(image.width), int(image.height), buffer);
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng requires a zeroed struct with the version filled in, and refuses to begin a read
  // without it.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    engine::core::Log::Error("Render", "cannot read PNG " + path + ": " + image.message);
    return nullptr;
  }
  std::string error;
  auto t = FinishPng(image, &error);
  if (!t) {
    engine::core::Log::Error("Render", path + ": " + error);
    return nullptr;
  }
  t->SetName(path);
  return t;
}

std::shared_ptr<Texture2D> Texture2D::DecodePng(std::string_view bytes, int maxSide,
                                                std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // The empty test comes first, so libpng is not called without data; the message below then uses
  // its own word, as image.message was never filled.
  if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    if (error)
      *error = std::string("not a PNG image: ") + (bytes.empty() ? "empty" : image.message);
    return nullptr;
  }
  // Only the header has been read here. The limit also bounds the decode buffer: a maxSide of 4096
  // allows at most 64 MiB.
  if (image.width < 1 || image.height < 1 || image.width > png_uint_32(maxSide) ||
      image.height > png_uint_32(maxSide)) {
    if (error)
      *error = "a PNG image of " + std::to_string(image.width) + " x " +
               std::to_string(image.height) + " pixels is larger than " + std::to_string(maxSide) +
               " on a side";
    // The begun read holds libpng state that finishing would have released, so leaving early has
    // to free it.
    png_image_free(&image);
    return nullptr;
  }
  return FinishPng(image, error);
}

// ---------------------------------------------------------------- RenderTexture

RenderTexture::RenderTexture(int width, int height, int depthBits, int antiAliasing)
    : Texture(width, height), depthBits_(depthBits), antiAliasing_(antiAliasing) {}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits,
                                                     int antiAliasing) {
  // A depth of 20 becomes 16 and 8 becomes 0; 6 samples become 4, and zero or negative counts
  // become 1.
  int depth = depthBits >= 24 ? 24 : depthBits >= 16 ? 16 : 0;
  int aa = antiAliasing >= 8 ? 8 : antiAliasing >= 4 ? 4 : antiAliasing >= 2 ? 2 : 1;
  return std::shared_ptr<RenderTexture>(new RenderTexture(width, height, depth, aa));
}

RenderTexture::~RenderTexture() {
  // Runs whatever created_ says, so ReleaseTarget has to accept a texture that never had buffers.
  RenderSystem::ReleaseTarget(*this);
}

bool RenderTexture::Create() {
  created_ = true;
  return RenderSystem::CreateTarget(*this);
}

void RenderTexture::Release() {
  if (!created_) return;
  created_ = false;
  RenderSystem::ReleaseTarget(*this);
  // The contents are gone, so the version moves as it does for a pixel change.
  Touch();
}

std::vector<uint8_t> RenderTexture::ReadPixels() const {
  return RenderSystem::ReadTarget(*this);
}

}  // namespace engine::render
