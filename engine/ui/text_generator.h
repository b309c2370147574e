#pragma once
// Text layout: UTF-8 text broken into lines inside a box, with alignment, line spacing,
// optional rich text and best-fit sizing. Pure measurement: no glyph is rasterised here, so
// preferred sizes and line breaks work headless.
//
// Rich text (only when enabled): <b>, <i>, <color=#rrggbb[aa]> or a colour name (white, black,
// red, green, blue, yellow, orange, grey), <size=N>, and their closing tags. Anything else,
// including malformed or unbalanced tags, is shown as written. Player- or server-supplied text
// must be shown with rich text off, so that a name can never restyle the interface.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
  std::shared_ptr<Font> font;  // none: the default font
  float fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = false;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  Color color = kWhite;
  // The box (the label's rectangle), in its local units.
  Rect box;
};

struct LaidOutGlyph {
  char32_t codepoint = 0;
  const Font* font = nullptr;  // the face (style variant) used
  float size = 0;
  float x = 0;         // pen position on the baseline
  float baseline = 0;  // in the box's space
  float advance = 0;
  Color color = kWhite;
  int sourceIndex = 0;  // code point index in the visible text (tags removed)
};

struct TextLine {
  int firstGlyph = 0;
  int glyphCount = 0;
  float width = 0;  // without trailing spaces
  float top = 0;    // top edge in the box's space
  float height = 0;
  float baseline = 0;
  int firstSource = 0;  // first code point index of the line
};

struct TextLayout {
  std::vector<LaidOutGlyph> glyphs;
  std::vector<TextLine> lines;
  Vector2 size{0, 0};         // width of the widest line, height of all lines
  float fontSize = 0;         // the size used (best fit may change it)
  int visibleCodepoints = 0;  // after tag removal
  bool truncated = false;
  bool brokeWord = false;  // a word wider than the box had to be broken
};

class TextGenerator {
 public:
  static TextLayout Layout(std::string_view text, const TextSettings& settings);
  // Width of the widest line without wrapping.
  static float PreferredWidth(std::string_view text, const TextSettings& settings);
  // Height when wrapped to the settings' box width (no truncation).
  static float PreferredHeight(std::string_view text, const TextSettings& settings);
  // The visible text of a rich string (tags removed), for caret placement.
  static std::u32string VisibleText(std::string_view text, bool richText);
};

}  // namespace engine::ui
