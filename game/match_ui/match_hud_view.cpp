/*
 * Builds the match HUD in code under the canvas object it is given and hands the changing pieces
 * to one MatchHudController. The builders run in turn, each adding its own branch of objects with
 * placeholder texts and fills, then storing labels, fills and roots in the controller.
 * Annihilation, Reactor Rush and Solo FFA are all built onto the same strip at the top, under
 * separate roots, so one can be shown without the others. Offsets count from the anchor and pivot
 * passed along, so a negative y moves down from the top edge.
 */
#include "game/match_ui/match_hud_view.h"
#include "game/localization/ui_localization_root.h"

#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprites.h"
#include "game/common/combatant_relation.h"
#include "game/match_ui/local_kill_feedback.h"
#include "game/match_ui/match_widgets.h"
#include "game/match_ui/overhead_plates_view.h"

namespace brasswold::match_ui {

namespace {

using engine::Vector2;
using engine::core::GameObject;
using engine::ui::Color;
using engine::ui::Image;
using engine::ui::TextAnchor;
using engine::ui::UiTheme;
namespace sprites = engine::ui::sprites;
namespace w = widgets;
// The anchor points and the theme.
using namespace widgets;

// Sets both the number of row records and the height of the board: 40 * 5 + 16 = 216, where 40 is
// a 36 high row with its spacing of 4 and 16 is the padding above and below.
constexpr int kLeaderboardRows = 5;

// Replaces the alpha instead of multiplying it, so a colour that was already translucent ends up
// at exactly the given value.
Color Translucent(Color c, float alpha) {
  return Color(c.r, c.g, c.b, alpha);
}

// A deeper shade of a colour, for fills that carry light type.
Color Deeper(Color c) {
  // Alpha is left alone: (1, 0.5, 0, 1) becomes (0.6, 0.3, 0, 1).
  return Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a);
}

// The clock in its own panel at the top centre.
void BuildClock(MatchHudController* hud, GameObject* root) {
  // Hangs on the top strip and not on a mode root, so the modes share one clock. It reaches 78 to
  // either side of the centre, and the score and reactor blocks are placed to clear that.
  Image* panel = w::Panel("Clock", root, Theme().panel, kTop, kTop, {0, -12}, {156, 60});
  hud->timerLabel = w::Label("Time", panel->gameObject(), "03:00", w::kHeadline, Theme().text,
                             TextAnchor::MiddleCenter);
}

// One side's score beside the clock: a team-coloured figure on a panel.
engine::ui::Text* ScoreBlock(const std::string& name, GameObject* parent, float x, Color color) {
  // With a centred pivot, x = 170 and a width of 150 put the block between 95 and 245, which
  // leaves 17 beside the clock. Widening the clock or the block eats into that gap.
  Image* panel = w::Panel(name, parent, Theme().panel, kTop, kTop, {x, -12}, {150, 60});
  return w::Label("Score", panel->gameObject(), "0 / 10", w::kTitle, color,
                  TextAnchor::MiddleCenter);
}

void BuildAnnihilation(MatchHudController* hud, GameObject* root) {
  GameObject* mode = w::Box("Annihilation", root, {0.5f, 1}, kTop, {0, 0}, {700, 140});
  hud->annihilationRoot = mode;
  hud->annihilationBlueLabel = ScoreBlock("Blue", mode, -170, common::kAllyNameColor);
  hud->annihilationRedLabel = ScoreBlock("Red", mode, 170, common::kEnemyNameColor);
  // The clock and scores end 72 below the top edge (12 + 60), so starting at 78 leaves a gap of 6.
  // The objective lines of the other two modes start at the same height.
  GameObject* target = w::Panel("Target", mode, Translucent(Theme().panel, 0.75f), kTop, kTop,
                                {0, -78}, {240, 30}, 10)
                           ->gameObject();
  hud->annihilationTargetLabel = w::Label("Label", target, "TARGET 10", w::kSmall,
                                          Theme().mutedText, TextAnchor::MiddleCenter);
}

// A team's holding in Reactor Rush: the count and a bar of cells with its ticks.
struct ReactorSide {
  engine::ui::Text* count;
  Image* fill;
  engine::ui::RectTransform* ticks;
};

// Lays out one side, mirrored by rightToLeft. In both cases the count sits at the outer end and
// the bar at the end near the clock, and the fill grows from the count toward the clock. Across
// the panel that takes 12 + 56 + 164 + 12 = 244 of its 250, so count and bar stand 6 apart.
ReactorSide ReactorBlock(const std::string& name, GameObject* parent, float x, Color color,
                         bool rightToLeft) {
  // The pivot is the edge nearest the clock, so x is the distance of that edge from the centre:
  // -90 makes the blue panel span -340 to -90, and 90 makes the red one span 90 to 340.
  const Vector2 pivot = rightToLeft ? kTopLeft : kTopRight;
  Image* panel = w::Panel(name, parent, Theme().panel, kTop, pivot, {x, -12}, {250, 60});
  GameObject* countBox =
      w::Box("Count", panel->gameObject(), rightToLeft ? kTopRight : kTopLeft,
             rightToLeft ? kTopRight : kTopLeft, {rightToLeft ? -12.0f : 12.0f, -4}, {56, 52});
  ReactorSide side{};
  side.count = w::Label("Label", countBox, "0", w::kTitle, color, TextAnchor::MiddleCenter);
  GameObject* bar =
      w::Box("Cells", panel->gameObject(), rightToLeft ? kTopLeft : kTopRight,
             rightToLeft ? kTopLeft : kTopRight, {rightToLeft ? 12.0f : -12.0f, -22}, {164, 16});
  w::Panel("Track", bar, Theme().track, kCentre, kCentre, {0, 0}, {164, 16}, 6);
  // A plain rectangle: a filled image is not sliced, so a rounded sprite would stretch into a
  // lens along the bar.
  side.fill = w::Fill("Fill", bar, nullptr, color, Image::FillMethod::Horizontal,
                      rightToLeft ? Image::Origin::Right : Image::Origin::Left);
  side.fill->SetFillAmount(0);
  GameObject* ticks = w::Box("Ticks", bar, kCentre, kCentre, {0, 0}, {164, 16});
  // Ties the tick container to the bar's own rectangle in place of the fixed size that Box gave
  // it. It is built after the fill, so the ticks lie over the coloured part.
  engine::ui::RectOf(ticks)->SetStretch();
  // The tick template: a thin line at a cell boundary.
  w::Panel("Cell division 1", ticks, Translucent(Theme().mutedText, 0.8f), kCentre, kCentre, {0, 0},
           {3, 16}, 1);
  side.ticks = engine::ui::RectOf(ticks);
  return side;
}

// Unpacks the two ReactorSide records into the controller's blue and red fields, then adds the
// objective line and the control countdown below them. The last argument of ReactorBlock is what
// mirrors the red side.
void BuildReactorRush(MatchHudController* hud, GameObject* root) {
  GameObject* mode = w::Box("Reactor Rush", root, kTop, kTop, {0, 0}, {760, 180});
  hud->reactorRushRoot = mode;
  ReactorSide blue = ReactorBlock("Blue", mode, -90, common::kAllyNameColor, false);
  ReactorSide red = ReactorBlock("Red", mode, 90, common::kEnemyNameColor, true);
  hud->reactorBlueLabel = blue.count;
  hud->reactorBlueProgressFill = blue.fill;
  hud->reactorBlueTicks = blue.ticks;
  hud->reactorRedLabel = red.count;
  hud->reactorRedProgressFill = red.fill;
  hud->reactorRedTicks = red.ticks;
  // On a backing like the free-for-all objective, so plates passing under stay apart.
  GameObject* lines = w::Panel("Objective", mode, Translucent(Theme().panel, 0.75f), kTop, kTop,
                               {0, -78}, {540, 30}, 10)
                          ->gameObject();
  // The two boxes share one line: 14 + 310 + 190 + 14 = 528 of its 540, leaving 12 between them.
  // Longer texts need a wider panel or a new split.
  GameObject* carried = w::Box("Carried", lines, {0, 0.5f}, {0, 0.5f}, {14, 0}, {310, 26});
  hud->reactorCarriedLabel = w::Label("Label", carried, "PLAYER CARRIED  0", w::kSmall,
                                      Theme().text, TextAnchor::MiddleLeft);
  GameObject* target = w::Box("Target", lines, {1, 0.5f}, {1, 0.5f}, {-14, 0}, {190, 26});
  hud->reactorTargetLabel =
      w::Label("Label", target, "TARGET 10", w::kSmall, Theme().mutedText, TextAnchor::MiddleRight);

  // Both team sprites are made once and kept on the controller, so the countdown can change sides
  // by swapping a sprite. The colour lives in the sprite, which is why the panel itself is created
  // white.
  hud->reactorBlueCountdownSprite =
      w::Tinted(sprites::RoundedPanel(12), Translucent(common::kAllyNameColor, 0.92f));
  hud->reactorRedCountdownSprite =
      w::Tinted(sprites::RoundedPanel(12), Translucent(common::kEnemyNameColor, 0.92f));
  Image* countdown =
      w::Panel("Control Countdown", mode, engine::ui::kWhite, kTop, kTop, {0, -110}, {360, 48});
  // Starts on blue to agree with the placeholder text "BLUE CONTROL  15s"; sprite and label have
  // to change sides together.
  countdown->SetSprite(hud->reactorBlueCountdownSprite);
  hud->reactorCountdownRoot = countdown->gameObject();
  hud->reactorCountdownBackground = countdown;
  hud->reactorCountdownLabel = w::Label("Label", countdown->gameObject(), "BLUE CONTROL  15s",
                                        w::kLarge, Theme().panel, TextAnchor::MiddleCenter);
}

// Hangs on the safe area instead of the Solo FFA mode root, so showing or hiding that root does
// not reach the board: soloFfaLeaderboardRoot has to be switched as well.
void BuildLeaderboard(MatchHudController* hud, GameObject* root) {
  // The root only places the board (the HUD resizes and scales it for touch); the backing
  // under it fits the rows that show, so a short or compact board has no empty tail.
  GameObject* board = w::Box("Leaderboard", root, kTopRight, kTopRight, {-24, -24},
                             {340, 40.0f * kLeaderboardRows + 16});
  hud->soloFfaLeaderboardRoot = board;
  Image* backing = w::Panel("Backing", board, Theme().panel, kTop, kTop, {0, 0}, {0, 0});
  // Anchored to both top corners with a width of 0, the backing takes the board's width, and its
  // top pivot makes it grow downward as rows are added.
  engine::ui::RectOf(backing->gameObject())->SetAnchors({0, 1}, {1, 1});
  auto* rows = backing->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
  rows->SetPadding(engine::ui::RectOffset(8, 8, 8, 8));
  rows->SetSpacing(4);
  // Rows keep their own height of 36 and the group only stacks them; the fitter then sizes the
  // backing to the result. Three visible rows give 8 + 3 * 36 + 2 * 4 + 8 = 132, and five give
  // 212.
  rows->SetChildControlHeight(false);
  rows->SetChildForceExpandHeight(false);
  backing->gameObject()->AddComponent<engine::ui::ContentSizeFitter>()->SetVerticalFit(
      engine::ui::ContentSizeFitter::FitMode::PreferredSize);
  // One pair of sprites serves all rows. MatchHudLeaderboardRow::Refresh picks between them,
  // depending on whether the row shows the player.
  const auto standard = w::Tinted(sprites::RoundedPanel(8), Theme().panelRaised);
  const auto own = w::Tinted(sprites::RoundedPanel(8), Translucent(common::kLocalNameColor, 0.35f));
  for (int i = 0; i < kLeaderboardRows; ++i) {
    MatchHudLeaderboardRow row;
    Image* background = w::Panel("Row " + std::to_string(i + 1), backing->gameObject(),
                                 engine::ui::kWhite, kTop, kTop, {0, 0}, {324, 36}, 8);
    background->SetSprite(standard);
    GameObject* g = background->gameObject();
    row.root = g;
    row.background = background;
    row.standardSprite = standard;
    row.playerSprite = own;
    // The columns inside the 324 wide row are rank from 8 to 44, name from 50 to 260 and kills
    // from 264 to 314. A wider name box would run into the kills.
    row.rankLabel =
        w::Label("Rank", w::Box("Rank", g, {0, 0.5f}, {0, 0.5f}, {8, 0}, {36, 32}),
                 std::to_string(i + 1), w::kBody, Theme().accent, TextAnchor::MiddleCenter);
    row.nameLabel = w::Label("Name", w::Box("Name", g, {0, 0.5f}, {0, 0.5f}, {50, 0}, {210, 32}),
                             "", w::kBody, Theme().text, TextAnchor::MiddleLeft);
    localization::UiLocalizationRoot::Exempt(row.nameLabel);  // a player's or bot's name
    row.killsLabel = w::Label("Kills", w::Box("Kills", g, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {50, 32}),
                              "0", w::kBody, Theme().text, TextAnchor::MiddleRight);
    // Rows are stored in the order they are created under the layout group, so index 0 is the one
    // labelled rank 1.
    hud->leaderboardRows.push_back(std::move(row));
  }
}

void BuildFreeForAll(MatchHudController* hud, GameObject* root) {
  GameObject* mode = w::Box("Solo FFA", root, kTop, kTop, {0, 0}, {600, 120});
  hud->soloFfaRoot = mode;
  Image* line = w::Panel("Objective", mode, Translucent(Theme().panel, 0.75f), kTop, kTop, {0, -78},
                         {420, 32}, 10);
  hud->ffaTargetLabel = w::Label("Label", line->gameObject(), "FIRST TO 10 KILLS", w::kSmall,
                                 Theme().text, TextAnchor::MiddleCenter);
}

// A labelled bar of the player's panel, its text over the bar.
engine::ui::Slider* VitalBar(const std::string& name, GameObject* parent, float y, Color fill,
                             engine::ui::Text*& label) {
  // The label is created after the bar's own parts, which puts the text over the fill. It goes
  // back to the caller through the reference parameter, since the return value is the slider.
  engine::ui::Slider* bar = w::Bar(name, parent, fill, {328, 30});
  w::Place(bar->gameObject(), kBottomLeft, kBottomLeft, {16, y}, {328, 30});
  label = w::Label("Label", bar->gameObject(), "", w::kSmall, Theme().text, TextAnchor::MiddleLeft);
  engine::ui::RectOf(label->gameObject())->SetOffsetMin({10, 0});
  return bar;
}

void BuildPlayerPanel(MatchHudController* hud, GameObject* root) {
  Image* panel =
      w::Panel("Player", root, Theme().panel, kBottomLeft, kBottomLeft, {16, 16}, {360, 132});
  GameObject* p = panel->gameObject();
  GameObject* stats = w::Box("Stats", p, kTopLeft, kTopLeft, {16, -8}, {328, 28});
  hud->killsLabel =
      w::Label("Kills", w::Box("Kills", stats, {0, 0.5f}, {0, 0.5f}, {0, 0}, {160, 28}), "K 0",
               w::kBody, Theme().accent, TextAnchor::MiddleLeft);
  hud->deathsLabel =
      w::Label("Deaths", w::Box("Deaths", stats, {1, 0.5f}, {1, 0.5f}, {0, 0}, {160, 28}), "D 0",
               w::kBody, Theme().mutedText, TextAnchor::MiddleRight);
  engine::ui::Text* healthLabel = nullptr;
  hud->healthSlider = VitalBar("Health", p, 54, Deeper(common::kLocalNameColor), healthLabel);
  hud->healthLabel = healthLabel;
  engine::ui::Text* ammoLabel = nullptr;
  engine::ui::Slider* ammo = VitalBar("Ammo", p, 16, Theme().button, ammoLabel);
  hud->ammoSlider = ammo;
  hud->ammoLabel = ammoLabel;
  // The attack cooldown darkens the magazine bar from the left while it runs.
  Image* overlay =
      w::Fill("Attack Cooldown", ammo->gameObject(), nullptr, Translucent(Theme().track, 0.55f),
              Image::FillMethod::Horizontal, Image::Origin::Left);
  // The overlay was added after the label and would darken the text too; moving the label to the
  // end draws it on top again. The lookup goes by name, so it must match the "Label" that VitalBar
  // creates.
  ammo->gameObject()->transform().Find("Label")->SetAsLastSibling();
  hud->attackCooldownOverlay = overlay;
}

// An ability block: name and state under a square with a radial overlay and a ready pulse.
struct AbilityBlock {
  engine::ui::Text* name;
  engine::ui::Text* state;
  Image* overlay;
  MatchHudReadyPulse* pulse;
};

// Child order decides what covers what: the icon comes first, then the radial overlay that dims
// it, then the ready pulse over both. The blocks are 132 wide and pinned by their right edge, so x
// = -164 and x = -16 leave 16 between the two.
AbilityBlock BuildAbility(const std::string& name, GameObject* root, float x, const char* icon,
                          Color color) {
  GameObject* block = w::Box(name, root, kBottomRight, kBottomRight, {x, 16}, {132, 170});
  Image* square =
      w::Panel("Button", block, Theme().panelRaised, kTop, kTop, {0, 0}, {112, 112}, 56);
  square->SetSprite(sprites::Circle(128));
  engine::ui::Image* glyph =
      engine::ui::controls::CreateImage("Icon", square->gameObject(), sprites::Icon(icon), color);
  w::Place(glyph->gameObject(), kCentre, kCentre, {0, 0}, {56, 56});
  AbilityBlock b{};
  b.overlay =
      w::Fill("Overlay", square->gameObject(), sprites::Circle(128),
              Translucent(Theme().track, 0.7f), Image::FillMethod::Radial360, Image::Origin::Top);
  b.overlay->SetFillAmount(0);
  // The highlight over the button while the ability is ready.
  GameObject* pulseObject =
      w::Box("Ready Pulse", square->gameObject(), kCentre, kCentre, {0, 0}, {124, 124});
  // Starts invisible. The group is not assigned to the pulse, which finds it on this same object
  // in its Awake.
  pulseObject->AddComponent<engine::ui::CanvasGroup>()->SetAlpha(0);
  engine::ui::Image* ring =
      engine::ui::controls::CreateImage("Border", pulseObject, sprites::Ring(128, 8), color);
  ring->rectTransform()->SetStretch();
  auto* pulse = pulseObject->AddComponent<MatchHudReadyPulse>();
  // Icon and border must be in place before the pulse's Awake runs, because it records their scale
  // and colour there as the look to return to.
  pulse->icon = glyph->gameObject();
  pulse->border = ring;
  b.pulse = pulse;
  b.name = w::Label("Name", w::Box("Name", block, kBottomLeft, kBottomLeft, {0, 26}, {132, 26}), "",
                    w::kSmall, Theme().text, TextAnchor::MiddleCenter);
  b.state = w::Label("State", w::Box("State", block, kBottomLeft, kBottomLeft, {0, 0}, {132, 26}),
                     "", w::kSmall, Theme().accent, TextAnchor::MiddleCenter);
  return b;
}

void BuildAbilities(MatchHudController* hud, GameObject* root) {
  AbilityBlock tactical = BuildAbility("Tactical", root, -164, "bolt", Theme().fill);
  hud->tacticalNameLabel = tactical.name;
  hud->tacticalStateLabel = tactical.state;
  hud->tacticalCooldownOverlay = tactical.overlay;
  hud->tacticalReadyPulse = tactical.pulse;
  AbilityBlock ultimate = BuildAbility("Ultimate", root, -16, "star", Theme().accent);
  hud->ultimateNameLabel = ultimate.name;
  hud->ultimateStateLabel = ultimate.state;
  // The mask covers the part of the meter not yet charged.
  hud->ultimateChargeFill = ultimate.overlay;
  // Overrides the empty overlay from BuildAbility, since an uncharged ultimate is fully masked. A
  // fill of 0.25 would mean three quarters charged.
  ultimate.overlay->SetFillAmount(1);
  hud->ultimateReadyPulse = ultimate.pulse;
}

// "ELIMINATION!" over the middle of the screen, hidden until a kill.
void BuildKillFeedback(MatchHudController* hud, GameObject* root) {
  GameObject* pop = w::Box("Kill Feedback", root, kCentre, kCentre, {0, 150}, {640, 72});
  auto* group = pop->AddComponent<engine::ui::CanvasGroup>();
  // The pop lies over the middle of the screen, so it must not catch touches meant for what is
  // beneath it.
  group->SetBlocksRaycasts(false);
  // The feedback component goes on the controller's object, not on the pop it controls, and
  // reaches the pop through its group and label.
  auto* feedback = hud->gameObject()->AddComponent<LocalKillFeedback>();
  feedback->hud = hud;
  feedback->group = group;
  feedback->label = w::Label("Label", pop, "ELIMINATION!", w::kHeadline, Theme().accent,
                             TextAnchor::MiddleCenter);
}

}  // namespace

MatchHudController* BuildMatchHud(GameObject* canvas) {
  GameObject* safeArea = engine::ui::CreateUiObject("Safe Area", canvas);
  engine::ui::RectOf(safeArea)->SetStretch();
  GameObject* top = w::Box("Top", safeArea, kTop, kTop, {0, 0}, {1280, 200});
  // Stretches the strip between the two top corners. With these anchors a width of 0 means the
  // full width of the safe area, so the 1280 above is only a starting value and 200 stays the
  // height.
  engine::ui::RectOf(top)->SetAnchors({0, 1}, {1, 1});
  engine::ui::RectOf(top)->SetSizeDelta({0, 200});

  // The controller waits for its references before it first refreshes.
  engine::core::ConstructionScope scope;
  // Sits on the canvas, outside the safe area, so hiding that rectangle does not deactivate the
  // controller. It has to exist before the builders run, as they all write into it.
  auto* hud = canvas->AddComponent<MatchHudController>();
  BuildAnnihilation(hud, top);
  BuildReactorRush(hud, top);
  BuildFreeForAll(hud, top);
  BuildClock(hud, top);
  BuildLeaderboard(hud, safeArea);
  BuildPlayerPanel(hud, safeArea);
  BuildAbilities(hud, safeArea);
  BuildKillFeedback(hud, safeArea);
  // The plates need the Canvas component of the object passed in, which this builder looks up but
  // does not add.
  hud->combatantOverheads =
      BuildOverheadPlates(canvas->GetComponent<engine::ui::Canvas>(), safeArea);
  return hud;
}

}  // namespace brasswold::match_ui
