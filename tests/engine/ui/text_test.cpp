#include <string>

#include "engine/render/overlay.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_generator.h"
#include "fixture.h"

namespace engine::ui::testing {
namespace {

using TextTest = UiTest;

// Every letter of the five languages and the symbols the game's texts use.
const char* kCoverage =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûüŒœªº"
    "—–•·…×¿¡’‘“”«»€%+-/:,.!?'\"()[]";

TEST_F(TextTest, DefaultFontsCoverTheFiveLanguagesAndTheSystemsSymbols) {
  for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
    auto font = Font::Default(style);
    ASSERT_NE(font, nullptr);
    for (char32_t c : DecodeUtf8(kCoverage)) {
      EXPECT_TRUE(font->HasGlyph(c)) << "U+" << std::hex << uint32_t(c) << " in " << font->name();
    }
  }
  EXPECT_NE(Font::Default(FontStyle::Bold)->name(), Font::Default()->name());
}

TEST_F(TextTest, Utf8DecodingReplacesMalformedBytesAndRoundTrips) {
  EXPECT_EQ(DecodeUtf8("É—"), (std::u32string{0xC9, 0x2014}));
  // A stray continuation byte, a truncated sequence, an overlong form, a surrogate.
  EXPECT_EQ(DecodeUtf8("a\x80z"), (std::u32string{U'a', 0xFFFD, U'z'}));
  EXPECT_EQ(DecodeUtf8("\xE2\x80"), (std::u32string{0xFFFD, 0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80").front(), char32_t(0xFFFD));
  std::string s = "¿Dónde? ¡Aquí! 🎉";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
}

TextSettings Box(float width, float height, float size = 20) {
  TextSettings s;
  s.font = Font::Default();
  s.fontSize = size;
  s.box = Rect(0, 0, width, height);
  return s;
}

TEST_F(TextTest, MeasurementAddsAdvancesAndScalesWithSize) {
  auto font = Font::Default();
  TextSettings s = Box(1000, 100);
  float w = TextGenerator::PreferredWidth("AV", s);
  EXPECT_NEAR(w, font->Advance('A', 20) + font->Advance('V', 20) + font->Kerning('A', 'V', 20),
              1e-3f);
  s.fontSize = 40;
  EXPECT_NEAR(TextGenerator::PreferredWidth("AV", s), 2 * w, 1e-3f);
  // The height of one line is the font's line height; of three lines three times that.
  EXPECT_NEAR(TextGenerator::PreferredHeight("A", s), font->LineHeight(40), 1e-3f);
  EXPECT_NEAR(TextGenerator::PreferredHeight("A\nB\nC", s), 3 * font->LineHeight(40), 1e-3f);
  s.lineSpacing = 1.5f;
  EXPECT_NEAR(TextGenerator::PreferredHeight("A\nB", s), 3 * font->LineHeight(40), 1e-3f);
}

std::string LineText(const TextLayout& l, int line) {
  std::u32string out;
  const TextLine& tl = l.lines[size_t(line)];
  for (int i = tl.firstGlyph; i < tl.firstGlyph + tl.glyphCount; ++i)
    out.push_back(l.glyphs[size_t(i)].codepoint);
  return EncodeUtf8(out);
}

TEST_F(TextTest, WrappingBreaksAtSpacesAndInsideWordsTooLongForALine) {
  TextSettings s = Box(0, 1000);
  float word = TextGenerator::PreferredWidth("JOUER", s);
  s.box.width = word * 1.5f;
  TextLayout l = TextGenerator::Layout("JOUER JOUER JOUER", s);
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(LineText(l, 0), "JOUER ");
  EXPECT_NEAR(l.lines[0].width, word, 1e-3f);  // the trailing space does not count
  EXPECT_EQ(LineText(l, 2), "JOUER");
  // A word wider than the box breaks where it must.
  s.box.width = word * 0.6f;
  l = TextGenerator::Layout("JOUER", s);
  EXPECT_GE(l.lines.size(), 2u);
  for (auto& line : l.lines) EXPECT_LE(line.width, s.box.width + 1e-3f);
  // Without wrapping, one line whatever the width.
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(TextGenerator::Layout("JOUER JOUER JOUER", s).lines.size(), 1u);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheBoxAndTruncationDropsLinesThatDoNotFit) {
  auto font = Font::Default();
  TextSettings s = Box(400, 100);
  s.alignment = TextAnchor::UpperLeft;
  TextLayout l = TextGenerator::Layout("HI", s);
  EXPECT_NEAR(l.glyphs[0].x, 0, 1e-3f);
  EXPECT_NEAR(l.lines[0].top, 100, 1e-3f);
  s.alignment = TextAnchor::LowerRight;
  l = TextGenerator::Layout("HI", s);
  EXPECT_NEAR(l.glyphs.back().x + l.glyphs.back().advance, 400, 1e-3f);
  EXPECT_NEAR(l.lines[0].top - l.lines[0].height, 0, 1e-3f);
  s.alignment = TextAnchor::MiddleCenter;
  l = TextGenerator::Layout("HI", s);
  EXPECT_NEAR(l.lines[0].top - l.lines[0].height * 0.5f, 50, 1e-3f);

  s.box.height = font->LineHeight(20) * 2.5f;
  s.alignment = TextAnchor::UpperLeft;
  l = TextGenerator::Layout("1\n2\n3\n4", s);
  EXPECT_EQ(l.lines.size(), 2u);
  EXPECT_TRUE(l.truncated);
  s.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(TextGenerator::Layout("1\n2\n3\n4", s).lines.size(), 4u);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  TextSettings s = Box(0, 1000);
  s.bestFit = true;
  s.minSize = 10;
  s.maxSize = 60;
  s.fontSize = 20;
  TextSettings probe = s;
  probe.fontSize = 33;
  probe.bestFit = false;
  // A box exactly as wide as the text at size 33 (plus a hair) with room for one line only.
  s.box.width = TextGenerator::PreferredWidth("SAISON 1", probe) + 0.01f;
  s.box.height = Font::Default()->LineHeight(33) * 1.5f;
  EXPECT_EQ(TextGenerator::Layout("SAISON 1", s).fontSize, 33);
  // Room for two lines: larger, breaking at the space but never inside a word.
  s.box.height = 1000;
  TextLayout two = TextGenerator::Layout("SAISON 1", s);
  EXPECT_GT(two.fontSize, 33);
  EXPECT_EQ(two.lines.size(), 2u);
  probe.fontSize = two.fontSize + 1;
  EXPECT_GT(TextGenerator::PreferredWidth("SAISON", probe), s.box.width);
  // Nothing fits: the minimum.
  s.box.width = 5;
  EXPECT_EQ(TextGenerator::Layout("SAISON 1", s).fontSize, 10);
}

TEST_F(TextTest, RichTextIsOffByDefaultAndTagsShowAsWritten) {
  const char* name = "<color=red><b>Bot</b></color>";
  TextSettings s = Box(1000, 100);
  EXPECT_EQ(TextGenerator::VisibleText(name, false).size(), std::string(name).size());
  TextLayout plain = TextGenerator::Layout(name, s);
  EXPECT_EQ(plain.glyphs.size(), std::string(name).size());
  for (auto& g : plain.glyphs) EXPECT_EQ(g.font, Font::Default().get());

  s.richText = true;
  TextLayout rich = TextGenerator::Layout(name, s);
  ASSERT_EQ(rich.glyphs.size(), 3u);
  EXPECT_EQ(rich.glyphs[0].font, Font::Default(FontStyle::Bold).get());
  EXPECT_EQ(rich.glyphs[0].color, Color(1, 0, 0, 1));
  // Unknown, malformed or unbalanced tags stay text.
  EXPECT_EQ(TextGenerator::VisibleText("<blink>x</b> <size=big>", true),
            DecodeUtf8("<blink>x</b> <size=big>"));
  TextLayout sized = TextGenerator::Layout("a<size=40>b</size>c", s);
  ASSERT_EQ(sized.glyphs.size(), 3u);
  EXPECT_EQ(sized.glyphs[1].size, 40);
  EXPECT_EQ(sized.glyphs[2].size, 20);
  // A label never turns it on by itself.
  auto* canvas = MakeCanvas();
  auto* label = CreateUiObject("Name", canvas)->AddComponent<Text>();
  EXPECT_FALSE(label->supportRichText());
}

TEST_F(TextTest, AccentedTextRasterisesIntoTheAtlasAndDraws) {
  auto* canvas = MakeCanvas("Canvas", 2.0f);
  auto* go = CreateUiObject("Label", canvas);
  go->GetComponent<RectTransform>()->SetSizeDelta({600, 60});
  auto* label = go->AddComponent<Text>();
  label->SetFontSize(24);
  std::string text = "ÉÈÀÇÃÍÓÚÑ — • · … × ¿ ¡ ’";
  label->SetText(text);
  Canvas::ForceUpdateCanvases();
  render::OverlayBatch batch;
  UiSystem::Submit(batch);
  // One quad per visible (non-space) glyph, textured from the font's atlas.
  size_t visible = 0;
  for (char32_t c : DecodeUtf8(text)) visible += c != U' ';
  EXPECT_EQ(batch.indices().size(), visible * 6);
  ASSERT_FALSE(batch.commands().empty());
  const auto* page = batch.commands()[0].texture;
  ASSERT_NE(page, nullptr);
  // Rasterised at 48 pixels (24 units on a canvas of scale 2): the É quad is about as tall as
  // a capital plus its accent in pixels.
  const auto& v = batch.vertices();
  float h = v[1].position.y - v[0].position.y;
  EXPECT_GT(h, 40);
  EXPECT_LT(h, 70);
  // Its texels are not blank.
  const auto& glyph = Font::Default()->GetGlyph(0xC9, 48);
  ASSERT_FALSE(glyph.empty);
  auto* tex = glyph.page;
  int covered = 0;
  for (int y = 0; y < int(glyph.size.y); ++y)
    for (int x = 0; x < int(glyph.size.x); ++x)
      covered += tex->GetPixel(int(glyph.uv.x * 1024) + x, int(glyph.uv.y * 1024) + y).w > 0.5f;
  EXPECT_GT(covered, 50);
}

// A label drawn once and then scaled (here by its canvas) is rasterised again at the size it
// now covers in pixels, though nothing about the label itself changed.
TEST_F(TextTest, ALabelScaledAfterItWasDrawnIsRasterisedAtItsNewSize) {
  auto* canvas = MakeCanvas("Canvas", 1.0f);
  auto* go = CreateUiObject("Label", canvas);
  go->GetComponent<RectTransform>()->SetSizeDelta({200, 60});
  auto* label = go->AddComponent<Text>();
  label->SetFontSize(24);
  label->SetText("\xC3\x89");  // É
  auto uvCorner = [] {
    Canvas::ForceUpdateCanvases();
    render::OverlayBatch batch;
    UiSystem::Submit(batch);
    Vector2 lo(1e30f);
    for (const auto& v : batch.vertices()) lo = glm::min(lo, v.uv);
    return lo;
  };
  const auto& small = Font::Default()->GetGlyph(0xC9, 24);
  const auto& large = Font::Default()->GetGlyph(0xC9, 48);
  ASSERT_NE(small.uv.position(), large.uv.position());
  ExpectNear2(uvCorner(), small.uv.position(), 1e-6f);
  ExpectNear2(uvCorner(), small.uv.position(), 1e-6f);
  canvas->GetComponent<CanvasScaler>()->SetScaleFactor(2);
  ExpectNear2(uvCorner(), large.uv.position(), 1e-6f);
}

}  // namespace
}  // namespace engine::ui::testing
