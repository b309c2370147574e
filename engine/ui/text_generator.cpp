/*
 * Turns UTF-8 text into positioned glyphs and lines. Parse strips the tags it recognises and
 * yields one Item per visible code point; LayoutAtSize measures the items, breaks them into lines,
 * stacks these downward from zero and finally shifts everything into the box. Layout runs it once
 * at the font size or, for best fit, repeatedly in a binary search judged by Fits. The preferred
 * sizes run the same code with some settings overridden, so measuring and drawing agree on line
 * breaks.
 */
#include "engine/ui/text_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine::ui {

namespace {

struct Item {
  char32_t cp;
  FontStyle style;
  float size;
  Color color;
  int source;
};

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}
bool BreaksAfter(char32_t c) {
  return c == U'-' || c == 0x2013 || c == 0x2014 || c == U'/';
}

// Names match in lower case only, hex digits in either case, and one pair of double quotes around
// the value is dropped. On nullopt the caller shows the tag as plain text.
std::optional<Color> ParseColor(std::string_view v) {
  struct Named {
    const char* name;
    Color c;
  };
  static const Named names[] = {{"white", kWhite},
                                {"black", kBlack},
                                {"red", Color(1, 0, 0, 1)},
                                {"green", Color(0, 0.5f, 0, 1)},
                                {"blue", Color(0, 0, 1, 1)},
                                {"yellow", Color(1, 0.92f, 0.016f, 1)},
                                {"orange", Color(1, 0.65f, 0, 1)},
                                {"grey", Color(0.5f, 0.5f, 0.5f, 1)},
                                {"gray", Color(0.5f, 0.5f, 0.5f, 1)}};
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  for (auto& n : names)
    if (v == n.name) return n.c;
  if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
  // Alpha stays 255 when only six digits are given.
  int vals[4] = {255, 255, 255, 255};
  // Each step reads two digits after the '#': for "#ff8000", k = 2 reads "80" and stores 128 in
  // vals[1].
  for (size_t k = 0; k + 1 < v.size(); k += 2) {
    int value = 0;
    for (size_t j = 1 + k; j < 3 + k; ++j) {
      char ch = v[j];
      int d = ch >= '0' && ch <= '9'   ? ch - '0'
              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                       : -1;
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
    }
    vals[k / 2] = value;
  }
  return Color32(vals[0], vals[1], vals[2], vals[3]);
}

std::vector<Item> Parse(std::string_view text, const TextSettings& s) {
  std::vector<Item> items;
  items.reserve(text.size());
  // Counters rather than flags, so in "<b><b>x</b>y</b>" the y is still bold.
  int bold = 0, italic = 0;
  std::vector<Color> colors;
  std::vector<float> sizes;
  int source = 0;
  auto style = [&] {
    // Tags add bits to the label's own style and cannot remove them: a bold label stays bold after
    // "</b>".
    int st = static_cast<int>(s.fontStyle);
    if (bold > 0) st |= 1;
    if (italic > 0) st |= 2;
    return static_cast<FontStyle>(st);
  };
  for (size_t i = 0; i < text.size();) {
    if (s.richText && text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        // A tag that is not consumed falls through, its '<' is emitted as a character and scanning
        // resumes right after it. In "<i <b>x" the first '<' is therefore shown, while the "<b>"
        // inside still takes effect.
        bool consumed = true;
        if (tag == "b") {
          ++bold;
        } else if (tag == "/b" && bold > 0) {
          --bold;
        } else if (tag == "i") {
          ++italic;
        } else if (tag == "/i" && italic > 0) {
          --italic;
        } else if (tag.substr(0, 6) == "color=") {
          if (auto c = ParseColor(tag.substr(6)))
            colors.push_back(*c);
          else
            consumed = false;
        } else if (tag == "/color" && !colors.empty()) {
          colors.pop_back();
        } else if (tag.substr(0, 5) == "size=") {
          std::string num(tag.substr(5));
          char* end = nullptr;
          double v = std::strtod(num.c_str(), &end);
          // The whole value must be a number, so "12px" is refused; the range test also rejects
          // NaN and infinity.
          if (!num.empty() && end && *end == 0 && v > 0 && v < 1000)
            sizes.push_back(float(v));
          else
            consumed = false;
        } else if (tag == "/size" && !sizes.empty()) {
          sizes.pop_back();
        } else {
          consumed = false;
        }
        if (consumed) {
          i = close + 1;
          continue;
        }
      }
    }
    // Moves i past the code point; the loop header has no step of its own.
    char32_t cp = NextCodepoint(text, i);
    // Dropped before it gets a source index, so "\r\n" counts as a single line break.
    if (cp == U'\r') continue;
    // The innermost open size and colour win, and closing a tag brings back the one around it.
    items.push_back(Item{cp, style(), sizes.empty() ? s.fontSize : sizes.back(),
                         colors.empty() ? s.color : colors.back(), source++});
  }
  return items;
}

struct Broken {
  int begin, end;  // items [begin, end)
};

TextLayout LayoutAtSize(const std::vector<Item>& baseItems, const TextSettings& s, float size,
                        bool truncate) {
  const Font* base = s.font ? s.font.get() : Font::Default().get();
  TextLayout out;
  out.fontSize = size;
  // Without a font the layout has no lines or glyphs, only the size.
  if (!base) return out;
  // Working lists kept per thread: a best fit lays the same text out at several sizes, and a
  // text that changes every frame would allocate them all each time.
  thread_local std::vector<Item> items;
  thread_local std::vector<float> adv;
  thread_local std::vector<const Font*> faces;
  thread_local std::vector<Broken> lines;
  // Works on a copy, because the scaling below must not pile up over the trials of a best fit.
  items.assign(baseItems.begin(), baseItems.end());
  if (size != s.fontSize && s.fontSize > 0) {
    // Tagged sizes scale along with the base: with a font size of 20 laid out at 30, a "<size=10>"
    // run becomes 15.
    float k = size / s.fontSize;
    for (auto& it : items) it.size *= k;
  }
  out.visibleCodepoints = static_cast<int>(items.size());
  // Advances.
  adv.assign(items.size(), 0.0f);
  faces.assign(items.size(), nullptr);
  for (size_t i = 0; i < items.size(); ++i) {
    const Font& f = base->Variant(items[i].style);
    faces[i] = &f;
    if (items[i].cp == U'\n') continue;
    adv[i] = f.Advance(items[i].cp, items[i].size);
    if (i > 0 && faces[i - 1] == faces[i] && items[i - 1].size == items[i].size &&
        items[i - 1].cp != U'\n')
      adv[i] += f.Kerning(items[i - 1].cp, items[i].cp, items[i].size);
  }
  // Line breaks.
  bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  float maxWidth = s.box.width;
  lines.clear();
  int n = static_cast<int>(items.size());
  int start = 0;
  float x = 0;
  int lastBreak = -1;  // a line may end after this item
  for (int i = 0; i < n; ++i) {
    char32_t c = items[i].cp;
    if (c == U'\n') {
      lines.push_back({start, i});
      start = i + 1;
      x = 0;
      lastBreak = -1;
      continue;
    }
    // Spaces do not trigger a wrap, so trailing ones may hang past the edge. Requiring i > start
    // puts at least one item on each wrapped line, so even a box narrower than a glyph makes
    // progress.
    if (wrap && !IsSpace(c) && i > start && x + adv[i] > maxWidth + 1e-3f) {
      // With items 10 wide and a box of 45, "ab cd" overflows at the d: the last break is the
      // space at 2, so the cut is 3, the first line is "ab " and x restarts at 10 for the c.
      // Without a break on the line, the word is cut right before item i.
      int cut = lastBreak >= start ? lastBreak + 1 : i;
      if (lastBreak < start) out.brokeWord = true;
      lines.push_back({start, cut});
      start = cut;
      x = 0;
      for (int k = start; k < i; ++k) x += adv[k];
      // lastBreak was the latest chance to break, so there is none between the cut and i.
      lastBreak = -1;
    }
    x += adv[i];
    // A dash or slash followed by a space leaves the break to that space, which keeps the space
    // off the start of the next line.
    if (IsSpace(c) || (BreaksAfter(c) && i + 1 < n && !IsSpace(items[i + 1].cp))) lastBreak = i;
  }
  // Runs even with nothing left over, so empty text and text ending in a newline still get a final
  // empty line.
  lines.push_back({start, n});
  // Line boxes.
  out.glyphs.reserve(items.size());
  float top = 0;
  float widest = 0;
  float boxHeight = s.box.height;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Broken& b = lines[li];
    float lineSize = 0;
    for (int k = b.begin; k < b.end; ++k) lineSize = std::max(lineSize, items[k].size);
    // An empty line takes its height from the newline that ends it, or from the base size at the
    // end of the text.
    if (lineSize == 0) lineSize = b.begin < n ? items[b.begin].size : size;
    // Measured with the label's base face, so bold or italic runs do not change the line height.
    float natural = base->LineHeight(lineSize);
    float h = natural * s.lineSpacing;
    // A line that does not fit is dropped whole, with all that follow: in a box 30 high with lines
    // of 16, the second would end at 32, so one line remains.
    if (truncate && top + h > boxHeight + 0.01f) {
      out.truncated = true;
      break;
    }
    TextLine line;
    line.firstGlyph = static_cast<int>(out.glyphs.size());
    line.top = -top;
    line.height = h;
    // Extra spacing is split evenly above and below the text: a natural height of 20 at spacing
    // 1.5 gives 30 and lowers the baseline by 5.
    line.baseline = -top - base->Ascender(lineSize) - (h - natural) * 0.5f;
    line.firstSource = b.begin < n ? items[b.begin].source : n;
    float pen = 0, width = 0;
    for (int k = b.begin; k < b.end; ++k) {
      LaidOutGlyph g;
      g.codepoint = items[k].cp;
      g.font = faces[k];
      g.size = items[k].size;
      g.x = pen;
      g.baseline = line.baseline;
      g.advance = adv[k];
      g.color = items[k].color;
      g.sourceIndex = items[k].source;
      out.glyphs.push_back(g);
      pen += adv[k];
      // Trailing spaces keep their glyphs but do not count as width, so they do not shift centred
      // or right-aligned lines.
      if (!IsSpace(items[k].cp)) width = pen;
    }
    line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
    line.width = width;
    widest = std::max(widest, width);
    out.lines.push_back(line);
    top += h;
  }
  out.size = Vector2(widest, top);
  // Alignment inside the box.
  Vector2 a = AnchorFraction(s.alignment);
  float boxTop = s.box.yMax();
  // Tops are still zero or negative here, with y pointing up. For text 40 high in a box of 100 and
  // a fraction of 0.5, the block starts 30 below the box top; text taller than the box sticks out
  // above it unless the fraction is 1.
  float yOffset = boxTop - (s.box.height - top) * (1.0f - a.y);
  for (TextLine& line : out.lines) {
    float xOffset = s.box.xMin() + (s.box.width - line.width) * a.x;
    line.top += yOffset;
    line.baseline += yOffset;
    for (int k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
      out.glyphs[k].x += xOffset;
      out.glyphs[k].baseline += yOffset;
    }
  }
  return out;
}

bool Fits(const TextLayout& l, const TextSettings& s) {
  if (l.truncated) return false;
  if (l.size.y > s.box.height + 0.01f) return false;
  if (s.horizontalOverflow == HorizontalWrapMode::Overflow && l.size.x > s.box.width + 0.01f)
    return false;
  // A word wider than the box had to be broken inside: too big.
  if (l.brokeWord) return false;
  return true;
}

}  // namespace

TextLayout TextGenerator::Layout(std::string_view text, const TextSettings& s) {
  std::vector<Item> items = Parse(text, s);
  bool truncate = s.verticalOverflow == VerticalWrapMode::Truncate;
  if (!s.bestFit) return LayoutAtSize(items, s, s.fontSize, truncate);
  // Swapped limits are tolerated: a minimum of 40 and a maximum of 10 search size 10 alone.
  int lo = std::max(1, std::min(s.minSize, s.maxSize));
  int hi = std::max(lo, s.maxSize);
  // If no size fits, the smallest is used and may still be truncated by the final pass.
  int best = lo;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    // Trials run untruncated so that Fits sees the full height of the text.
    TextLayout trial = LayoutAtSize(items, s, float(mid), false);
    if (Fits(trial, s)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return LayoutAtSize(items, s, float(best), truncate);
}

float TextGenerator::PreferredWidth(std::string_view text, const TextSettings& settings) {
  TextSettings s = settings;
  // Only explicit newlines break lines now, so the box has no influence on the width.
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.bestFit = false;
  return LayoutAtSize(Parse(text, s), s, s.fontSize, false).size.x;
}

float TextGenerator::PreferredHeight(std::string_view text, const TextSettings& settings) {
  TextSettings s = settings;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.bestFit = false;
  // The horizontal mode is kept, so wrapping at the box width still decides the number of lines.
  return LayoutAtSize(Parse(text, s), s, s.fontSize, false).size.y;
}

std::u32string TextGenerator::VisibleText(std::string_view text, bool richText) {
  TextSettings s;
  s.richText = richText;
  std::u32string out;
  // Shares Parse with the layout, so positions in this string match the glyphs' sourceIndex.
  for (const Item& it : Parse(text, s)) out.push_back(it.cp);
  return out;
}

}  // namespace engine::ui
