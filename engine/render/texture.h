#pragma once
// Textures: images the renderer samples. They are shared resources (std::shared_ptr), not
// components, and they live on the CPU side: the GPU copy is made by the OpenGL back end the
// first time a frame uses the texture after a change, so textures can be made and filled before a
// window exists, in headless runs and in tests.
//
// Pixels are RGBA8 (4 bytes per texel, non-premultiplied alpha). Row 0 is the BOTTOM row of the
// image (texture coordinate v = 0), matching the bottom-left origin of screen coordinates; a
// source whose rows run top-down (a PNG file, a FreeType glyph bitmap) must be flipped when it is
// copied in (Texture2D::SetPixels takes a `topDown` flag for that).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/rect.h"

namespace engine::render {

enum class FilterMode {
  Point,     // nearest texel (pixel art, exact UI pixels)
  Bilinear,  // linear between texels, no mipmaps
  Trilinear  // linear with mipmaps (3D surfaces seen at a slant)
};

enum class WrapMode { Clamp, Repeat };

class Texture {
 public:
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  Vector2 texelSize() const { return Vector2(1.0f / float(width_), 1.0f / float(height_)); }

  FilterMode filterMode() const { return filter_; }
  void SetFilterMode(FilterMode mode);
  WrapMode wrapMode() const { return wrap_; }
  void SetWrapMode(WrapMode mode);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Identity and change counter for the back end's GPU cache: `version` grows whenever pixels,
  // size or sampling change.
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

  virtual bool isRenderTexture() const { return false; }

 protected:
  Texture(int width, int height);
  void Touch() { ++version_; }
  int width_;
  int height_;

 private:
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Clamp;
  std::string name_;
  uint64_t id_;
  uint64_t version_ = 1;
};

// An RGBA8 image filled from the CPU.
class Texture2D : public Texture {
 public:
  // A texture of the given size (at least 1 x 1), every texel transparent black.
  static std::shared_ptr<Texture2D> Create(int width, int height);
  // A texture holding `rgba` (width * height * 4 bytes, rows bottom-up unless topDown).
  static std::shared_ptr<Texture2D> Create(int width, int height, std::span<const uint8_t> rgba,
                                           bool topDown = false);
  // A texture read from a PNG file; nullptr (and an error logged) when it cannot be read.
  static std::shared_ptr<Texture2D> LoadPng(const std::string& path);
  // A texture decoded from PNG bytes that came from outside (a download): an image wider or
  // taller than `maxSide` is refused from its header, before any pixel memory is taken.
  // nullptr with `error` set when the bytes are not such an image.
  static std::shared_ptr<Texture2D> DecodePng(std::string_view bytes, int maxSide,
                                              std::string* error = nullptr);
  // A shared 1 x 1 opaque white texture: what "no texture" samples.
  static const std::shared_ptr<Texture2D>& white();

  // Replaces every pixel. `rgba` must hold width * height * 4 bytes (a shorter span is refused
  // with an error logged). The change reaches the GPU at the next frame that draws the texture,
  // or at once with Upload().
  void SetPixels(std::span<const uint8_t> rgba, bool topDown = false);
  // Replaces a sub-rectangle (x, y: bottom-left texel of the block). Out-of-range blocks are
  // clipped to the texture.
  void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const uint8_t> rgba,
                 bool topDown = false);
  // One texel from a 0..1 colour (clamped).
  void SetPixel(int x, int y, Vector4 color);
  Vector4 GetPixel(int x, int y) const;
  // Resizes to the new size; every texel becomes transparent black.
  void Resize(int width, int height);
  // Fills every texel with one colour.
  void Fill(Vector4 color);

  // Bottom-up RGBA8 rows.
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Sends the current pixels to the GPU now when a GPU context exists; otherwise (headless,
  // before the window opens) does nothing and the upload happens at first use. Changes are
  // always picked up by the next frame without calling this.
  void Upload();

 private:
  Texture2D(int width, int height);
  std::vector<uint8_t> pixels_;
};

// An off-screen colour target (RGBA8) with an optional depth buffer and optional multisampling
// (antiAliasing 4 renders into a 4x multisampled buffer that is resolved into the sampled texture
// after each camera that draws into it). A camera whose targetTexture is set draws into it; the
// resolved colour can then be sampled like any texture (for example by the UI's raw images via
// OverlayBatch). The GPU buffers are made by Create() (or at first use) and freed by Release()
// or when the object is destroyed.
class RenderTexture : public Texture {
 public:
  // depthBits: 0 (none), 16 or 24; antiAliasing: 1, 2, 4 or 8 samples (other values round down).
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24,
                                               int antiAliasing = 1);
  ~RenderTexture() override;

  int depthBits() const { return depthBits_; }
  int antiAliasing() const { return antiAliasing_; }

  // Makes the GPU buffers now (a no-op without a GPU context; the buffers are then made at first
  // use). Returns whether the texture is usable as a target (always true without a GPU).
  bool Create();
  // Frees the GPU buffers; the texture can be created again. The contents are lost.
  void Release();
  bool IsCreated() const { return created_; }

  bool isRenderTexture() const override { return true; }

  // Reads the resolved colour back as bottom-up RGBA8 rows; empty without a GPU context or
  // before anything drew into it.
  std::vector<uint8_t> ReadPixels() const;

 private:
  RenderTexture(int width, int height, int depthBits, int antiAliasing);
  friend class RenderSystem;
  int depthBits_;
  int antiAliasing_;
  bool created_ = false;
};

}  // namespace engine::render
