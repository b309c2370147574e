#include "engine/ui/text.h"

#include <cmath>

namespace engine::ui {

void Text::Changed() {
  layoutValid_ = false;
  SetAllDirty();
}

void Text::SetText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  Changed();
}
void Text::SetFont(std::shared_ptr<Font> font) {
  if (font_ == font) return;
  font_ = std::move(font);
  Changed();
}
void Text::SetFontSize(float size) {
  if (!(size > 0)) size = 1;
  if (fontSize_ == size) return;
  fontSize_ = size;
  Changed();
}
void Text::SetFontStyle(FontStyle style) {
  if (fontStyle_ == style) return;
  fontStyle_ = style;
  Changed();
}
void Text::SetLineSpacing(float spacing) {
  if (lineSpacing_ == spacing) return;
  lineSpacing_ = spacing;
  Changed();
}
void Text::SetAlignment(TextAnchor a) {
  if (alignment_ == a) return;
  alignment_ = a;
  Changed();
}
void Text::SetSupportRichText(bool on) {
  if (richText_ == on) return;
  richText_ = on;
  Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  if (hOverflow_ == m) return;
  hOverflow_ = m;
  Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
  if (vOverflow_ == m) return;
  vOverflow_ = m;
  Changed();
}
void Text::SetResizeTextForBestFit(bool on) {
  if (bestFit_ == on) return;
  bestFit_ = on;
  Changed();
}
void Text::SetResizeTextMinSize(int size) {
  if (minSize_ == size) return;
  minSize_ = size;
  Changed();
}
void Text::SetResizeTextMaxSize(int size) {
  if (maxSize_ == size) return;
  maxSize_ = size;
  Changed();
}

void Text::OnRectTransformDimensionsChange() {
  layoutValid_ = false;
  Graphic::OnRectTransformDimensionsChange();
}

TextSettings Text::settings() const {
  TextSettings s;
  s.font = font_ ? font_ : Font::Default();
  s.fontSize = fontSize_;
  s.fontStyle = fontStyle_;
  s.lineSpacing = lineSpacing_;
  s.alignment = alignment_;
  s.richText = richText_;
  s.horizontalOverflow = hOverflow_;
  s.verticalOverflow = vOverflow_;
  s.bestFit = bestFit_;
  s.minSize = minSize_;
  s.maxSize = maxSize_;
  s.color = kWhite;
  RectTransform* rt = rectTransform();
  s.box = rt ? rt->rect() : Rect();
  return s;
}

const TextLayout& Text::layout() const {
  TextSettings s = settings();
  if (!layoutValid_ || !(s.box == layoutBox_)) {
    layout_ = TextGenerator::Layout(text_, s);
    layoutBox_ = s.box;
    layoutValid_ = true;
  }
  return layout_;
}

float Text::preferredWidth() const {
  return TextGenerator::PreferredWidth(text_, settings());
}

float Text::preferredHeight() const {
  return TextGenerator::PreferredHeight(text_, settings());
}

void Text::OnPopulateMesh(UiMesh& mesh, float pixelScale) {
  const TextLayout& l = layout();
  if (!(pixelScale > 0)) pixelScale = 1;
  for (const LaidOutGlyph& g : l.glyphs) {
    if (g.codepoint == U' ' || g.codepoint == U'\t' || g.codepoint == U'\n') continue;
    Font& face = const_cast<Font&>(*g.font);
    int px = std::max(1, int(std::lround(g.size * pixelScale)));
    float k = g.size / float(px);  // units per raster pixel
    const Font::Glyph& raster = face.GetGlyph(g.codepoint, px);
    if (raster.empty) continue;
    float x0 = g.x + raster.bearing.x * k;
    float y1 = g.baseline + raster.bearing.y * k;
    Rect quad(x0, y1 - raster.size.y * k, raster.size.x * k, raster.size.y * k);
    mesh.AddRect(mesh.PartFor(raster.pageRef), quad, raster.uv, g.color.ToVector4());
  }
}

}  // namespace engine::ui
