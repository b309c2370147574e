#pragma once
// Fonts: FreeType faces with a glyph atlas. Measurement (advances, kerning, line metrics) uses
// the unhinted outlines scaled to the requested size, so layout does not depend on the pixel
// scale a label is finally drawn at and works headless; glyph bitmaps are rasterised on demand
// at whole pixel sizes into atlas pages (RGBA8: white with the coverage in alpha).
//
// The default fonts are DejaVu Sans (regular, bold, oblique, bold oblique) from the system's
// font directory; they cover every letter of the five languages and the symbols the texts use
// (— – • · … × ¿ ¡ ’ and the accented capitals).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // A font from a TrueType/OpenType file; none (and an error logged) when it cannot be read.
  static std::shared_ptr<Font> Load(const std::string& path);
  // DejaVu Sans in the given style (the regular face's variants are set up).
  static std::shared_ptr<Font> Default(FontStyle style = FontStyle::Normal);
  // Where the default fonts are looked for (the directory holding DejaVuSans.ttf).
  static std::string DefaultFontDirectory();

  const std::string& name() const { return name_; }
  // The face to use for a style: the registered variant, else this one.
  const Font& Variant(FontStyle style) const;
  void SetVariant(FontStyle style, std::shared_ptr<Font> font);

  bool HasGlyph(char32_t codepoint) const;
  // Metrics at a font size (pixels per em, in UI units).
  float Ascender(float size) const;
  float Descender(float size) const;  // negative: below the baseline
  float LineHeight(float size) const;
  float Advance(char32_t codepoint, float size) const;
  float Kerning(char32_t left, char32_t right, float size) const;

  struct Glyph {
    const render::Texture2D* page = nullptr;
    std::shared_ptr<render::Texture2D> pageRef;
    Rect uv;                // in the page
    Vector2 bearing{0, 0};  // bitmap left and top relative to the pen, pixels
    Vector2 size{0, 0};     // bitmap size, pixels
    bool empty = true;      // nothing to draw (a space)
  };
  // The glyph rasterised at `pixelSize`; stays valid while the font lives.
  const Glyph& GetGlyph(char32_t codepoint, int pixelSize);

  // The atlas pages (for tests and diagnostics).
  const std::vector<std::shared_ptr<render::Texture2D>>& pages() const { return pages_; }

 private:
  Font() = default;
  struct Impl;
  uint32_t GlyphIndex(char32_t cp) const;
  float DesignAdvance(uint32_t glyph) const;
  bool Pack(int w, int h, int& x, int& y);

  std::unique_ptr<Impl> impl_;
  std::string name_;
  float unitsPerEm_ = 2048;
  float ascender_ = 0, descender_ = 0, height_ = 0;
  bool hasKerning_ = false;
  mutable std::unordered_map<char32_t, uint32_t> indexCache_;
  mutable std::unordered_map<uint32_t, float> advanceCache_;
  std::map<std::pair<uint32_t, int>, Glyph> glyphs_;
  std::vector<std::shared_ptr<render::Texture2D>> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::shared_ptr<Font> variants_[4];
  std::vector<uint8_t> scratch_;
};

// UTF-8 decoding: the next code point from `text` at `i` (advanced past it); malformed bytes
// give U+FFFD and advance by one byte.
char32_t NextCodepoint(std::string_view text, size_t& i);
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine::ui
