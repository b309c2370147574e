/*
 * Builds the season pass page from widgets and returns its controller with the page inactive. The
 * controller is added and given its season first, because the part builders store their widgets in
 * its fields and the reward row reads the tier count and rewards from that season. The layout is
 * made of fixed offsets, and several of them have to agree across functions for the track labels
 * to line up with the cards. Texts that depend on progress or language are filled in later by the
 * controller's Refresh.
 */
#include "game/lobby/season_pass_screen.h"

#include <string>

#include "engine/ui/default_controls.h"
#include "engine/ui/sprites.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/season_pass_controller.h"
#include "game/lobby/season_reward_card.h"
#include "game/progression/season_definition.h"

namespace brasswold::lobby {

namespace {

using engine::Vector2;
using engine::core::GameObject;
using progression::SeasonTrack;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

// Cards are 140 wide, so a column of 156 leaves 16 between neighbours.
constexpr float kColumnWidth = 156;
constexpr Vector2 kCardSize{140, 196};
constexpr float kTrackLabelWidth = 150;
constexpr float kMargin = 24;
// Both tops are measured down from the page's top edge. The progress panel is 80 high and ends at
// 184, which leaves 12 above the reward row.
constexpr float kProgressTop = 104;
constexpr float kRowTop = 196;

ui::Text* Fitted(const std::string& name, GameObject* parent, float size, int minSize,
                 ui::Color colour, ui::TextAnchor anchor, bool bold) {
  return widgets::CreateFittedText(name, parent, size, minSize, colour, anchor, bold);
}

// The countdown and the balances at the right of the header.
void BuildHeaderInfo(SeasonPassController& screen, const widgets::ScreenHeader& header) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* bar = header.bar->gameObject();
  screen.timerCaption =
      Fitted("TimerCaption", bar, 14, 10, theme.mutedText, ui::TextAnchor::LowerRight, true);
  // The caption's pivot is its bottom edge and the timer's is its top edge, so the two lines meet
  // at the bar's middle. Both end 280 from the right, 32 clear of the balance icons.
  screen.timerCaption->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {1, 0}, {-280, 2}, {220, 22});
  screen.timerLabel = Fitted("Timer", bar, 26, 14, theme.text, ui::TextAnchor::UpperRight, true);
  screen.timerLabel->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {1, 1}, {-280, 0}, {220, 32});
  // y is the offset from the bar's middle, and its sign also picks the field that receives the
  // label: above goes to coinsLabel, below to gemsLabel. Another balance would need a different
  // way to choose.
  const struct {
    const char* name;
    const char* icon;
    float y;
  } balances[] = {{"Coins", "coin", 16}, {"Gems", "gem", -16}};
  for (const auto& b : balances) {
    ui::Image* icon = controls::CreateImage(std::string(b.name) + "Icon", bar,
                                            ui::sprites::Icon(b.icon), theme.accent);
    icon->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-236, b.y}, {24, 24});
    icon->SetRaycastTarget(false);
    ui::Text* label = Fitted(b.name, bar, 22, 12, theme.text, ui::TextAnchor::MiddleLeft, true);
    label->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {-216, b.y}, {190, 28});
    (b.y > 0 ? screen.coinsLabel : screen.gemsLabel) = label;
  }
}

// Tier and pass XP with the bar, the claim feedback, then Claim All and the Gold Pass button.
void BuildProgressRow(SeasonPassController& screen, GameObject* page) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("Progress", page, theme.panel);
  // The anchors span the page's width and the negative size is taken off that span, which leaves a
  // margin of 24 at each side.
  panel->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -kProgressTop}, {-2 * kMargin, 80});
  GameObject* p = panel->gameObject();
  screen.seasonLabel = Fitted("Season", p, 16, 10, theme.accent, ui::TextAnchor::UpperLeft, true);
  screen.seasonLabel->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {20, -8}, {300, 22});
  screen.tierLabel = Fitted("Tier", p, 26, 14, theme.text, ui::TextAnchor::MiddleLeft, true);
  screen.tierLabel->rectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {300, 30});
  screen.passXpLabel =
      Fitted("PassXp", p, 16, 10, theme.mutedText, ui::TextAnchor::MiddleLeft, false);
  screen.passXpLabel->rectTransform()->Set({0, 0}, {0, 0}, {0, 0}, {20, 8}, {300, 20});
  ui::Slider* xp = controls::CreateProgressBar("PassXpBar", p, {300, 8});
  xp->GetComponent<ui::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {340, 14}, {300, 8});
  screen.xpBar = xp;
  screen.feedbackLabel =
      Fitted("Feedback", p, 20, 12, theme.accent, ui::TextAnchor::MiddleLeft, true);
  // Starts at 340 and ends 500 before the panel's right edge, while Claim All begins 472 before
  // it. On a panel 1200 wide the text runs from 340 to 700 and the button starts at 728.
  screen.feedbackLabel->rectTransform()->Set({0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {340, 10},
                                             {-340 - 500, 36});

  ui::Button* claimAll = widgets::CreateButton("Button_ClaimAll", p, "CLAIM ALL", {220, 56},
                                               widgets::ButtonStyle::Primary);
  // The Gold Pass button covers 16 to 236 from the right edge, so 252 puts this one 16 to its
  // left.
  claimAll->GetComponent<ui::RectTransform>()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-252, 0},
                                                   {220, 56});
  screen.claimAllButton = claimAll;
  // The label is kept because Refresh replaces the English text with its translation.
  screen.claimAllLabel = claimAll->GetComponentInChildren<ui::Text>();
  ui::Button* activate = widgets::CreateButton("Button_GoldPass", p, "UNLOCK", {220, 56});
  activate->GetComponent<ui::RectTransform>()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-16, 0},
                                                   {220, 56});
  screen.activateButton = activate;
  screen.activateLabel = activate->GetComponentInChildren<ui::Text>();
}

// The names of the two tracks beside the row, each with its hint.
void BuildTrackLabels(SeasonPassController& screen, GameObject* page) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  // The 44 here and the 12 below repeat the card offsets in BuildRewardRow. Free labels start at
  // 240 and Gold ones at 448, level with their cards; a change in one function needs the same
  // change in the other.
  const float cardTop = kRowTop + 44;
  for (const SeasonTrack track : {SeasonTrack::Free, SeasonTrack::Gold}) {
    const bool gold = track == SeasonTrack::Gold;
    const float top = cardTop + (gold ? kCardSize.y + 12 : 0);
    ui::Image* panel = controls::CreatePanel(gold ? "GoldTrack" : "FreeTrack", page,
                                             gold ? theme.panelRaised : theme.panel);
    // The panel ends at 166 and the reward row starts at 174, so the 8 taken off the width is the
    // gap between them.
    panel->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {kMargin, -top},
                                {kTrackLabelWidth - 8, kCardSize.y});
    GameObject* p = panel->gameObject();
    ui::Text* name = Fitted("Name", p, 22, 12, gold ? theme.accent : theme.text,
                            ui::TextAnchor::MiddleCenter, true);
    name->rectTransform()->Set({0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 4}, {-16, 56});
    ui::Text* hint = Fitted("Hint", p, 14, 9, theme.mutedText, ui::TextAnchor::UpperCenter, false);
    hint->rectTransform()->Set({0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, -4}, {-16, 44});
    (gold ? screen.goldLabel : screen.freeLabel) = name;
    (gold ? screen.goldPremiumHint : screen.freeActiveHint) = hint;
    if (!gold) continue;
    // What the Gold Pass costs, under its track's name.
    screen.premiumPrice =
        Fitted("Price", p, 18, 11, theme.accent, ui::TextAnchor::MiddleCenter, true);
    screen.premiumPrice->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 14}, {-16, 26});
  }
}

SeasonRewardCard* BuildCard(GameObject* column, SeasonTrack track, int32_t tier, float top) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  const std::string name = (track == SeasonTrack::Gold ? "Gold_" : "Free_") + std::to_string(tier);
  ui::Image* frame = controls::CreatePanel(name, column, ui::kWhite);
  frame->rectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -top}, kCardSize);
  GameObject* c = frame->gameObject();
  ui::Image* surface = controls::CreatePanel("Surface", c, theme.panel);
  // Six less in each direction, centred, leaves 3 of the frame showing all round as a border.
  surface->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-6, -6});
  // The decorative layers ignore raycasts, so they do not catch presses or drags meant for other
  // controls.
  surface->SetRaycastTarget(false);
  ui::Image* highlight = controls::CreatePanel("Highlight", c, ui::kWhite);
  highlight->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-6, -6});
  highlight->SetRaycastTarget(false);

  auto* card = c->AddComponent<SeasonRewardCard>();
  card->track = track;
  card->tier = tier;
  card->frame = frame;
  card->surfaceHighlight = highlight;
  card->coinsIcon = ui::sprites::Icon("coin");
  card->creditsIcon = ui::sprites::Icon("bolt");
  card->gemsIcon = ui::sprites::Icon("gem");
  card->rarityTints = widgets::RarityTints();
  card->icon = controls::CreateImage("Icon", c, card->coinsIcon, ui::kWhite);
  // Measured down a card 196 high, the icon covers 12 to 76, the value 80 to 108, the reward 108
  // to 128, the status 128 to 146 and the claim button 148 to 188. The texts touch each other, so
  // making one taller means moving those below it.
  card->icon->rectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -12}, {64, 64});
  card->icon->SetRaycastTarget(false);
  card->valueLabel = Fitted("Value", c, 22, 11, theme.text, ui::TextAnchor::MiddleCenter, true);
  card->valueLabel->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -80}, {-12, 28});
  card->rewardLabel =
      Fitted("Reward", c, 13, 8, theme.mutedText, ui::TextAnchor::MiddleCenter, false);
  card->rewardLabel->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -108}, {-12, 20});
  card->statusLabel =
      Fitted("Status", c, 13, 8, theme.mutedText, ui::TextAnchor::MiddleCenter, true);
  card->statusLabel->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-12, 18});

  ui::Image* lock = controls::CreateImage("Lock", c, ui::sprites::Icon("lock"), theme.mutedText);
  lock->rectTransform()->Set({1, 1}, {1, 1}, {1, 1}, {-8, -8}, {22, 22});
  lock->SetRaycastTarget(false);
  card->lockRoot = lock->gameObject();
  ui::Image* claimed = controls::CreateImage("Claimed", c, ui::sprites::Icon("check"), theme.fill);
  // The check mark covers 12 to 44 from the bottom and the claim button 8 to 48, so showing both
  // at once would overlap them.
  claimed->rectTransform()->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 12}, {32, 32});
  claimed->SetRaycastTarget(false);
  card->claimedRoot = claimed->gameObject();
  ui::Button* claim =
      widgets::CreateButton("Button_Claim", c, "CLAIM", {120, 40}, widgets::ButtonStyle::Primary);
  claim->GetComponent<ui::RectTransform>()->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 8}, {120, 40});
  card->claimButton = claim;
  card->claimLabel = claim->GetComponentInChildren<ui::Text>();
  return card;
}

// One column per tier: the tier's number on its marker, then its free and Gold Pass cards.
void BuildRewardRow(SeasonPassController& screen, GameObject* page) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  const progression::SeasonDefinition& season = *screen.season;
  ui::ScrollRect* scroll = controls::CreateScrollView("Rewards", page, {0, 0}, false, true);
  // Fills the page right of the track labels and below the progress panel, with a margin of 24 at
  // the right and bottom. On a page of 1920 by 1080 the view is 1722 wide and 860 high.
  scroll->GetComponent<ui::RectTransform>()->Set(
      {0, 0}, {1, 1}, {0, 1}, {kMargin + kTrackLabelWidth, -kRowTop},
      {-2 * kMargin - kTrackLabelWidth, -kRowTop - kMargin});
  scroll->gameObject()->GetComponent<ui::Image>()->SetColor({0, 0, 0, 0});
  scroll->SetMovementType(ui::ScrollRect::MovementType::Clamped);
  scroll->SetScrollSensitivity(60);
  screen.scroll = scroll;
  // Twenty tiers give a width of 3120. FocusTier divides this width by the tier count to find a
  // column, so columns must stay equally wide and fill the content exactly.
  const float width = kColumnWidth * float(season.TotalTiers());
  scroll->content()->Set({0, 0}, {0, 1}, {0, 1}, {0, 0}, {width, 0});
  GameObject* content = scroll->content()->gameObject();

  // Set before the loop, which gives every new marker the locked sprite; Refresh later swaps
  // between the two.
  screen.reachedMarker = ui::sprites::Circle(64);
  screen.lockedMarker = ui::sprites::Icon("lock");
  for (int32_t tier = 1; tier <= season.TotalTiers(); ++tier) {
    GameObject* column = ui::CreateUiObject("Tier_" + std::to_string(tier), content);
    // Tiers count from 1 and offsets from 0, so tier 3 starts at 312.
    column->GetComponent<ui::RectTransform>()->Set(
        {0, 0}, {0, 1}, {0, 1}, {kColumnWidth * float(tier - 1), 0}, {kColumnWidth, 0});
    ui::Image* marker =
        controls::CreateImage("Marker", column, screen.lockedMarker, theme.panelRaised);
    marker->rectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -2}, {36, 36});
    marker->SetRaycastTarget(false);
    // Pushed once per tier and in order, even for a tier without rewards, because Refresh takes
    // index i as tier i + 1.
    screen.tierMarkers.push_back(marker);
    // A child of the marker, stretched over it, so the number follows the marker's place and size.
    ui::Text* number = Fitted("Number", marker->gameObject(), 16, 10, theme.text,
                              ui::TextAnchor::MiddleCenter, true);
    number->rectTransform()->SetStretch();
    number->SetText(std::to_string(tier));
    for (const SeasonTrack track : {SeasonTrack::Free, SeasonTrack::Gold}) {
      // A track without a reward at this tier leaves a gap in the column. The cards list therefore
      // cannot be indexed by tier; each card carries its own track and tier.
      if (!season.Reward(track, tier)) continue;
      // The marker ends at 38, so the free card at 44 clears it by 6. The Gold card starts at 252,
      // 12 below the free card's end at 240.
      const float top = 44 + (track == SeasonTrack::Gold ? kCardSize.y + 12 : 0);
      screen.cards.push_back(BuildCard(column, track, tier, top));
    }
  }
}

}  // namespace

SeasonPassController* BuildSeasonPassScreen(GameObject* root) {
  GameObject* page = widgets::CreatePage("SeasonPass", root);
  widgets::ScreenHeader header = widgets::CreateScreenHeader(page, "SEASON PASS", "");
  auto* screen = page->AddComponent<SeasonPassController>();
  // Has to come before BuildRewardRow, which dereferences the season.
  screen->season = progression::SeasonDefinition::Load();
  screen->backButton = header.back;
  BuildHeaderInfo(*screen, header);
  BuildProgressRow(*screen, page);
  BuildTrackLabels(*screen, page);
  BuildRewardRow(*screen, page);
  // Show activates the page, and OnEnable then finds the fields and cards filled in.
  page->SetActive(false);
  return screen;
}

}  // namespace brasswold::lobby
