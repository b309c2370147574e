/*
 * Builds the widget tree of the checkout dialog and stores the pieces in a GoldPassDialog
 * component. BuildGoldPassDialog makes the shade, the panel and the component first, because the
 * other builders attach to the panel and write into the component's fields as they go. The gold
 * contents and the shop contents are laid over the same column, and the price, buttons and notice
 * hang directly from the panel. Which view is showing is not decided here: the component gets the
 * root objects it needs to switch the parts.
 */
#include "game/lobby/gold_pass_dialog_screen.h"

#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/sprites.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/lobby_widgets.h"
#include "game/localization/localized_label.h"

namespace brasswold::lobby {

namespace {

using engine::Vector2;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

// The panel is laid out in units about 1.75 times the canvas's, then fitted to the screen, so
// its type sizes are that much larger than the other screens'.
constexpr float kContentTop = 400;
// The product area's top edge is 400 above the panel's centre, so it ends at 400 - 700 = -300. The
// price, 68 high around -348, starts at -314, which leaves 14 units between them.
constexpr float kContentHeight = 700;
// Inside the 1680-wide product area, with 20 left free on the right, the column runs from 560 to
// 1660. The ring on the left ends at 270 + 220 = 490.
constexpr float kColumnWidth = 1100;
constexpr int kSlots = 3;

// The smallest size best fit may reach is 60% of the asked size, rounded down: 64 gives 38.
ui::Text* Fitted(const std::string& name, GameObject* parent, float size, ui::Color colour,
                 ui::TextAnchor anchor, bool bold) {
  ui::Text* t =
      widgets::CreateFittedText(name, parent, size, int(size * 0.6f), colour, anchor, bold);
  // Wrapping keeps a long text inside its rect's width, in contrast to a label set to overflow.
  t->SetHorizontalOverflow(ui::HorizontalWrapMode::Wrap);
  // Server and catalog texts stay literal.
  t->SetSupportRichText(false);
  return t;
}

// A label laid out by its top edge inside `parent`'s top edge.
ui::Text* Line(const std::string& name, GameObject* parent, float size, ui::Color colour, float top,
               float height, bool bold, Vector2 x = {0, 1}, float width = 0) {
  // `x` holds the left and right anchors as fractions of the parent, not a position. `width` is
  // added to the span between them, so 0 fills it and -24 leaves 12 free on either side.
  ui::Text* t = Fitted(name, parent, size, colour, ui::TextAnchor::MiddleCenter, bold);
  // The pivot sits on the top edge and y grows upwards, hence the negated `top`.
  t->rectTransform()->Set({x.x, 1}, {x.y, 1}, {0.5f, 1}, {0, -top}, {width, height});
  return t;
}

// A button whose label the dialog writes itself (the language follows from its redraw).
ui::Button* DialogButton(const std::string& name, GameObject* parent, widgets::ButtonStyle style,
                         ui::Text*& label) {
  // The caption is created empty and handed back through `label`, since the dialog needs the text
  // as well as the button. No position is set here for the button within the panel.
  ui::Button* button = widgets::CreateButton(name, parent, "", {400, 120}, style);
  label = button->GetComponentInChildren<ui::Text>();
  // A LocalizedLabel left on the text could put its own string over the one the dialog writes.
  if (auto* fixed = label->GetComponent<localization::LocalizedLabel>()) GameObject::Destroy(fixed);
  label->SetFontSize(40);
  label->SetResizeTextMaxSize(40);
  label->SetResizeTextMinSize(24);
  label->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
  return button;
}

void BuildTitle(GoldPassDialog& dialog, GameObject* panel) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* block = ui::CreateUiObject("TitleBlock", panel);
  // The block's own rect is not set in this builder. Its two texts are anchored to its edges and
  // so follow whatever rect it is given.
  dialog.titleBlock = block->GetComponent<ui::RectTransform>();
  dialog.title = Fitted("Title", block, 64, theme.text, ui::TextAnchor::MiddleCenter, true);
  // Clear of the close button, which the smaller views bring close to the block's corner.
  dialog.title->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-240, 88});
  dialog.seasonLabel =
      Fitted("Season", block, 32, theme.accent, ui::TextAnchor::MiddleCenter, true);
  // Pinned to the bottom edge while the title is pinned to the top. The two stay apart as long as
  // the block is at least 88 + 48 = 136 high.
  dialog.seasonLabel->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 48});

  ui::Button* close = controls::CreateButton("Button_Close", panel, "", {96, 96});
  close->targetGraphic()->SetColor(theme.panelRaised);
  ui::Image* cross =
      controls::CreateImage("Icon", close->gameObject(), ui::sprites::Icon("close"), theme.text);
  cross->rectTransform()->SetSizeDelta({56, 56});
  // The icon takes no pointer hits, so the button's own graphic receives them.
  cross->SetRaycastTarget(false);
  dialog.closeButton = close;
}

// The Gold Pass's contents: the track, the currencies it adds, its heroes and the retroactive
// rule.
void BuildGoldContent(GoldPassDialog& dialog, GameObject* area) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* gold = ui::CreateUiObject("GoldContent", area);
  // Fills the same column as the shop contents, so the two would overlap if both were shown.
  // Keeping the root in the dialog lets the whole set be switched at once.
  gold->GetComponent<ui::RectTransform>()->SetStretch();
  dialog.goldContent = gold;
  // The tops are measured down from the column's top edge: track 0 to 64, caption 76 to 116,
  // amounts 124 to 200, their labels 200 to 272, heroes 300 to 522, rule 540 to 636. A taller row
  // means moving those below it, within 700.
  dialog.premiumTrack = Line("PremiumTrack", gold, 48, theme.accent, 0, 64, true);
  dialog.includesLabel = Line("Includes", gold, 30, theme.mutedText, 76, 40, true);
  for (int i = 0; i < kSlots; ++i) {
    // Slot 1 spans 1/3 to 2/3 of the column: 1100 / 3 is about 367, less 24 leaves about 343
    // units.
    const Vector2 x{float(i) / kSlots, float(i + 1) / kSlots};
    const std::string n = std::to_string(i);
    // Amounts and labels are pushed in slot order, so one index finds both texts of a slot. The
    // hero names and badges below keep the same rule.
    dialog.currencyAmounts.push_back(
        Line("CurrencyAmount" + n, gold, 60, theme.text, 124, 76, true, x, -24));
    dialog.currencyLabels.push_back(
        Line("CurrencyLabel" + n, gold, 28, theme.mutedText, 200, 72, false, x, -24));
  }
  dialog.heroesLabel = Line("Heroes", gold, 30, theme.mutedText, 300, 40, true);
  for (int i = 0; i < kSlots; ++i) {
    const Vector2 x{float(i) / kSlots, float(i + 1) / kSlots};
    const std::string n = std::to_string(i);
    ui::Image* plate = controls::CreatePanel("HeroSlot" + n, gold, theme.panelRaised);
    plate->rectTransform()->Set({x.x, 1}, {x.y, 1}, {0.5f, 1}, {0, -352}, {-24, 170});
    plate->SetRaycastTarget(false);
    // Inside the plate the tops count from the plate's own edge: name 12 to 68, badge 72 to 160,
    // of 170.
    dialog.heroNames.push_back(
        Line("Name", plate->gameObject(), 38, theme.text, 12, 56, true, {0, 1}, -24));
    dialog.heroBadges.push_back(
        Line("Badge", plate->gameObject(), 28, theme.accent, 72, 88, false, {0, 1}, -24));
  }
  dialog.retroactiveLabel = Line("Retroactive", gold, 30, theme.mutedText, 540, 96, false);
}

// A gem pack's contents: the amount, the bonus, the value badge and the confirmation notice.
void BuildShopContent(GoldPassDialog& dialog, GameObject* area) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* shop = ui::CreateUiObject("ShopContent", area);
  shop->GetComponent<ui::RectTransform>()->SetStretch();
  dialog.shopContent = shop;
  dialog.quantity = Line("Quantity", shop, 88, theme.text, 20, 220, true);
  dialog.bonus = Line("Bonus", shop, 40, theme.accent, 260, 64, true);
  ui::Image* badge = controls::CreatePanel("ValueBadge", shop, theme.danger);
  badge->rectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -350}, {320, 72});
  badge->SetRaycastTarget(false);
  // The field holds the text, not the coloured plate. Hiding the text alone would leave the plate,
  // its parent, on screen.
  dialog.valueBadge =
      Fitted("Label", badge->gameObject(), 36, theme.text, ui::TextAnchor::MiddleCenter, true);
  dialog.valueBadge->rectTransform()->SetStretch();
  dialog.shopNotice = Line("ShopNotice", shop, 30, theme.mutedText, 460, 96, false);
}

// The picture on the left and the subject's contents on the right.
void BuildProduct(GoldPassDialog& dialog, GameObject* panel) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* product = ui::CreateUiObject("Product", panel);
  product->GetComponent<ui::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1},
                                                  {0, kContentTop}, {1680, kContentHeight});
  dialog.productRoot = product;
  // Created before the picture so that it is drawn beneath it. Both are centred at 270, and the
  // 300-wide picture leaves 70 units to the ring's outer edge.
  ui::Image* glow =
      controls::CreateImage("Glow", product, ui::sprites::Ring(256, 20), theme.accent);
  glow->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {270, 0}, {440, 440});
  glow->SetRaycastTarget(false);
  dialog.glow = glow;
  ui::Image* picture = controls::CreateImage("Illustration", product, nullptr, theme.accent);
  picture->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {270, 0}, {300, 300});
  picture->SetPreserveAspect(true);
  picture->SetRaycastTarget(false);
  dialog.illustration = picture;
  // Two sprites are kept on the dialog, as the illustration itself is created without one.
  dialog.goldTicket = ui::sprites::Icon("star");
  dialog.dailyChest = ui::sprites::Icon("gem");

  GameObject* column = ui::CreateUiObject("Contents", product);
  column->GetComponent<ui::RectTransform>()->Set({1, 0}, {1, 1}, {1, 0.5f}, {-20, 0},
                                                 {kColumnWidth, 0});
  BuildGoldContent(dialog, column);
  BuildShopContent(dialog, column);
}

// The title and the body of the choose-profile and checkout views.
void BuildMessage(GoldPassDialog& dialog, GameObject* panel) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* message = ui::CreateUiObject("Message", panel);
  // Stretched over the panel, so the offsets of both texts are measured from the panel's centre.
  message->GetComponent<ui::RectTransform>()->SetStretch();
  dialog.messageRoot = message;
  dialog.messageTitle =
      Fitted("MessageTitle", message, 44, theme.accent, ui::TextAnchor::MiddleCenter, true);
  dialog.messageTitle->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 56},
                                            {1040, 64});
  dialog.messageBody =
      Fitted("MessageBody", message, 32, theme.text, ui::TextAnchor::MiddleCenter, false);
  // The title covers 24 to 88 above the centre; this body covers 8.5 down to -136.5, so they do
  // not touch.
  dialog.messageBody->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -64},
                                           {1040, 145});
}

void BuildFooter(GoldPassDialog& dialog, GameObject* panel) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  // The footer's parts are children of the panel, so switching the product or message root leaves
  // them as they are.
  dialog.price = Fitted("Price", panel, 60, theme.accent, ui::TextAnchor::MiddleCenter, true);
  dialog.price->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -348},
                                     {900, 68});
  ui::Text* label = nullptr;
  dialog.primaryButton =
      DialogButton("Button_Primary", panel, widgets::ButtonStyle::Primary, label);
  // `label` is reused for the second button, so it has to be saved before the next call overwrites
  // it.
  dialog.primaryLabel = label;
  dialog.secondaryButton =
      DialogButton("Button_Secondary", panel, widgets::ButtonStyle::Secondary, label);
  dialog.secondaryLabel = label;
  dialog.previewNotice =
      Fitted("Notice", panel, 28, theme.mutedText, ui::TextAnchor::MiddleCenter, true);
  // Hangs from -520 to -556. The panel ends at -560, so there is hardly room for a taller line.
  dialog.previewNotice->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, -520},
                                             {1400, 36});
}

}  // namespace

GoldPassDialog* BuildGoldPassDialog(GameObject* root) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  // The shade dims the menu beneath and takes its clicks.
  ui::Image* shade = controls::CreateImage("GoldPassDialog", root, nullptr, theme.shade);
  shade->rectTransform()->SetStretch();
  GameObject* d = shade->gameObject();
  // The group sits on the shade, the root of the dialog, so one alpha fades shade and panel
  // together.
  auto* fade = d->AddComponent<ui::CanvasGroup>();
  fade->SetAlpha(0);  // the first opening fades in like every other
  // Opaque: nothing of the lobby, not even the hero standing behind, shows through.
  ui::Color solid = theme.panel;
  // `solid` is a copy, so the theme's own panel colour keeps its alpha.
  solid.a = 1;
  ui::Image* panel = controls::CreatePanel("Panel", d, solid);
  panel->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1760, 1120});
  GameObject* p = panel->gameObject();

  auto* dialog = d->AddComponent<GoldPassDialog>();
  dialog->panel = panel->rectTransform();
  dialog->fade = fade;
  BuildTitle(*dialog, p);
  BuildProduct(*dialog, p);
  BuildMessage(*dialog, p);
  BuildFooter(*dialog, p);
  // Switched off once the whole tree stands and the component's fields are filled.
  d->SetActive(false);
  return dialog;
}

}  // namespace brasswold::lobby
