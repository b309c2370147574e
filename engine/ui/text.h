#pragma once
// A text label. The text is kept exactly as given (UTF-8). Rich text is off by default; turn
// it on only for texts the game itself authored, never for a player's or a server's text.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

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
  // The label's own numbers ("{0}", "{0:0}", "{0:00}", "{0:0.0}"; see
  // engine::text::AppendLabelNumbers): texts redrawn every frame are filled here without
  // building a new string, and an unchanged result changes nothing. Other formats go through the
  // general formatter.
  void SetNumbers(std::string_view format, std::initializer_list<double> values);

  // none: DejaVu Sans.
  const std::shared_ptr<Font>& font() const { return style_.font; }
  void SetFont(std::shared_ptr<Font> font);
  float fontSize() const { return style_.fontSize; }
  void SetFontSize(float size);
  FontStyle fontStyle() const { return style_.fontStyle; }
  void SetFontStyle(FontStyle style);
  float lineSpacing() const { return style_.lineSpacing; }
  void SetLineSpacing(float spacing);
  TextAnchor alignment() const { return style_.alignment; }
  void SetAlignment(TextAnchor a);
  bool supportRichText() const { return style_.richText; }
  void SetSupportRichText(bool on);
  HorizontalWrapMode horizontalOverflow() const { return style_.horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return style_.verticalOverflow; }
  void SetVerticalOverflow(VerticalWrapMode m);
  // Auto-size: the largest whole size from min to max that fits the rectangle.
  bool resizeTextForBestFit() const { return style_.bestFit; }
  void SetResizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return style_.minSize; }
  int resizeTextMaxSize() const { return style_.maxSize; }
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
  // Where SetNumbers builds the next text; swapped with text_ when it differs.
  std::string scratch_;
  // The label's own settings; settings() adds the default font and the box. The font stays
  // empty here when none was set, so that font() reports it.
  TextSettings style_;
  mutable bool layoutValid_ = false;
  mutable Rect layoutBox_;
  mutable TextLayout layout_;
};

}  // namespace engine::ui
