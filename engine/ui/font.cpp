/*
 * Opens faces through FreeType, measures text from them, draws glyph bitmaps into atlas pages and
 * converts between UTF-8 and code points. Measuring goes from code point to glyph index to a value
 * in design units, which is then scaled by size over units per em. Drawing looks a glyph up by
 * index and whole pixel size and, on a miss, renders it, finds room on the newest page and uploads
 * it. Both paths share one face per font, and even const measuring calls write the caches and the
 * face's glyph slot without a lock.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine::ui {

namespace {

constexpr int kPageSize = 1024;
// The free pixel on every side of a glyph keeps filtered sampling at its edge from picking up a
// neighbour.
constexpr int kPadding = 1;

// The initialiser runs once, so a failure is logged once and every later call gets the same null
// library.
FT_Library Library() {
  // Lives for the process: faces may be released during static destruction.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      core::Log::Error("UI", "FreeType could not be initialised");
      return static_cast<FT_Library>(nullptr);
    }
    return l;
  }();
  return lib;
}

}  // namespace

struct Font::Impl {
  FT_Face face = nullptr;
  // Zero means no size was set yet; GetGlyph asks for at least 1, so its first call sets the size.
  int currentPixelSize = 0;
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

// Defined here because destroying the unique_ptr needs the complete Impl.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  FT_Library lib = Library();
  if (!lib) return nullptr;
  auto font = std::shared_ptr<Font>(new Font());
  font->impl_ = std::make_unique<Impl>();
  if (FT_New_Face(lib, path.c_str(), 0, &font->impl_->face) != 0) {
    // Keeps ~Impl from releasing a face that was never opened.
    font->impl_->face = nullptr;
    core::Log::Error("UI", "cannot read the font " + path);
    return nullptr;
  }
  FT_Face f = font->impl_->face;
  // The metrics below are design units of scalable outlines, so a bitmap-only font is refused.
  if (!FT_IS_SCALABLE(f)) {
    core::Log::Error("UI", "the font " + path + " has no outlines");
    return nullptr;
  }
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  font->name_ = std::string(f->family_name ? f->family_name : "") +
                (f->style_name ? std::string(" ") + f->style_name : std::string());
  font->unitsPerEm_ = float(f->units_per_EM);
  font->ascender_ = float(f->ascender);
  font->descender_ = float(f->descender);
  font->height_ = float(f->height);
  font->hasKerning_ = FT_HAS_KERNING(f);
  return font;
}

std::string Font::DefaultFontDirectory() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("BRASSWOLD_FONT_DIR"); env && *env) return env;
  return "/usr/share/fonts/truetype/dejavu";
}

std::shared_ptr<Font> Font::Default(FontStyle style) {
  static std::shared_ptr<Font> faces[4];
  static bool loaded = false;
  if (!loaded) {
    // Set before loading, so a missing file is not tried again on later calls.
    loaded = true;
    std::string dir = DefaultFontDirectory();
    const char* files[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                            "DejaVuSans-BoldOblique.ttf"};
    for (int i = 0; i < 4; ++i) faces[i] = Load(dir + "/" + files[i]);
    // Only the regular face gets variants; asking the bold face for another style returns the bold
    // face itself.
    if (faces[0])
      for (int i = 1; i < 4; ++i)
        if (faces[i]) faces[0]->SetVariant(static_cast<FontStyle>(i), faces[i]);
  }
  int i = static_cast<int>(style);
  // A style that failed to load falls back to the regular face, which is null if that failed too.
  return faces[i] ? faces[i] : faces[0];
}

const Font& Font::Variant(FontStyle style) const {
  const auto& v = variants_[static_cast<int>(style)];
  return v ? *v : *this;
}

void Font::SetVariant(FontStyle style, std::shared_ptr<Font> font) {
  // A font holding a shared pointer to itself would never be freed; Variant already falls back to
  // this font.
  if (font.get() == this) return;
  variants_[static_cast<int>(style)] = std::move(font);
}

uint32_t Font::GlyphIndex(char32_t cp) const {
  auto it = indexCache_.find(cp);
  if (it != indexCache_.end()) return it->second;
  uint32_t idx = FT_Get_Char_Index(impl_->face, FT_ULong(cp));
  // Index 0, the missing glyph, is cached like any other result.
  indexCache_[cp] = idx;
  return idx;
}

bool Font::HasGlyph(char32_t cp) const {
  return GlyphIndex(cp) != 0;
}

float Font::DesignAdvance(uint32_t glyph) const {
  auto it = advanceCache_.find(glyph);
  if (it != advanceCache_.end()) return it->second;
  float adv = 0;
  // FT_LOAD_NO_SCALE gives design units whatever pixel size GetGlyph last set. A failed load is
  // cached as an advance of 0.
  if (FT_Load_Glyph(impl_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
    adv = float(impl_->face->glyph->advance.x);
  advanceCache_[glyph] = adv;
  return adv;
}

float Font::Ascender(float size) const {
  return ascender_ / unitsPerEm_ * size;
}
float Font::Descender(float size) const {
  return descender_ / unitsPerEm_ * size;
}
float Font::LineHeight(float size) const {
  return height_ / unitsPerEm_ * size;
}

float Font::Advance(char32_t cp, float size) const {
  // An advance of 1024 units in an em of 2048 at size 20 gives 10.
  return DesignAdvance(GlyphIndex(cp)) / unitsPerEm_ * size;
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  if (!hasKerning_) return 0;
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(impl_->face, GlyphIndex(left), GlyphIndex(right), FT_KERNING_UNSCALED,
                     &delta) != 0)
    return 0;
  return float(delta.x) / unitsPerEm_ * size;
}

// Fills shelves from left to right on the last page; earlier pages are not revisited. A 30 by 40
// glyph takes a 32 by 42 cell, so the first lands at (1, 1), the next cell starts at x = 32, and
// the next shelf starts at y = 42 if nothing taller joined the first.
bool Font::Pack(int w, int h, int& x, int& y) {
  // Tested first, because a glyph larger than a page would not fit on a new one either.
  if (w + 2 * kPadding > kPageSize || h + 2 * kPadding > kPageSize) return false;
  if (pages_.empty()) {
    pages_.push_back(render::Texture2D::Create(kPageSize, kPageSize));
    pages_.back()->SetName("Glyphs " + name_);
    shelfX_ = shelfY_ = shelfH_ = 0;
  }
  if (shelfX_ + w + 2 * kPadding > kPageSize) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  // Must follow the shelf break above, which may have moved shelfY_ down past the room left.
  if (shelfY_ + h + 2 * kPadding > kPageSize) {
    pages_.push_back(render::Texture2D::Create(kPageSize, kPageSize));
    pages_.back()->SetName("Glyphs " + name_);
    shelfX_ = shelfY_ = shelfH_ = 0;
  }
  x = shelfX_ + kPadding;
  y = shelfY_ + kPadding;
  shelfX_ += w + 2 * kPadding;
  shelfH_ = std::max(shelfH_, h + 2 * kPadding);
  return true;
}

const Font::Glyph& Font::GetGlyph(char32_t cp, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  uint32_t index = GlyphIndex(cp);
  auto key = std::make_pair(index, pixelSize);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  // The entry is stored before rendering, so a glyph that fails or has no pixels stays cached as
  // empty and is not retried. std::map keeps the returned reference valid when more glyphs are
  // added.
  Glyph& g = glyphs_[key];
  FT_Face face = impl_->face;
  // The size belongs to the face, so it is set again only when another size was used last.
  if (impl_->currentPixelSize != pixelSize) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    impl_->currentPixelSize = pixelSize;
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return g;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) return g;
  const FT_Bitmap& bm = face->glyph->bitmap;
  int w = int(bm.width), h = int(bm.rows);
  g.bearing = Vector2(float(face->glyph->bitmap_left), float(face->glyph->bitmap_top));
  g.size = Vector2(float(w), float(h));
  if (w == 0 || h == 0) return g;
  int x = 0, y = 0;
  if (!Pack(w, h, x, y)) return g;
  // Filling with 255 makes every pixel opaque white; the loop then overwrites only the alpha byte.
  scratch_.assign(size_t(w) * size_t(h) * 4, 255);
  for (int row = 0; row < h; ++row) {
    // Rows lie pitch bytes apart, which can be more than the width.
    const uint8_t* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
    for (int col = 0; col < w; ++col) {
      // Mono bitmaps hold eight pixels a byte, highest bit first: column 10 is bit 5 of byte 1.
      uint8_t a = bm.pixel_mode == FT_PIXEL_MODE_MONO
                      ? ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255
                      : src[col];
      scratch_[(size_t(row) * size_t(w) + size_t(col)) * 4 + 3] = a;
    }
  }
  // Pack leaves the page it chose at the back.
  auto& page = pages_.back();
  page->SetPixels(x, y, w, h, scratch_, /*topDown=*/true);
  g.page = page.get();
  // Shares ownership, so a copied Glyph keeps its page alive.
  g.pageRef = page;
  g.uv =
      Rect(float(x) / kPageSize, float(y) / kPageSize, float(w) / kPageSize, float(h) / kPageSize);
  g.empty = false;
  return g;
}

// ---------------------------------------------------------------- UTF-8

char32_t NextCodepoint(std::string_view s, size_t& i) {
  // Plain char may be signed, and then a byte such as 0xC3 would pass the ASCII test below.
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // Read without a bounds check, so `i` must be below the size of `s`.
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte sets the sequence length, the first payload bits and the smallest value that
  // needs that length.
  int len = 0;
  char32_t cp = 0, min = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A cut-off sequence gives up only its lead byte: E2 82 at the end yields two U+FFFD.
  if (i + size_t(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char cc = byte(i + size_t(k));
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233 (é).
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past the Unicode range and
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += size_t(len);
  return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  // Each call advances `i` by at least one byte, so the loop ends and the reserved length is
  // enough.
  for (size_t i = 0; i < text.size();) out.push_back(NextCodepoint(text, i));
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // These values have no valid UTF-8 form, so U+FFFD is written instead.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace engine::ui
