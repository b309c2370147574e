#pragma once
// Images: a sprite (or plain colour) drawn over the rectangle, simple, 9-sliced or filled;
// and raw images showing a whole texture (a render texture of a 3D preview, for instance).

#include <memory>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left (where
  // the sweep starts).
  enum class Origin { Left = 0, Right = 1, Bottom = 2, Top = 3 };

  Image() = default;
  Image(const Image&) = default;

  const std::shared_ptr<render::Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<render::Sprite> sprite);
  Type type() const { return type_; }
  void SetType(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  Origin fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(Origin o);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool on);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on);
  // Sprite pixels per UI unit are divided by this (2 draws a sliced border half as wide).
  float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void SetPixelsPerUnitMultiplier(float m);
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool on);

  // Sizes the rectangle to the sprite's size.
  void SetNativeSize();

  float preferredWidth() const override;
  float preferredHeight() const override;

  void OnPopulateMesh(UiMesh& mesh, float pixelScale) override;

  // The sprite's size in UI units (0 without a sprite).
  Vector2 spriteSize() const;

 private:
  Rect DrawingRect(bool preserve) const;
  void PopulateSimple(UiMesh& mesh);
  void PopulateSliced(UiMesh& mesh);
  void PopulateFilled(UiMesh& mesh);
  std::shared_ptr<render::Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  Origin fillOrigin_ = Origin::Bottom;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  float ppuMultiplier_ = 1;
};

class RawImage : public Graphic {
 public:
  RawImage() = default;
  RawImage(const RawImage&) = default;

  const std::shared_ptr<render::Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<render::Texture> texture);
  // The part of the texture shown (0..1).
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(Rect r);
  void SetNativeSize();

  float preferredWidth() const override;
  float preferredHeight() const override;
  void OnPopulateMesh(UiMesh& mesh, float pixelScale) override;

 private:
  std::shared_ptr<render::Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine::ui
