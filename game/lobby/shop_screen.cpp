/*
 * Builds the shop page from code and hands its parts to one ShopController. Each builder creates
 * objects under the parent it is given and stores in the controller the parts that change later,
 * while the offer cards keep their own labels. Tabs, tab labels, headings and section blocks go
 * into lists in the order they are built, so that order matters to whoever indexes them. The
 * catalogue is loaded before the sections, which walk its offers; without one, the header, tabs
 * and dialog are still built.
 */
#include "game/lobby/shop_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/default_controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprites.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/shop_offer_card.h"
#include "game/localization/localized_label.h"
#include "game/progression/shop_catalog.h"

namespace brasswold::lobby {

namespace {

using engine::Vector2;
using engine::core::GameObject;
using progression::ShopCurrency;
using progression::ShopReward;
using progression::ShopSection;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

constexpr float kMargin = 24;
constexpr float kTabsTop = 108;
// The tabs end at 108 + 56 = 164, which leaves 16 units before the page starts at 180.
constexpr float kTabsHeight = 56;
// Distance from one tab's centre to the next; the faces are 12 units narrower, which makes the gap
// between them.
constexpr float kTabStep = 240;
constexpr float kPageTop = 180;
constexpr Vector2 kCardSize{232, 440};
constexpr Vector2 kDailySize{432, 440};
constexpr float kCardGap = 16;
constexpr float kSectionGap = 56;
// Space kept above the row of cards. The heading's own box is 8 less, 36 units, so the cards do
// not touch it.
constexpr float kHeadingHeight = 44;

// One line that shrinks to fit its box instead of wrapping.
ui::Text* Fitted(const std::string& name, GameObject* parent, float size, int minSize,
                 ui::Color colour, ui::TextAnchor anchor, bool bold) {
  ui::Text* t = widgets::CreateFittedText(name, parent, size, minSize, colour, anchor, bold);
  t->SetHorizontalOverflow(ui::HorizontalWrapMode::Overflow);
  return t;
}

// A line across the card, `top` units below its top edge.
ui::Text* CardLine(const std::string& name, GameObject* card, float top, float size, int minSize,
                   ui::Color colour, bool bold) {
  ui::Text* t = Fitted(name, card, size, minSize, colour, ui::TextAnchor::MiddleCenter, bold);
  // Anchored to both top corners, so the width is the parent's less 24 and follows it. The height
  // comes from the text size: a line of size 20 gets a box of 28, which is what to reckon with
  // when stacking lines by `top`.
  t->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-24, size + 8});
  // Keeps the words out of pointer hit tests, so the card's own graphic is what gets hit.
  t->SetRaycastTarget(false);
  return t;
}

ui::Image* Icon(const std::string& name, GameObject* parent, const char* icon, ui::Color colour) {
  ui::Image* image = controls::CreateImage(name, parent, ui::sprites::Icon(icon), colour);
  image->SetRaycastTarget(false);
  return image;
}

const char* RewardIcon(ShopReward reward) {
  // Both chests leave the switch and share the icon below it, which also serves as the fallback
  // for a value outside the enum. Having no default case lets a compiler warn when a new reward is
  // not handled.
  switch (reward) {
    case ShopReward::Coins:
      return "coin";
    case ShopReward::Gems:
      return "gem";
    case ShopReward::LuckyChest:
    case ShopReward::EpicChest:
      break;
  }
  return "chest";
}

// The bar at the foot of a card: the gem price beside its icon, or the USDC price alone.
void BuildPriceBar(ShopOfferCard& card, GameObject* root, float width, bool usdc) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* bar = controls::CreatePanel("Price", root, usdc ? theme.button : theme.field);
  // Sits 12 units above the card's foot and 12 in from each side: 208 wide on an ordinary card,
  // 408 on the daily panel.
  bar->rectTransform()->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 12}, {width - 24, 60});
  bar->SetRaycastTarget(false);
  card.priceLabel = Fitted("Label", bar->gameObject(), usdc ? 20 : 24, 12, theme.text,
                           ui::TextAnchor::MiddleCenter, true);
  card.priceLabel->SetRaycastTarget(false);
  if (usdc) {
    // With no gem beside it, the price takes the whole bar, 4 units in from each edge, and stays
    // centred.
    card.priceLabel->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8});
    return;
  }
  ui::Image* gem = Icon("Gem", bar->gameObject(), "gem", theme.fill);
  // The pivot is the gem's right edge, placed 8 units left of the bar's centre, so the icon covers
  // -38 to -8.
  gem->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {-8, 0}, {30, 30});
  card.priceLabel->SetAlignment(ui::TextAnchor::MiddleLeft);
  // Takes the right half of the bar, from the centre to 8 units short of the edge. Aligned left,
  // the number starts at the centre whatever its length, and so stays next to the gem.
  card.priceLabel->rectTransform()->Set({0.5f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {-8, -8});
}

// A card of one offer: its name, its picture, then for a pack the amount and what it is, for a
// chest what it holds; the price at the foot.
ShopOfferCard* BuildCard(GameObject* row, const progression::ShopOffer& offer, float x) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  widgets::Card frame = widgets::CreateCard("Offer_" + offer.Id(), row, kCardSize);
  frame.root->GetComponent<ui::RectTransform>()->Set({0, 1}, {0, 1}, {0, 1}, {x, 0}, kCardSize);
  frame.glow->gameObject()->SetActive(false);
  frame.frame->SetColor(theme.panelRaised);
  GameObject* c = frame.root;
  auto* card = c->AddComponent<ShopOfferCard>();
  // Bind looks the offer up by this id, so it has to be set before the card is bound.
  card->offerId = offer.Id();
  card->button = frame.button;
  card->nameLabel = CardLine("Name", c, 14, 20, 12, theme.text, true);
  // An illustration is drawn in white to keep its own colours. Without one, the reward's icon
  // stands in and takes a theme colour, one for gems and another for coins and chests.
  ui::Image* picture =
      offer.Illustration()
          ? controls::CreateImage("Illustration", c, offer.Illustration(), ui::kWhite)
          : Icon("Illustration", c, RewardIcon(offer.Reward()),
                 offer.Reward() == ShopReward::Gems ? theme.fill : theme.accent);
  picture->SetRaycastTarget(false);
  picture->rectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -52}, {104, 104});
  // A card gets only the labels its kind needs and the other fields stay empty, which the card
  // allows for. A chest therefore has no amount line, and a pack has no reward lines.
  if (offer.IsChest()) {
    card->statusLabel = CardLine("Status", c, 172, 18, 11, theme.accent, true);
    card->coinsRewardLabel = CardLine("Coins", c, 208, 20, 12, theme.text, true);
    card->creditsRewardLabel = CardLine("Credits", c, 240, 20, 12, theme.text, true);
  } else {
    // Size 44 gives a box of 52, from 166 to 218; the kind follows at 222 and the status at 258. A
    // larger amount means moving both.
    card->amountLabel = CardLine("Amount", c, 166, 44, 20, theme.text, true);
    // No field keeps this label, because its text depends only on the reward, which is fixed once
    // the card is built.
    ui::Text* kind =
        widgets::CreateLabel("Kind", c, offer.Reward() == ShopReward::Coins ? "COINS" : "GEMS", 20,
                             theme.mutedText, ui::TextAnchor::MiddleCenter);
    kind->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -222}, {-24, 28});
    kind->SetRaycastTarget(false);
    card->statusLabel = CardLine("Status", c, 258, 18, 11, theme.accent, true);
  }
  BuildPriceBar(*card, c, kCardSize.x, offer.Currency() == ShopCurrency::UsdComingSoon);
  widgets::FinishCard(frame);
  return card;
}

// The offer of the day: its fixed texts around the day's gem offer, bought like any card.
ShopOfferCard* BuildDailyPanel(ShopController& screen, GameObject* row,
                               const progression::ShopOffer& offer, float x) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  widgets::Card frame = widgets::CreateCard("Offer_" + offer.Id(), row, kDailySize);
  frame.root->GetComponent<ui::RectTransform>()->Set({0, 1}, {0, 1}, {0, 1}, {x, 0}, kDailySize);
  GameObject* c = frame.root;
  auto* card = c->AddComponent<ShopOfferCard>();
  card->offerId = offer.Id();
  card->button = frame.button;
  // The title, subtitle, discount, reward type, bonus and comparison belong to the screen, so the
  // card's own Refresh does not touch them. The card fills only the amount and the price. The
  // screen has a single field for each of these texts, so they serve one daily panel.
  screen.dailyTitle = CardLine("Title", c, 14, 28, 16, theme.accent, true);
  screen.dailySubtitle = CardLine("Subtitle", c, 52, 20, 12, theme.text, true);
  ui::Image* badge = controls::CreatePanel("Discount", c, theme.danger);
  badge->rectTransform()->Set({1, 1}, {1, 1}, {1, 1}, {-12, -92}, {128, 36});
  badge->SetRaycastTarget(false);
  screen.dailyDiscount = Fitted("Label", badge->gameObject(), 18, 11, theme.buttonText,
                                ui::TextAnchor::MiddleCenter, true);
  screen.dailyDiscount->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-12, -4});
  ui::Image* chest = Icon("Illustration", c, "chest", theme.accent);
  chest->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {28, -96}, {128, 128});
  card->amountLabel = Fitted("Amount", c, 56, 24, theme.text, ui::TextAnchor::LowerLeft, true);
  // Starts 20 units right of the chest picture, which ends at 28 + 128 = 156. The top at 132
  // clears the discount badge, which ends at 92 + 36 = 128. The width is 432 - 300 = 132.
  card->amountLabel->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {176, -132}, {-300, 64});
  screen.dailyRewardType =
      Fitted("RewardType", c, 22, 12, theme.mutedText, ui::TextAnchor::UpperLeft, true);
  screen.dailyRewardType->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {176, -198}, {-200, 30});
  screen.dailyBonus = CardLine("Bonus", c, 240, 24, 14, theme.accent, true);
  screen.dailyComparison = CardLine("Comparison", c, 276, 16, 10, theme.mutedText, false);
  // These two come from Fitted, which, unlike CardLine, does not take the text out of pointer hit
  // tests.
  for (ui::Text* t : {card->amountLabel.get(), screen.dailyRewardType.get()})
    t->SetRaycastTarget(false);
  BuildPriceBar(*card, c, kDailySize.x, offer.Currency() == ShopCurrency::UsdComingSoon);
  widgets::FinishCard(frame);
  return card;
}

// The header's right side: both balances with their icons, the network notice below.
void BuildBalances(ShopController& screen, const widgets::ScreenHeader& header) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* bar = header.bar->gameObject();
  const struct {
    const char* name;
    const char* icon;
    ui::Color colour;
    // Offset from the bar's right edge. The loop also picks the label field by it, coins below
    // -300 and gems otherwise, so the two values must stay on their own sides of -300.
    float x;
  } balances[] = {{"Coins", "coin", theme.accent, -400}, {"Gems", "gem", theme.fill, -200}};
  for (const auto& b : balances) {
    ui::Image* icon = Icon(std::string(b.name) + "Icon", bar, b.icon, b.colour);
    icon->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {b.x, 14}, {30, 30});
    ui::Text* label = Fitted(b.name, bar, 26, 14, theme.text, ui::TextAnchor::MiddleLeft, true);
    // The label starts 22 units right of the icon's centre. For coins that is -378 to -228, which
    // ends before the gem icon begins at -215.
    label->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {b.x + 22, 14}, {150, 34});
    (b.x < -300 ? screen.coinsLabel : screen.gemsLabel) = label;
  }
  screen.demoLabel =
      Fitted("Network", bar, 16, 10, theme.mutedText, ui::TextAnchor::MiddleRight, true);
  // Right-aligned to the page margin and set below the bar's middle line, while the balances sit
  // above it.
  screen.demoLabel->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-kMargin, -24},
                                         {420, 24});
}

// Four tabs in section order; labels and the highlight share the bar, so the highlight takes a
// label's place.
void BuildTabs(ShopController& screen, GameObject* page) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* bar = ui::CreateUiObject("Tabs", page);
  // The width is written out for four tabs, whereas the loops below run to kSectionCount, so the
  // two numbers have to agree.
  bar->GetComponent<ui::RectTransform>()->Set({0, 1}, {0, 1}, {0, 1}, {kMargin, -kTabsTop},
                                              {4 * kTabStep, kTabsHeight});
  for (size_t i = 0; i < ShopController::kSectionCount; ++i) {
    ui::Image* face = controls::CreatePanel(std::string("Tab_") + ShopController::SectionKeys[i],
                                            bar, theme.panel);
    // Centred in its step: the second tab (i = 1) lies at 240 * 1.5 = 360. At 228 wide, each face
    // leaves 12 units to its neighbour.
    face->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f},
                               {kTabStep * (float(i) + 0.5f), 0}, {kTabStep - 12, kTabsHeight});
    auto* tab = face->gameObject()->AddComponent<ui::Button>();
    tab->SetTargetGraphic(face);
    screen.tabs.push_back(tab);
  }
  // Made between the two loops, so among the bar's children it follows the faces and precedes the
  // labels. Merging the loops would change that order.
  ui::Image* focus = controls::CreatePanel("Focus", bar, theme.accent, 3);
  // Starts at the first tab, whose centre is 240 / 2 = 120, near the foot of the bar. It has the
  // same anchors and pivot as the labels, so a label's x can be used for it unchanged.
  focus->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {kTabStep / 2, -24},
                              {kTabStep - 48, 5});
  focus->SetRaycastTarget(false);
  screen.focus = focus->rectTransform();
  for (size_t i = 0; i < ShopController::kSectionCount; ++i) {
    ui::Text* label = Fitted(std::string("Label_") + ShopController::SectionKeys[i], bar, 22, 12,
                             theme.shopTabIdle, ui::TextAnchor::MiddleCenter, true);
    label->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f},
                                {kTabStep * (float(i) + 0.5f), 2}, {kTabStep - 36, 40});
    label->SetRaycastTarget(false);
    screen.tabLabels.push_back(label);
  }
}

// One section block: its heading above its row of cards; the offers are the catalogue's of
// that section, in catalogue order, the offer of the day in its panel first.
float BuildSection(ShopController& screen, GameObject* content, ShopSection section, float left) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  // The enum value indexes SectionKeys, so the enum and the keys have to keep the same order.
  const auto index = static_cast<size_t>(section);
  GameObject* block =
      ui::CreateUiObject(std::string("Section_") + ShopController::SectionKeys[index], content);
  ui::Text* heading =
      Fitted("Heading", block, 24, 14, theme.accent, ui::TextAnchor::MiddleLeft, true);
  heading->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, kHeadingHeight - 8});
  screen.sectionLabels.push_back(heading);
  GameObject* row = ui::CreateUiObject("Row", block);
  // Fills the block below the heading: the top moves down by 44 and the height shrinks by the same
  // 44, which keeps the foot on the block's.
  row->GetComponent<ui::RectTransform>()->Set({0, 0}, {1, 1}, {0, 1}, {0, -kHeadingHeight},
                                              {0, -kHeadingHeight});
  float x = 0;
  // The offer of the day sits in its panel at the head of its section.
  for (const bool panel : {true, false}) {
    for (const progression::ShopOffer& offer : screen.catalog->Offers()) {
      // Only a USDC offer in the Daily section gets the wide panel. A daily offer in another
      // currency gets an ordinary card, and so does a USDC offer of another section.
      const bool daily =
          section == ShopSection::Daily && offer.Currency() == ShopCurrency::UsdComingSoon;
      // The two passes split the section by `daily`, so each of its offers is built exactly once,
      // panels before cards.
      if (offer.Section() != section || daily != panel) continue;
      screen.cards.push_back(daily ? BuildDailyPanel(screen, row, offer, x)
                                   : BuildCard(row, offer, x));
      x += (daily ? kDailySize.x : kCardSize.x) + kCardGap;
    }
  }
  // Takes off the gap after the last card. A panel and two cards bring x to 448 + 248 + 248 = 944,
  // so the width is 928. An empty section would give -16 and is held at 0.
  const float width = std::max(x - kCardGap, 0.f);
  block->GetComponent<ui::RectTransform>()->Set({0, 0}, {0, 1}, {0, 1}, {left, 0}, {width, 0});
  screen.sections.push_back(block->GetComponent<ui::RectTransform>());
  return width;
}

void BuildPage(ShopController& screen, GameObject* page) {
  ui::ScrollRect* scroll = controls::CreateScrollView("Page", page, {0, 0}, false, true);
  // The size is the page's less the offsets: 180 at the top and a margin of 24 at the foot and on
  // both sides.
  scroll->GetComponent<ui::RectTransform>()->Set({0, 0}, {1, 1}, {0, 1}, {kMargin, -kPageTop},
                                                 {-2 * kMargin, -kPageTop - kMargin});
  scroll->gameObject()->GetComponent<ui::Image>()->SetColor({0, 0, 0, 0});
  // Stops the content at its ends instead of letting it spring past them.
  scroll->SetMovementType(ui::ScrollRect::MovementType::Clamped);
  scroll->SetScrollSensitivity(60);
  screen.scroll = scroll;
  GameObject* content = scroll->content()->gameObject();
  // Left edge of the next section. After a Daily section 928 wide, the next starts at 928 + 56 =
  // 984. An empty section has no width but still adds its gap.
  float left = 0;
  for (const ShopSection section :
       {ShopSection::Daily, ShopSection::Chest, ShopSection::GoldPack, ShopSection::GemPack})
    left += BuildSection(screen, content, section, left) + kSectionGap;
  // The content is as high as its viewport and as wide as all sections, without the gap that
  // follows the last one.
  scroll->content()->Set({0, 0}, {0, 1}, {0, 1}, {0, 0}, {left - kSectionGap, 0});
}

// The purchase dialog: a modal over the whole screen with the offer, its price, a chest's
// contents, the status and the two buttons.
void BuildDialog(ShopController& screen, GameObject* page) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  // Unlike the decorative images, the shade keeps its pointer hits, so it lies between the pointer
  // and the cards while the dialog is open.
  ui::Image* dim = controls::CreatePanel("PurchaseDialog", page, theme.shade, 0);
  dim->rectTransform()->SetStretch();
  GameObject* modal = dim->gameObject();
  screen.dialog = modal;
  ui::Image* box = controls::CreatePanel("Box", modal, theme.panelRaised);
  // The parts are stacked by their distance from the top: title from 20, picture 72 to 184, price
  // 196 to 230, body from 240, rewards to 338. The buttons hang from the foot and begin at 456 -
  // 28 - 68 = 360.
  box->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 456});
  GameObject* b = box->gameObject();
  screen.dialogTitle = CardLine("Title", b, 20, 32, 18, theme.accent, true);
  screen.dialogIcon = Icon("Illustration", b, "chest", theme.accent);
  screen.dialogIcon->rectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -72}, {112, 112});

  // The price label takes its text's width, so that the gem hangs just left of the words.
  screen.dialogPrice =
      controls::CreateText("Price", b, "", 24, theme.text, ui::TextAnchor::MiddleCenter);
  screen.dialogPrice->SetFontStyle(ui::FontStyle::Bold);
  screen.dialogPrice->SetHorizontalOverflow(ui::HorizontalWrapMode::Overflow);
  // The gem adds 30 + 8 = 38 units on the left, so the text is moved right by half of that, 19, to
  // centre the pair. A text 100 wide covers -31 to 69 and its gem -69 to -39. The width of 0 is
  // replaced by the fitter.
  screen.dialogPrice->rectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {19, -196}, {0, 34});
  screen.dialogPrice->gameObject()->AddComponent<ui::ContentSizeFitter>()->SetHorizontalFit(
      ui::ContentSizeFitter::FitMode::PreferredSize);
  screen.dialogPriceIcon = Icon("Gem", screen.dialogPrice->gameObject(), "gem", theme.fill);
  // A child of the price, anchored to its left edge, so it moves along as the text grows or
  // shrinks.
  screen.dialogPriceIcon->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {-8, 0}, {30, 30});

  screen.dialogBody =
      controls::CreateText("Body", b, "", 22, theme.mutedText, ui::TextAnchor::UpperCenter);
  screen.dialogBody->SetFontStyle(ui::FontStyle::Bold);
  // The body is not made with Fitted, as that would keep it on one line; here the size may fall
  // from 22 to 14 to fit the box.
  screen.dialogBody->SetResizeTextForBestFit(true);
  screen.dialogBody->SetResizeTextMinSize(14);
  screen.dialogBody->SetResizeTextMaxSize(22);
  screen.dialogBody->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -240}, {-48, 64});

  // Both reward entries hang under one object, so they can be shown or hidden together.
  GameObject* rewards = ui::CreateUiObject("Rewards", b);
  rewards->GetComponent<ui::RectTransform>()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -274},
                                                  {480, 64});
  screen.dialogRewards = rewards;
  const struct {
    const char* name;
    const char* icon;
    // Offset from the row's left edge, which also picks the label field: 0 means coins, anything
    // else credits. The first label ends at 34 + 200 = 234, just before the second icon at 236.
    float x;
  } contents[] = {{"Coins", "coin", 0}, {"Credits", "bolt", 236}};
  for (const auto& item : contents) {
    ui::Image* icon = Icon(std::string(item.name) + "Icon", rewards, item.icon, theme.accent);
    icon->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {item.x, 0}, {28, 28});
    ui::Text* label =
        Fitted(item.name, rewards, 20, 12, theme.text, ui::TextAnchor::MiddleLeft, true);
    label->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {item.x + 34, 0}, {200, 30});
    (item.x == 0 ? screen.dialogCoins : screen.dialogCredits) = label;
  }

  ui::Button* cancel = widgets::CreateButton("Button_Cancel", b, "CANCEL", {240, 68});
  // Each button is 240 wide and 32 from its side, which leaves 600 - 2 * 272 = 56 units between
  // them.
  cancel->GetComponent<ui::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {32, 28}, {240, 68});
  ui::Button* confirm = widgets::CreateButton("Button_Confirm", b, "CONFIRM", {240, 68},
                                              widgets::ButtonStyle::Primary);
  confirm->GetComponent<ui::RectTransform>()->Set({1, 0}, {1, 0}, {1, 0}, {-32, 28}, {240, 68});
  screen.confirmButton = confirm;
  screen.cancelButton = cancel;
  screen.confirmLabel = confirm->GetComponentInChildren<ui::Text>();
  screen.cancelLabel = cancel->GetComponentInChildren<ui::Text>();
  // The screen writes these labels for the dialog's state.
  for (ui::Button* button : {confirm, cancel})
    if (auto* fixed = button->GetComponentInChildren<localization::LocalizedLabel>())
      fixed->SetEnabled(false);
  // The array is indexed by the reward's enum value, so a new reward needs an entry in this list
  // and room in the array.
  for (const ShopReward reward :
       {ShopReward::Coins, ShopReward::Gems, ShopReward::LuckyChest, ShopReward::EpicChest})
    screen.rewardIcons[static_cast<size_t>(reward)] = ui::sprites::Icon(RewardIcon(reward));
  modal->SetActive(false);
}

}  // namespace

ShopController* BuildShopScreen(GameObject* root) {
  GameObject* page = widgets::CreatePage("Shop", root);
  widgets::ScreenHeader header = widgets::CreateScreenHeader(page, "SHOP", "");
  auto* screen = page->AddComponent<ShopController>();
  screen->catalog = progression::ShopCatalog::Load();
  screen->backButton = header.back;
  screen->titleLabel = header.title;
  BuildBalances(*screen, header);
  BuildTabs(*screen, page);
  // BuildSection uses the catalogue without a check, so this test guards it. When the catalogue is
  // missing, the scroll view is not built and the lists of cards and sections stay empty.
  if (screen->catalog) BuildPage(*screen, page);
  // Comes after the page so that the dialog is the last child and lies over the header, tabs and
  // cards.
  BuildDialog(*screen, page);
  page->SetActive(false);
  return screen;
}

}  // namespace brasswold::lobby
