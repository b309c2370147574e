/*
 * Assembles the result screen as a tree of UI objects and wires it into a MatchResultController.
 * BuildMatchResult makes the roots, the backdrop and the card, adds the controller, then passes
 * controller and card to one helper per band of the card. Each helper creates its widgets and
 * stores pointers to them in the controller's fields. The bands hang from the card's top edge at
 * fixed offsets and the buttons sit at its bottom corners, so changing one helper's height means
 * checking its neighbours. No match data is read here: texts start empty or with initial values.
 */
#include "game/match_ui/match_result_view.h"

#include <string>
#include <utility>

#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/sprites.h"
#include "game/localization/localized_label.h"
#include "game/match_ui/match_widgets.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::core::GameObject;
using engine::ui::Color;
using engine::ui::TextAnchor;
using engine::ui::UiTheme;
namespace sprites = engine::ui::sprites;
namespace w = widgets;
// The anchor points and the theme.
using namespace widgets;

// The bands inside the card are 32 narrower, 16 of margin on each side, which leaves 768 for their
// contents.
constexpr float kCardWidth = 800;

// A box of two lines (a title over a figure) on a raised panel.
engine::ui::Text* StatBox(const std::string& name, GameObject* row, float x, float width) {
  // The top-left anchor and pivot make x the distance from the row's left edge to the box's left
  // edge.
  engine::ui::Image* box =
      w::Panel(name, row, Theme().panelRaised, kTopLeft, kTopLeft, {x, 0}, {width, 84}, 10);
  // One label carries both lines, so whoever sets its text supplies title and figure together.
  engine::ui::Text* label =
      w::Label("Label", box->gameObject(), "", w::kBody, Theme().text, TextAnchor::MiddleCenter);
  label->SetLineSpacing(1.1f);
  return label;
}

void BuildBanner(MatchResultController* result, GameObject* card) {
  engine::ui::Image* banner = w::Panel("Banner", card, Theme().victoryBannerColor, kTop, kTop,
                                       {0, -16}, {kCardWidth - 32, 104}, 14);
  // The controller gets the panel itself besides the label, so the banner can be changed apart
  // from its text.
  result->resultBanner = banner;
  result->resultLabel = w::Label("Outcome", banner->gameObject(), "VICTORY", w::kDisplay,
                                 Theme().panel, TextAnchor::MiddleCenter);
  // Stars either side of the outcome, only on a victory.
  GameObject* fx = w::Box("Victory Effects", banner->gameObject(), kCentre, kCentre, {0, 0},
                          {kCardWidth - 32, 104});
  // The outer stars, at 330 from the centre, sit 14 above the middle, and the inner ones, at 280,
  // sit 12 below it. This gives a mirrored slant on both sides of the text.
  for (float x : {-330.0f, -280.0f, 280.0f, 330.0f}) {
    engine::ui::Image* star =
        engine::ui::controls::CreateImage("Star", fx, sprites::Icon("star"), Theme().text);
    w::Place(star->gameObject(), kCentre, kCentre, {x, (x < -300 || x > 300) ? 14.0f : -12.0f},
             {40, 40});
  }
  // The stars share this one parent, so switching it off hides them all and leaves the outcome
  // label alone.
  result->victoryFxRoot = fx;
  GameObject* context = w::Box("Context", card, kTop, kTop, {0, -126}, {kCardWidth - 32, 32});
  result->contextLabel =
      w::Label("Label", context, "", w::kBody, Theme().mutedText, TextAnchor::MiddleCenter);
}

void BuildStatistics(MatchResultController* result, GameObject* card) {
  // Offsets down the card: the banner ends at 16 + 104 = 120, the match line runs from 126 to 158,
  // and this row from 168 to 252.
  GameObject* row = w::Box("Statistics", card, kTop, kTop, {0, -168}, {kCardWidth - 32, 84});
  // The primary figure gets the widest box: its line holds both teams' scores.
  result->tankLabel = StatBox("Hero", row, 0, 160);
  // Each x is the previous box's x plus its width and a gap of 8: 0 + 160 + 8 = 168, then 272, 376
  // and 640. The last box ends at 640 + 128 = 768, the row's full width, so widening one box means
  // taking the space from another.
  result->killsLabel = StatBox("Kills", row, 168, 96);
  result->deathsLabel = StatBox("Deaths", row, 272, 96);
  result->primaryResultLabel = StatBox("Primary", row, 376, 256);
  result->targetLabel = StatBox("Target", row, 640, 128);
}

void BuildRewards(MatchResultController* result, GameObject* card) {
  GameObject* row = w::Box("Rewards", card, kTop, kTop, {0, -268}, {kCardWidth - 32, 96});
  // Four cards and three gaps of 8 fill the row: 4 * 186 + 3 * 8 = 768. The cards start at 0, 194,
  // 388 and 582.
  const float width = 186;
  for (int i = 0; i < 4; ++i) {
    engine::ui::Image* panel = w::Panel("Reward " + std::to_string(i + 1), row, Theme().panelRaised,
                                        kTopLeft, kTopLeft, {i * (width + 8), 0}, {width, 96}, 12);
    GameObject* g = panel->gameObject();
    // The lists are appended to, so a card's index is its place from the left, and this helper
    // must run once per controller.
    result->rewardCards.emplace_back(g->AddComponent<engine::ui::CanvasGroup>());
    // A label stretches over its parent, so title and figure each need a box of their own to stay
    // apart: the title takes 8 to 36 from the card's top, the figure 38 to 88.
    GameObject* title = w::Box("Title", g, kTop, kTop, {0, -8}, {width - 16, 28});
    result->rewardTitles.emplace_back(
        w::Label("Label", title, "", w::kSmall, Theme().mutedText, TextAnchor::MiddleCenter));
    GameObject* value = w::Box("Value", g, kTop, kTop, {0, -38}, {width - 16, 50});
    engine::ui::Text* figure =
        w::Label("Label", value, "+0", w::kTitle, Theme().accent, TextAnchor::MiddleCenter);
    // The first three figures go into rewardLabels and the fourth into a field of its own.
    // rewardCards and rewardTitles therefore hold four entries but rewardLabels three, and index 3
    // is not valid there.
    if (i < 3) {
      result->rewardLabels.emplace_back(figure);
    } else {
      result->passXpRewardLabel = figure;
    }
  }
  GameObject* feedback = w::Box("Pass Tier", card, kTop, kTop, {0, -370}, {kCardWidth - 32, 30});
  result->passTierFeedbackLabel =
      w::Label("Label", feedback, "", w::kBody, Theme().accent, TextAnchor::MiddleCenter);
}

void BuildAccount(MatchResultController* result, GameObject* card) {
  GameObject* row = w::Box("Account", card, kTop, kTop, {0, -406}, {kCardWidth - 32, 44});
  engine::ui::Image* badge =
      w::Panel("Level", row, Theme().accent, {0, 0.5f}, {0, 0.5f}, {0, 0}, {44, 44}, 22);
  // The circle replaces the rounded panel's sprite; the badge keeps its 44 by 44 rectangle.
  badge->SetSprite(sprites::Circle(64));
  result->accountLevelLabel = w::Label("Label", badge->gameObject(), "1", w::kBody, Theme().panel,
                                       TextAnchor::MiddleCenter);
  // Text and bar start at 56, which is the badge's 44 plus a gap of 12. The text is centred 10
  // above the row's middle and the bar 12 below it, so they do not overlap.
  GameObject* xp = w::Box("Progress", row, {0, 0.5f}, {0, 0.5f}, {56, 10}, {300, 24});
  result->accountXpLabel =
      w::Label("Label", xp, "", w::kSmall, Theme().text, TextAnchor::MiddleLeft, false);
  engine::ui::Slider* bar = w::Bar("Bar", row, Theme().accent, {kCardWidth - 32 - 56, 10});
  // The bar was created with a size only; this gives it its place and repeats that size, so both
  // must change together.
  w::Place(bar->gameObject(), {0, 0.5f}, {0, 0.5f}, {56, -12}, {kCardWidth - 32 - 56, 10});
  result->accountXpBar = bar;
}

void BuildButtons(MatchResultController* result, GameObject* card) {
  engine::ui::Button* back =
      engine::ui::controls::CreateButton("Back To Lobby", card, "BACK TO LOBBY", {300, 60});
  w::Place(back->gameObject(), {0, 0}, {0, 0}, {16, 16}, {300, 60});
  // Only the way back gets the muted panel colour, which leaves Play Again as the more prominent
  // choice.
  if (auto* image = back->gameObject()->GetComponent<engine::ui::Image>())
    image->SetColor(Theme().panelRaised);
  engine::ui::Button* again =
      engine::ui::controls::CreateButton("Play Again", card, "PLAY AGAIN", {300, 60});
  w::Place(again->gameObject(), {1, 0}, {1, 0}, {-16, 16}, {300, 60});
  result->backToLobbyButton = back;
  result->playAgainButton = again;
  for (auto [button, english] :
       {std::pair{back, "BACK TO LOBBY"}, std::pair{again, "PLAY AGAIN"}}) {
    // The caption is looked up by the child name "Text". A button without such a child keeps the
    // English caption it was created with.
    if (engine::core::Transform* label = button->transform().Find("Text"))
      localization::Translated(label->gameObject()->GetComponent<engine::ui::Text>(), english);
  }
}

}  // namespace

// Returns the controller, which sits on the holder while the visible parts hang under the child
// view. Deactivating the view thus hides the screen and leaves the controller's object active.
// `loading` is stored as given, null included.
MatchResultController* BuildMatchResult(GameObject* canvas, MatchLoadingController* loading) {
  GameObject* holder = engine::ui::CreateUiObject("Match Result", canvas);
  engine::ui::RectOf(holder)->SetStretch();
  GameObject* view = engine::ui::CreateUiObject("Result View", holder);
  engine::ui::RectOf(view)->SetStretch();
  // The backdrop dims the match and takes every pointer: nothing under it can be hit.
  engine::ui::Image* backdrop = engine::ui::controls::CreateImage(
      "Backdrop", view, nullptr, Color(Theme().field.r, Theme().field.g, Theme().field.b, 0.8f));
  backdrop->rectTransform()->SetStretch();
  engine::ui::Image* card =
      w::Panel("Card", view, Theme().panel, kCentre, kCentre, {0, 0}, {kCardWidth, 560}, 18);

  // The scope opens before the controller is added and lasts until the return, so it spans every
  // field assignment made here and in the helpers. Keep new wiring inside it.
  engine::core::ConstructionScope scope;
  auto* result = holder->AddComponent<MatchResultController>();
  result->resultView = view;
  result->matchLoading = loading;
  BuildBanner(result, card->gameObject());
  BuildStatistics(result, card->gameObject());
  BuildRewards(result, card->gameObject());
  BuildAccount(result, card->gameObject());
  BuildButtons(result, card->gameObject());
  return result;
}

}  // namespace brasswold::match_ui
