#pragma once
// A text label. The text is kept exactly as given (UTF-8). Rich text is off by default; turn
// it on only for texts the game itself authored, never for a player's or a server's text.

#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_generator.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  Text() = default;
  Text(const Text&) = default;

  const std::string& text() const { return text_; }
  void SetText(std::string text);

  // none: DejaVu Sans.
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font);
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool on);
  HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return vOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m);
  // Auto-size: the largest whole size from min to max that fits the rectangle.
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return minSize_; }
  int resizeTextMaxSize() const { return maxSize_; }
  void SetResizeTextMinSize(int size);
  void SetResizeTextMaxSize(int size);

  // The layout for the current rectangle (cached until something changes).
  const TextLayout& layout() const;
  TextSettings settings() const;
  // The size best fit chose (the font size without best fit).
  float appliedFontSize() const { return layout().fontSize; }

  float preferredWidth() const override;
  float preferredHeight() const override;
  void OnPopulateMesh(UiMesh& mesh, float pixelScale) override;
  bool usesPixelScale() const override { return true; }

 protected:
  void OnRectTransformDimensionsChange() override;

 private:
  void Changed();
  std::string text_;
  std::shared_ptr<Font> font_;
  float fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = false;
  HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;
  mutable bool layoutValid_ = false;
  mutable Rect layoutBox_;
  mutable TextLayout layout_;
};

}  // namespace engine::ui
