/*
 * Builds the intro's object tree in code and returns its controller with the references filled in.
 * BuildMatchIntro makes a holder that carries the controller and, under it, a view with everything
 * that is drawn; BuildCard adds one switched-off participant card to that view for cloning.
 * Siblings are created from back to front, as a later one draws over an earlier one. Apart from
 * the "YOU" tag the texts start empty, and the grid gets no cell size here.
 */
#include "game/match_ui/match_intro_view.h"
#include "game/localization/ui_localization_root.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprites.h"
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

// The card template, hidden: the intro clones one per participant.
MatchIntroCardView* BuildCard(GameObject* parent) {
  const UiTheme& theme = UiTheme::Default();
  // 172 by 200 is the 0.86 ratio that CellSizeFor keeps, so the fractional anchors below give the
  // same proportions in a cell of another size.
  engine::ui::Image* frame = w::Panel("Card Template", parent, engine::ui::kWhite, kCentre, kCentre,
                                      {0, 0}, {172, 200}, 14);
  GameObject* card = frame->gameObject();
  auto* view = card->AddComponent<MatchIntroCardView>();
  view->frame = frame;
  view->blueFrame = w::Tinted(sprites::RoundedPanel(14), Color(0.23f, 0.43f, 0.84f, 1));
  view->opponentFrame = w::Tinted(sprites::RoundedPanel(14), Color(0.86f, 0.86f, 0.9f, 1));
  // The inner field, so the frame shows as a coloured border.
  engine::ui::Image* inner =
      w::Panel("Inner", card, theme.panel, kCentre, kCentre, {0, 0}, {0, 0}, 10);
  engine::ui::RectOf(inner->gameObject())->SetStretch();
  // Five units in from each edge: 162 by 190 on the template. Being stretched, the field keeps
  // this border width at other card sizes.
  engine::ui::RectOf(inner->gameObject())->SetOffsetMin({5, 5});
  engine::ui::RectOf(inner->gameObject())->SetOffsetMax({-5, -5});
  GameObject* portraitBox = w::Box("Portrait", card, kTop, kTop, {0, -14}, {0, 0});
  // On the template this area is 120.4 by 102. Size delta and position add to the anchored area,
  // so both are cleared next; the -14 given at creation would otherwise shift the box down.
  engine::ui::RectOf(portraitBox)->SetAnchors({0.15f, 0.42f}, {0.85f, 0.93f});
  engine::ui::RectOf(portraitBox)->SetSizeDelta({0, 0});
  engine::ui::RectOf(portraitBox)->SetAnchoredPosition({0, 0});
  // An emblem under the portrait, so a hero without portrait art still gets a picture.
  engine::ui::Image* emblem = engine::ui::controls::CreateImage(
      "Emblem", portraitBox, sprites::Circle(96), theme.panelRaised);
  // The box is wider than it is high, so without this the circle would be drawn as an ellipse.
  emblem->SetPreserveAspect(true);
  emblem->rectTransform()->SetStretch();
  emblem->SetRaycastTarget(false);
  engine::ui::Image* mark = engine::ui::controls::CreateImage(
      "Mark", emblem->gameObject(), sprites::Icon("shield"),
      Color(theme.mutedText.r, theme.mutedText.g, theme.mutedText.b, 0.5f));
  mark->SetPreserveAspect(true);
  mark->rectTransform()->SetStretch();
  mark->rectTransform()->SetOffsetMin({28, 28});
  mark->rectTransform()->SetOffsetMax({-28, -28});
  mark->SetRaycastTarget(false);
  engine::ui::Image* portrait =
      engine::ui::controls::CreateImage("Image", portraitBox, nullptr, engine::ui::kWhite);
  // Created after the emblem, so portrait art draws over it and its mark.
  portrait->rectTransform()->SetStretch();
  portrait->SetPreserveAspect(true);
  view->portrait = portrait;
  GameObject* name = w::Box("Player Name", card, kBottom, kBottom, {0, 0}, {0, 0});
  // This band spans 20% to 36% of the card's height and the hero's 6% to 20%: 32 and 28 units on
  // the template, meeting without overlap.
  engine::ui::RectOf(name)->SetAnchors({0.05f, 0.2f}, {0.95f, 0.36f});
  engine::ui::RectOf(name)->SetSizeDelta({0, 0});
  view->playerName = w::Label("Label", name, "", w::kBody, theme.text, TextAnchor::MiddleCenter);
  // A player's name is not a phrase to translate, unlike the hero's name below.
  localization::UiLocalizationRoot::Exempt(view->playerName.get());
  GameObject* hero = w::Box("Hero Name", card, kBottom, kBottom, {0, 0}, {0, 0});
  engine::ui::RectOf(hero)->SetAnchors({0.05f, 0.06f}, {0.95f, 0.2f});
  engine::ui::RectOf(hero)->SetSizeDelta({0, 0});
  view->heroName =
      w::Label("Label", hero, "", w::kSmall, theme.mutedText, TextAnchor::MiddleCenter);
  // The player's own card: a gold outline and the "YOU" tag.
  engine::ui::Image* outline = engine::ui::controls::CreateImage(
      "Outline", card, sprites::RoundedFrame(14, 4), theme.accent);
  outline->rectTransform()->SetStretch();
  // Slicing keeps the rounded corners undistorted when the card is resized.
  outline->SetType(engine::ui::Image::Type::Sliced);
  outline->SetRaycastTarget(false);
  view->localOutline = outline->gameObject();
  // The tag belongs to the outline, so that both show on the player's card alone.
  engine::ui::Image* tag =
      w::Panel("You", outline->gameObject(), theme.accent, kTop, kCentre, {0, 0}, {72, 26}, 13);
  view->localLabel =
      w::Label("Label", tag->gameObject(), "YOU", w::kSmall, theme.panel, TextAnchor::MiddleCenter);
  card->SetActive(false);
  return view;
}

}  // namespace

MatchIntroController* BuildMatchIntro(GameObject* canvas) {
  const UiTheme& theme = UiTheme::Default();
  GameObject* holder = engine::ui::CreateUiObject("Match Intro", canvas);
  engine::ui::RectOf(holder)->SetStretch();
  GameObject* view = engine::ui::CreateUiObject("Intro View", holder);
  engine::ui::RectOf(view)->SetStretch();
  // The group sits on the view, so its alpha fades the backdrop, texts and cards together.
  auto* presentation = view->AddComponent<engine::ui::CanvasGroup>();
  engine::ui::Image* backdrop = engine::ui::controls::CreateImage(
      "Backdrop", view, nullptr, Color(theme.field.r, theme.field.g, theme.field.b, 0.86f));
  backdrop->rectTransform()->SetStretch();

  // The scope lasts until the return, so it spans the controller's creation and every reference
  // assigned to it.
  engine::core::ConstructionScope scope;
  auto* intro = holder->AddComponent<MatchIntroController>();
  intro->view = view;
  intro->presentation = presentation;
  intro->modeLabel = w::Label("Label", w::Box("Mode", view, kTop, kTop, {0, -36}, {1100, 72}), "",
                              w::kDisplay, theme.text, TextAnchor::MiddleCenter);
  // The title starts 36 below the top and is 72 high, so the subtitle begins at 108, right under
  // it.
  intro->subtitleLabel =
      w::Label("Label", w::Box("Subtitle", view, kTop, kTop, {0, -108}, {1100, 36}), "", w::kLarge,
               theme.mutedText, TextAnchor::MiddleCenter);
  // Six cards make 3 columns and 2 rows: with the spacing of 16 a cell can be (430 - 16) / 2 = 207
  // high, hence about 178 wide.
  GameObject* grid = w::Box("Participants", view, kCentre, kCentre, {0, -16}, {1120, 430});
  intro->gridRect = engine::ui::RectOf(grid);
  auto* layout = grid->AddComponent<engine::ui::GridLayoutGroup>();
  layout->SetSpacing({16, 16});
  layout->SetChildAlignment(TextAnchor::MiddleCenter);
  intro->grid = layout;
  // The template's parent is the view, not the grid, so it is not one of the grid's children.
  intro->cardTemplate = BuildCard(view);
  intro->countdownLabel =
      w::Label("Label", w::Box("Countdown", view, kBottom, kBottom, {0, 36}, {900, 60}), "",
               w::kHeadline, theme.accent, TextAnchor::MiddleCenter);
  return intro;
}

}  // namespace brasswold::match_ui
