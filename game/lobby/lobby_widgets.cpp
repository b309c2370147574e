/*
 * Supplies the building blocks of the lobby screens: buttons, labels, pages, headers and cards,
 * created through the engine's default controls and then given the theme's colours, insets and
 * text limits. Fixed English texts go through localization::Translated, while state buttons and
 * fitted texts start empty for code to fill. The larger pieces reuse the smaller ones, so a change
 * to CreateButton or CreateLabel also reaches the screen header. Cards take two steps: CreateCard,
 * then the caller's content, then FinishCard.
 */
#include "game/lobby/lobby_widgets.h"

#include <algorithm>

#include "engine/ui/sprites.h"
#include "game/localization/localized_label.h"

namespace brasswold::lobby::widgets {

namespace {

using engine::Vector2;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

constexpr float kHeaderHeight = 96;
// How far the glow reaches beyond the card on each side.
constexpr float kGlowSpread = 18;
// Also keeps the scale positive when the margin is larger than the area.
constexpr float kMinimumFitScale = 0.1f;

}  // namespace

void Put(const engine::core::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->SetText(text);
}

// The tighter axis decides, and an axis without content is ignored. Content of 1000 x 800 in an
// area of 1280 x 720 with a margin of 40 x 40 gives 1240 / 1000 = 1.24, held at 1, and 680 / 800 =
// 0.85, so the result is 0.85.
float FitScale(Vector2 area, Vector2 content, Vector2 margin) {
  float scale = 1;
  if (content.x > 0) scale = std::min(scale, (area.x - margin.x) / content.x);
  if (content.y > 0) scale = std::min(scale, (area.y - margin.y) / content.y);
  return std::max(scale, kMinimumFitScale);
}

ui::Button* CreateButton(const std::string& name, GameObject* parent, const std::string& english,
                         Vector2 size, ButtonStyle style) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Button* button = controls::CreateButton(name, parent, english, size);
  ui::Text* label = button->GetComponentInChildren<ui::Text>();
  // The secondary style keeps the colours the control was created with.
  if (style == ButtonStyle::Primary) {
    button->targetGraphic()->SetColor(theme.accent);
    label->SetColor(theme.field);
  }
  // Long translations shrink instead of running past the button's edges.
  label->SetHorizontalOverflow(ui::HorizontalWrapMode::Wrap);
  // On a stretched rectangle a negative size is an inset: 12 at the left and right, 6 at the top
  // and bottom. A button of 180 x 60 leaves its label 156 x 48.
  label->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -12});
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(14);
  label->SetResizeTextMaxSize(static_cast<int>(theme.fontSize));
  localization::Translated(label, english);
  return button;
}

// Half of an odd size is cut to a whole number, so 25 allows shrinking to 12.
void StyleButtonLabel(ui::Text* label, float fontSize) {
  label->SetFontStyle(ui::FontStyle::Bold);
  label->SetFontSize(fontSize);
  label->SetAlignment(ui::TextAnchor::MiddleCenter);
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(static_cast<int>(fontSize / 2));
  label->SetResizeTextMaxSize(static_cast<int>(fontSize));
}

// Built on the plain control instead of CreateButton, so no translation is tied to the label that
// could compete with the text code sets. The label keeps 24 free at the sides and 8 above and
// below.
ui::Button* CreateStateButton(const std::string& name, GameObject* parent, Vector2 size,
                              float fontSize) {
  ui::Button* button = controls::CreateButton(name, parent, "", size);
  ui::Text* label = button->GetComponentInChildren<ui::Text>();
  StyleButtonLabel(label, fontSize);
  label->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-48, -16});
  return button;
}

ui::Button* CreateFixedButton(const std::string& name, GameObject* parent,
                              const std::string& english, Vector2 size, float fontSize) {
  ui::Button* button = CreateButton(name, parent, english, size);
  // Has to follow CreateButton, whose size limits it replaces; the wrapping, insets and
  // translation set there remain.
  StyleButtonLabel(button->GetComponentInChildren<ui::Text>(), fontSize);
  return button;
}

ui::Button* CreateCloseButton(GameObject* dialog, float size, float inset) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Button* button = controls::CreateButton("Button_Close", dialog, "", {size, size});
  // With the pivot in the same corner as the anchor, the negated inset moves the button inward.
  button->GetComponent<ui::RectTransform>()->Set({1, 1}, {1, 1}, {1, 1}, {-inset, -inset},
                                                 {size, size});
  ui::Image* cross = controls::CreateImage("Icon", button->gameObject(), ui::sprites::Icon("close"),
                                           theme.buttonText);
  // The cross takes 55% of the button, so a size of 60 gives 33.
  cross->rectTransform()->SetSizeDelta({size * 0.55f, size * 0.55f});
  cross->SetRaycastTarget(false);
  return button;
}

ui::Text* CreateLabel(const std::string& name, GameObject* parent, const std::string& english,
                      float size, ui::Color color, ui::TextAnchor alignment) {
  ui::Text* label = controls::CreateText(name, parent, english, size, color, alignment);
  return localization::Translated(label, english);
}

// The upper limit is `size` without its fraction, and `minSize` should not exceed it.
ui::Text* CreateFittedText(const std::string& name, GameObject* parent, float size, int minSize,
                           ui::Color color, ui::TextAnchor alignment, bool bold) {
  ui::Text* label = controls::CreateText(name, parent, "", size, color, alignment);
  if (bold) label->SetFontStyle(ui::FontStyle::Bold);
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(minSize);
  label->SetResizeTextMaxSize(static_cast<int>(size));
  return label;
}

// The position in the array is the key: a rarity inserted or moved in HeroRarity needs the same
// change here, or the colours shift to the wrong rarities.
std::array<ui::Color, 5> RarityTints() {
  return {{{0.35f, 0.65f, 1.0f, 1},
           {0.3f, 0.9f, 0.45f, 1},
           {0.72f, 0.4f, 1.0f, 1},
           {1.0f, 0.3f, 0.35f, 1},
           {1.0f, 0.82f, 0.25f, 1}}};
}

// The returned object carries the backdrop image itself, so content added beneath it is hidden
// together with the backdrop.
GameObject* CreatePage(const std::string& name, GameObject* parent) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* page = controls::CreateImage(
      name, parent, ui::sprites::VerticalGradient(theme.backdropBottom, theme.backdropTop));
  page->rectTransform()->SetStretch();
  return page->gameObject();
}

ScreenHeader CreateScreenHeader(GameObject* page, const std::string& titleEnglish,
                                const std::string& subtitleEnglish) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ScreenHeader header;
  header.bar = controls::CreatePanel("Header", page, theme.panel, 0);
  // The anchors span the page's width and the width offset is 0, so the bar follows the page while
  // its height stays fixed.
  header.bar->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeaderHeight});
  GameObject* bar = header.bar->gameObject();

  header.back = CreateButton("Button_Back", bar, "BACK", {180, 60});
  header.back->GetComponent<ui::RectTransform>()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0},
                                                      {180, 60});
  ui::Image* arrow = controls::CreateImage("Arrow", header.back->gameObject(),
                                           ui::sprites::Icon("arrow_left"), theme.buttonText);
  // The arrow covers 12 to 44 from the left. The label set below is 60 narrower than the button
  // and shifted by 18, so it starts at 30 + 18 = 48 and stops 30 - 18 = 12 before the right edge.
  arrow->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {12, 0}, {32, 32});
  arrow->SetRaycastTarget(false);
  // The label moves right of the arrow.
  header.back->GetComponentInChildren<ui::Text>()->rectTransform()->Set(
      {0, 0}, {1, 1}, {0.5f, 0.5f}, {18, 0}, {-60, -12});

  header.title = CreateLabel("Title", bar, titleEnglish, 32, theme.text);
  header.title->SetFontStyle(ui::FontStyle::Bold);
  // Starts 24 past the Back button's edge at 204. The width offset of -252 is that 228 plus 24
  // free at the right. The title stands on the bar's middle line and the subtitle hangs below it,
  // so neither may outgrow half of the bar's 96.
  header.title->rectTransform()->Set({0, 0.5f}, {1, 0.5f}, {0, 0}, {228, 0}, {-252, 40});
  header.title->SetResizeTextForBestFit(true);
  header.title->SetResizeTextMinSize(20);
  header.title->SetResizeTextMaxSize(32);
  header.subtitle = CreateLabel("Subtitle", bar, subtitleEnglish, 18, theme.accent);
  header.subtitle->rectTransform()->Set({0, 0.5f}, {1, 0.5f}, {0, 1}, {228, -2}, {-252, 26});
  return header;
}

// Siblings draw in the order they are created, so the glow has to come first and the background
// before the frame.
Card CreateCard(const std::string& name, GameObject* parent, Vector2 size) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  Card card;
  card.root = ui::CreateUiObject(name, parent);
  card.root->GetComponent<ui::RectTransform>()->SetSizeDelta(size);
  card.glow =
      controls::CreateImage("Glow", card.root, ui::sprites::Shadow(theme.radius, 24), theme.accent);
  card.glow->SetType(ui::Image::Type::Sliced);
  // A positive size on stretched anchors enlarges: 36 more in both directions, half of it on
  // either side.
  card.glow->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                                  {2 * kGlowSpread, 2 * kGlowSpread});
  card.glow->SetRaycastTarget(false);
  card.background = controls::CreatePanel("Background", card.root, theme.panelRaised);
  card.background->rectTransform()->SetStretch();
  // Glow and frame take no pointer hits, which keeps the clickable area to the background and
  // leaves out the glow's rim.
  card.button = card.root->AddComponent<ui::Button>();
  card.button->SetTargetGraphic(card.background);
  card.frame = controls::CreateImage("Frame", card.root, ui::sprites::RoundedFrame(theme.radius, 4),
                                     theme.accent);
  card.frame->SetType(ui::Image::Type::Sliced);
  card.frame->rectTransform()->SetStretch();
  card.frame->SetRaycastTarget(false);
  return card;
}

// Call it after the last child is added; content added later would draw over the frame until it is
// called again.
void FinishCard(const Card& card) {
  card.frame->transform().SetAsLastSibling();
}

}  // namespace brasswold::lobby::widgets
