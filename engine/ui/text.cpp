/*
 * Keeps a label's string and style and turns them into textured quads. The setters store through
 * Replace, so a value equal to the current one leaves layout and mesh alone, while a real change
 * drops the cached layout and marks the graphic dirty. layout() rebuilds on demand from the
 * string, the style and the current rectangle, and OnPopulateMesh walks its glyphs, fetching a
 * raster for each visible one.
 */
#include "engine/ui/text.h"

#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "engine/text/format.h"

namespace engine::ui {

namespace {
// Stores `value` in `field`; whether that changed it.
template <typename T>
bool Replace(T& field, T value) {
  if (field == value) return false;
  field = std::move(value);
  return true;
}
}  // namespace

void Text::Changed() {
  layoutValid_ = false;
  SetAllDirty();
}

void Text::SetText(std::string text) {
  if (Replace(text_, std::move(text))) Changed();
}
void Text::SetNumbers(std::string_view format, std::initializer_list<double> values) {
  scratch_.clear();
  const std::span<const double> list(values.begin(), values.size());
  if (!text::AppendLabelNumbers(scratch_, format, list)) {
    std::vector<text::FormatArg> args(values.begin(), values.end());
    // Assigning replaces the whole buffer, so nothing the refused attempt may have appended
    // survives.
    scratch_ = text::FormatList(format, args);
  }
  if (scratch_ == text_) return;
  // The swap leaves the old text in scratch_, whose storage the next call can reuse; that stale
  // content is why the method begins with clear().
  text_.swap(scratch_);
  Changed();
}

void Text::SetFont(std::shared_ptr<Font> font) {
  if (Replace(style_.font, std::move(font))) Changed();
}
void Text::SetFontSize(float size) {
  // The negated test also turns NaN into 1, along with zero and negative sizes.
  if (!(size > 0)) size = 1;
  if (Replace(style_.fontSize, size)) Changed();
}
void Text::SetFontStyle(FontStyle style) {
  if (Replace(style_.fontStyle, style)) Changed();
}
void Text::SetLineSpacing(float spacing) {
  if (Replace(style_.lineSpacing, spacing)) Changed();
}
void Text::SetAlignment(TextAnchor a) {
  if (Replace(style_.alignment, a)) Changed();
}
void Text::SetSupportRichText(bool on) {
  if (Replace(style_.richText, on)) Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  if (Replace(style_.horizontalOverflow, m)) Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
  if (Replace(style_.verticalOverflow, m)) Changed();
}
void Text::SetResizeTextForBestFit(bool on) {
  if (Replace(style_.bestFit, on)) Changed();
}
void Text::SetResizeTextMinSize(int size) {
  if (Replace(style_.minSize, size)) Changed();
}
void Text::SetResizeTextMaxSize(int size) {
  if (Replace(style_.maxSize, size)) Changed();
}

void Text::OnRectTransformDimensionsChange() {
  layoutValid_ = false;
  Graphic::OnRectTransformDimensionsChange();
}

TextSettings Text::settings() const {
  TextSettings s = style_;
  if (!s.font) s.font = Font::Default();
  // Plain glyphs come out white, so here only a colour tag can give a glyph another colour.
  s.color = kWhite;
  RectTransform* rt = rectTransform();
  s.box = rt ? rt->rect() : Rect();
  return s;
}

const TextLayout& Text::layout() const {
  TextSettings s = settings();
  // Comparing the box as well catches a rectangle that changed without the dimensions callback
  // having run.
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
    // Rasters exist at whole pixel sizes only, and k scales them back to the laid-out size: 14
    // units at scale 1.5 give 21 pixels and k = 0.667, so a raster 12 pixels wide covers 8 units.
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
