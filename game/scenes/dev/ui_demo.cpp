/*
 * Lays out one interactive page that exercises buttons, sliders, text input, scrolling, fading,
 * dragging and translated text. Build makes the canvas and its DemoDriver first; the left and
 * right column builders then hand the driver the widgets it animates each frame. Computed captions
 * are lambdas given to Localize, and a control's callback calls Redraw after changing the value
 * such a lambda reads. Values that belong to no widget live in shared pointers captured by both
 * the callback and the caption, since they must outlast the builder function.
 */
#include "game/scenes/dev/ui_demo.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/text/case_mapping.h"
#include "engine/text/format.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/sprites.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/localization/game_localization.h"
#include "game/localization/localized_label.h"
#include "game/scenes/dev/quit_on_escape.h"

namespace brasswold::scenes::dev {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;
namespace sprites = engine::ui::sprites;
using brasswold::localization::GameLanguage;
using brasswold::localization::GameLocalization;
using engine::text::Format;
using localization::Localize;
using localization::LocalizedLabel;
using localization::Translated;

// The format must hold exactly one conversion for a double. Results longer than 95 characters are
// cut off, not written past the buffer.
std::string Printf(const char* fmt, double v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// The caption sits on a child of the button, so the search goes down from the button itself.
ui::Text* LabelOf(ui::Button* button) {
  return button->GetComponentInChildren<ui::Text>();
}

// A square pad that shows where a finger or the mouse drags it from the press point. It
// switches the drag threshold off and widens its hit area with negative padding.
class DragPad : public engine::core::Component,
                public ui::IPointerDownHandler,
                public ui::IPointerUpHandler,
                public ui::IInitializePotentialDragHandler,
                public ui::IDragHandler {
 public:
  // Both pointers are used without a null check, so they must be set before the first press;
  // BuildRightColumn does so right after adding the pad.
  ui::RectTransform* knob = nullptr;
  ui::Text* readout = nullptr;

  // Even the smallest movement then counts as a drag, so the knob follows from the first unit on.
  void OnInitializePotentialDrag(ui::PointerEventData& e) override { e.useDragThreshold = false; }
  void OnPointerDown(ui::PointerEventData& e) override {
    // The first pointer owns the pad until it is lifted. A second finger is ignored meanwhile, as
    // are the other mouse buttons.
    if (pointer_ || e.button != ui::PointerButton::Left) return;
    pointer_ = true;
    id_ = e.pointerId;
    auto* rt = GetComponent<ui::RectTransform>();
    // The press point, in the pad's own coordinates, becomes the zero of the drag. The knob
    // therefore starts in the middle wherever the pad was touched.
    ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position,
                                                                 e.pressEventCamera(), origin_);
    Show(Vector2(0, 0), e);
  }
  void OnDrag(ui::PointerEventData& e) override {
    // Drags of a pointer that does not own the pad must not move the knob.
    if (!pointer_ || e.pointerId != id_) return;
    Vector2 local;
    // If the position cannot be mapped onto the pad's plane, the knob keeps its last place.
    if (!ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            GetComponent<ui::RectTransform>(), e.position, e.pressEventCamera(), local))
      return;
    Vector2 offset = local - origin_;
    float len = glm::length(offset);
    // Limits the reach to 60 units while keeping the direction: an offset of (90, 120) is 150
    // long, is scaled by 0.4 and becomes (36, 48). The test also rules out a division by zero.
    if (len > 60) offset *= 60 / len;
    Show(offset, e);
  }
  void OnPointerUp(ui::PointerEventData& e) override {
    if (!pointer_ || e.pointerId != id_) return;
    // Frees the pad for the next pointer; id_ and origin_ keep old values, which do not count
    // while this flag is down.
    pointer_ = false;
    knob->SetAnchoredPosition(Vector2(0, 0));
    readout->SetText("Drag pad: released");
  }

 private:
  // Moves the knob and writes the same offset, rounded to whole units, so the two cannot disagree.
  // An offset of (36, 48) by touch pointer 1 reads "Drag pad: 36, 48 (touch 1)".
  void Show(Vector2 offset, const ui::PointerEventData& e) {
    knob->SetAnchoredPosition(offset);
    const char* device = e.device == ui::PointerDevice::Mouse ? "mouse" : "touch";
    readout->SetText(Printf("Drag pad: %.0f", offset.x) + Printf(", %.0f", offset.y) + " (" +
                     device + " " + std::to_string(e.pointerId) + ")");
  }
  bool pointer_ = false;
  int id_ = 0;
  Vector2 origin_{0, 0};
};

// Animates the meters and keeps the read-outs current.
class DemoDriver : public engine::core::Component {
 public:
  // Each pointer may stay null, and Update then skips that widget. The column builders fill them
  // in.
  ui::Image* radial = nullptr;
  ui::Image* bar = nullptr;
  ui::Text* clock = nullptr;
  ui::CanvasGroup* fadeGroup = nullptr;
  // The fade button writes this goal and Update moves the group's alpha toward it.
  float fadeTarget = 1;

  void Update() override {
    // Unscaled time keeps the meters moving even when game time is slowed or stopped.
    float t = float(engine::core::Time::unscaledTime());
    // The sine is shifted into the range 0 to 1, so the ring fills and empties smoothly about
    // every 7.9 seconds.
    if (radial) radial->SetFillAmount(0.5f + 0.5f * std::sin(t * 0.8f));
    // Rises evenly from empty to full in four seconds, then drops back to empty.
    if (bar) bar->SetFillAmount(std::fmod(t * 0.25f, 1.0f));
    if (clock) {
      // The reload read-out of the match interface, counting a three-round magazine.
      const double reload = std::fmod(t, 1.5);
      // At t = 4 the remainder of 4 / 1.5 is 1.0 and the whole part is 2, which shows "1.0s  2/3"
      // in the translated pattern. The count runs through 0, 1 and 2, then starts over.
      clock->SetText(engine::text::Format(GameLocalization::T("RELOAD {0:0.0}s  {1}/{2}"), reload,
                                          static_cast<int>(std::fmod(t / 1.5, 3)), 3));
    }
    if (fadeGroup) {
      float a = fadeGroup->alpha();
      // Alpha changes by at most 3 per second, so going from 1 to 0.15 takes about 0.28 seconds.
      // Clamping the difference to the step lets the last frame land exactly on the target.
      float step = engine::core::Time::unscaledDeltaTime() * 3;
      a += std::clamp(fadeTarget - a, -step, step);
      fadeGroup->SetAlpha(a);
    }
  }
};

ui::RectTransform* Rt(engine::core::Component* c) {
  return c->GetComponent<ui::RectTransform>();
}

// A section's title: an English text of the built-in tables, shown translated.
ui::Text* SectionTitle(GameObject* parent, const std::string& english, Vector2 at) {
  // The English string is both the first text and the key of the translation, so it must match its
  // table entry exactly, line breaks included.
  ui::Text* t = controls::CreateText("Title", parent, english, 20, ui::UiTheme::Default().accent);
  t->SetFontStyle(ui::FontStyle::Bold);
  controls::PlaceTopLeft(t->rectTransform(), at, {400, 28});
  return Translated(t, english);
}

// Places are measured from the panel's top left corner, with y growing downward. This column gives
// the driver its ring, bar and clock.
void BuildLeftColumn(GameObject* root, DemoDriver* driver) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("Controls", root, theme.panel);
  controls::PlaceTopLeft(panel->rectTransform(), {24, 80}, {400, 560});
  GameObject* p = panel->gameObject();
  SectionTitle(p, "CONTROLS", {20, 16});

  ui::Text* clicks = controls::CreateText("Clicks", p, "", 18, theme.mutedText);
  controls::PlaceTopLeft(clicks->rectTransform(), {20, 108}, {360, 24});
  ui::Button* play = controls::CreateButton("Button_Play", p, "BATTLE", {170, 56});
  controls::PlaceTopLeft(Rt(play), {20, 50}, {170, 56});
  Translated(LabelOf(play), "BATTLE");
  ui::Button* locked = controls::CreateButton("Button_Locked", p, "LOCKED", {170, 56});
  controls::PlaceTopLeft(Rt(locked), {210, 50}, {170, 56});
  Translated(LabelOf(locked), "LOCKED");
  locked->SetInteractable(false);
  // The counter is on the heap because the click callback and the caption both use it after this
  // function has returned.
  auto count = std::make_shared<int>(0);
  LocalizedLabel* clickCount = Localize(clicks, [count] {
    return Format(GameLocalization::T("POWERUPS {0}"), *count) + "  ×  " +
           GameLocalization::T("BATTLE");
  });
  // The caption reads the counter only when it is drawn, so the redraw has to follow the
  // increment.
  play->onClick().Add([clickCount, count] {
    ++*count;
    clickCount->Redraw();
  });

  SectionTitle(p, "MASTER\nVOLUME", {20, 140});
  ui::Slider* volume = controls::CreateSlider("Slider_Volume", p, {360, 28});
  controls::PlaceTopLeft(Rt(volume), {20, 200}, {360, 28});
  ui::Text* volumeLabel = controls::CreateText("VolumeLabel", p, "", 18, theme.text);
  controls::PlaceTopLeft(volumeLabel->rectTransform(), {20, 172}, {360, 24});
  // The caption asks the slider for its value instead of remembering the callback's argument, so a
  // redraw for another reason, such as a new language, shows the same figure.
  LocalizedLabel* volumeText = Localize(volumeLabel, [volume] {
    return Format("{0}  {1:P0}", GameLocalization::T("MUSIC"), volume->value());
  });
  volume->onValueChanged().Add([volumeText](float) { volumeText->Redraw(); });
  // Set after the listener is attached, so that this first change reaches the caption too.
  volume->SetValue(0.8f);

  ui::Slider* power = controls::CreateSlider("Slider_Power", p, {360, 28});
  controls::PlaceTopLeft(Rt(power), {20, 262}, {360, 28});
  // The limits come before the starting value of 5 below, which has to lie within them.
  power->SetMinValue(1);
  power->SetMaxValue(11);
  power->SetWholeNumbers(true);
  ui::Text* powerLabel = controls::CreateText("PowerLabel", p, "", 18, theme.text);
  controls::PlaceTopLeft(powerLabel->rectTransform(), {20, 234}, {360, 24});
  LocalizedLabel* powerText = Localize(powerLabel, [power] {
    return Format("{0}  {1} / 11", GameLocalization::T("POWER LEVEL"), power->value());
  });
  power->onValueChanged().Add([powerText](float) { powerText->Redraw(); });
  power->SetValue(5);

  SectionTitle(p, "PLAYER NAME", {20, 302});
  ui::InputField* name = controls::CreateInputField("NameInput", p, "Your name");
  controls::PlaceTopLeft(Rt(name), {20, 334}, {360, 52});
  // Agrees with the 1 to 16 characters named in the hint under the field.
  name->SetCharacterLimit(16);
  // The placeholder is not typed as a text, so it is translated only when it turns out to be one.
  if (auto* placeholder = dynamic_cast<ui::Text*>(name->placeholder())) {
    Translated(placeholder, "Your name");
  }
  ui::Text* echo = controls::CreateText("NameEcho", p, "", 14, theme.mutedText);
  controls::PlaceTopLeft(echo->rectTransform(), {20, 388}, {360, 36});
  // The player's text is shown as typed (rich text stays off for it), after the hint.
  auto typed = std::make_shared<std::string>();
  // An empty name shows the naming rules, any other the name followed by the note on saving. Since
  // only onEndEdit feeds it, the echo changes when editing ends, not with each key.
  LocalizedLabel* echoText = Localize(echo, [typed] {
    const std::string hint =
        GameLocalization::T("1-16 letters, numbers, spaces, - or _\nSaved on this device only");
    return typed->empty() ? hint
                          : *typed + "  ·  " + GameLocalization::T("Saved on this device only");
  });
  name->onEndEdit().Add([typed, echoText](const std::string& s) {
    *typed = s;
    echoText->Redraw();
  });

  SectionTitle(p, "ULTIMATE", {20, 426});
  // The faint ring shows the full track. The bright one is its child with the same sprite,
  // stretched to the same size, so the fill covers the track exactly.
  ui::Image* ringBack =
      controls::CreateImage("UltimateBack", p, sprites::Ring(128, 14), ui::Color(1, 1, 1, 0.15f));
  controls::PlaceTopLeft(ringBack->rectTransform(), {20, 454}, {92, 92});
  ui::Image* ring = controls::CreateImage("Ultimate", ringBack->gameObject(),
                                          sprites::Ring(128, 14), theme.accent);
  ring->rectTransform()->SetStretch();
  // The fill amount set by the driver cuts the image only in this mode; here it sweeps round from
  // the top.
  ring->SetType(ui::Image::Type::Filled);
  ring->SetFillMethod(ui::Image::FillMethod::Radial360);
  ring->SetFillOrigin(ui::Image::Origin::Top);
  ui::Image* bolt =
      controls::CreateImage("Bolt", ringBack->gameObject(), sprites::Icon("bolt"), theme.accent);
  bolt->rectTransform()->SetSizeDelta({44, 44});
  driver->radial = ring;

  // A plain (unsprited) filled bar: the fill cuts the bar, it does not squeeze a sprite.
  ui::Image* barBack = controls::CreatePanel("HealthBack", p, theme.track, 6);
  controls::PlaceTopLeft(barBack->rectTransform(), {136, 472}, {244, 22});
  ui::Image* bar =
      controls::CreateImage("Health", barBack->gameObject(), nullptr, ui::Color32(109, 255, 126));
  // A size of -8 against full anchors leaves 4 units on every side: the 244 by 22 track holds a
  // bar of 236 by 14.
  bar->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8});
  bar->SetType(ui::Image::Type::Filled);
  bar->SetFillMethod(ui::Image::FillMethod::Horizontal);
  bar->SetFillOrigin(ui::Image::Origin::Left);
  driver->bar = bar;
  ui::Text* clock = controls::CreateText("Clock", p, "", 16, theme.mutedText);
  controls::PlaceTopLeft(clock->rectTransform(), {136, 504}, {244, 22});
  driver->clock = clock;

  // Keyboard navigation starts on the first button.
  play->Select();
}

// Fills a scroll view with sample lines and one row per hero. The layout group stacks the children
// in the order they are created, so that order is the order on screen.
void BuildMiddleColumn(GameObject* root) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("Texts", root, theme.panel);
  controls::PlaceTopLeft(panel->rectTransform(), {444, 80}, {400, 560});
  GameObject* p = panel->gameObject();
  SectionTitle(p, "LANGUAGE", {20, 16});
  ui::ScrollRect* scroll = controls::CreateScrollView("Scroll", p, {360, 490});
  controls::PlaceTopLeft(Rt(scroll), {20, 52}, {360, 490});
  GameObject* content = scroll->content()->gameObject();
  auto* column = content->AddComponent<ui::VerticalLayoutGroup>();
  column->SetPadding(ui::RectOffset(14, 14, 12, 12));
  column->SetSpacing(10);
  column->SetChildForceExpandHeight(false);
  auto* fitter = content->AddComponent<ui::ContentSizeFitter>();
  // Makes the content as tall as its rows together, which gives the view its scroll range however
  // many heroes there are.
  fitter->SetVerticalFit(ui::ContentSizeFitter::FitMode::PreferredSize);
  const char* lines[] = {
      "English — PLAY AGAIN • Season pass · 3 × chests…",
      "Français — REJOUER • Passe de saison · Être à l'École, ça va ?",
      "Español — ¿JUGAR OTRA VEZ? ¡Vamos! Pase de temporada · Niño",
      "Português — JOGAR NOVAMENTE • Ação, coração, São João",
      "Italiano — GIOCA ANCORA • Perché è così? Già, più città",
      "ÉÈÀÇÃÍÓÚÑ — • · … × ¿ ¡ ’ « » €",
      "Rich text off (a player's name): <b>Bot</b> <color=red>1</color>",
  };
  // Rich text is not switched on for these lines, so the last one shows its tags as plain
  // characters, as a player's name must.
  for (const char* line : lines) {
    ui::Text* t =
        controls::CreateText("Line", content, line, 20, theme.text, ui::TextAnchor::UpperLeft);
    (void)t;
  }
  ui::Text* rich = controls::CreateText("Rich", content,
                                        "Rich text on (authored): <b>gras</b>, <i>italique</i>, "
                                        "<color=#ffc440>couleur</color>, <size=28>taille</size>",
                                        20, ui::kWhite, ui::TextAnchor::UpperLeft);
  rich->SetSupportRichText(true);
  // A row per hero: its name in capitals and its rarity, both in the current language.
  int row = 0;
  // Without a catalog the list simply ends after the rich text line.
  if (auto catalog = brasswold::characters::CharacterCatalog::Load()) {
    for (const auto& hero : catalog->Heroes()) {
      if (!hero) continue;
      ui::Button* b = controls::CreateButton("Row", content, hero->Id());
      b->gameObject()->AddComponent<ui::LayoutElement>()->SetPreferredHeight(48);
      LabelOf(b)->SetFontSize(18);
      // Only rows that are really made are counted, so skipped entries do not disturb the stripes:
      // the second, fourth and later even rows are raised.
      if (++row % 2 == 0) b->targetGraphic()->SetColor(theme.panelRaised);
      Localize(LabelOf(b), [definition = hero.get()] {
        using brasswold::localization::HeroTextKind;
        // Capitals are applied after the lookup, so they come from the name in the current
        // language and follow a change of language.
        return engine::text::ToUpperInvariant(
                   GameLocalization::Hero(definition, HeroTextKind::Name)) +
               "  ·  " + GameLocalization::Rarity(definition->Rarity());
      });
    }
  }
  ui::Text* bestFit =
      controls::CreateText("BestFit", p, "", 20, theme.accent, ui::TextAnchor::MiddleCenter);
  (void)bestFit;
  bestFit->gameObject()->SetActive(false);
}

// Holds the icon grid, the fading card and the drag pad. The driver receives only the card's
// group; the pad runs on its own events.
void BuildRightColumn(GameObject* root, DemoDriver* driver) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("Icons", root, theme.panel);
  controls::PlaceTopLeft(panel->rectTransform(), {864, 80}, {392, 560});
  GameObject* p = panel->gameObject();
  SectionTitle(p, "INVENTORY", {20, 16});
  auto* gridGo = ui::CreateUiObject("Grid", p);
  controls::PlaceTopLeft(gridGo->GetComponent<ui::RectTransform>(), {20, 52}, {352, 260});
  auto* grid = gridGo->AddComponent<ui::GridLayoutGroup>();
  grid->SetConstraint(ui::GridLayoutGroup::Constraint::FixedColumnCount);
  // Six cells of 52 with five gaps of 8 make 352, exactly the grid's width. Three rows end at 224,
  // above the next title at 244.
  grid->SetConstraintCount(6);
  grid->SetCellSize({52, 52});
  grid->SetSpacing({8, 8});
  for (const char* name : sprites::IconNames()) {
    ui::Image* cell = controls::CreatePanel(name, gridGo, theme.panelRaised, 10);
    ui::Image* icon =
        controls::CreateImage("Icon", cell->gameObject(), sprites::Icon(name), theme.text);
    // Leaves 7 units around the icon, which makes it 38 by 38 in its cell.
    icon->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-14, -14});
    icon->SetRaycastTarget(false);
  }

  // A canvas group fading a card in and out, with a button that switches it.
  SectionTitle(p, "UNLOCKED HEROES", {20, 244});
  ui::Image* card = controls::CreatePanel("FadingCard", p, theme.panelRaised);
  controls::PlaceTopLeft(card->rectTransform(), {20, 276}, {352, 84});
  // One alpha on the group fades the card together with its frame and text.
  auto* group = card->gameObject()->AddComponent<ui::CanvasGroup>();
  ui::Image* frame = controls::CreateImage("Frame", card->gameObject(),
                                           sprites::RoundedFrame(12, 3), theme.accent);
  frame->SetType(ui::Image::Type::Sliced);
  frame->rectTransform()->SetStretch();
  frame->SetRaycastTarget(false);
  ui::Text* cardText = controls::CreateText("CardText", card->gameObject(), "", 18, theme.text,
                                            ui::TextAnchor::MiddleCenter);
  cardText->rectTransform()->SetStretch();
  Localize(cardText, [] {
    return GameLocalization::T("HERO UNLOCKED!") + "  7 / 21\n" +
           GameLocalization::T("NEXT UNLOCK") + " — " + GameLocalization::T("COMING SOON") + "…";
  });
  driver->fadeGroup = group;
  ui::Button* fade = controls::CreateButton("Button_Fade", p, "REPLAY", {150, 48});
  Translated(LabelOf(fade), "REPLAY");
  controls::PlaceTopLeft(Rt(fade), {20, 370}, {150, 48});
  fade->onClick().Add([driver, group] {
    // The switch looks at the goal, not at the current alpha, so a press in the middle of a fade
    // turns it round at once. The low end is 0.15, which keeps the card faintly visible.
    driver->fadeTarget = driver->fadeTarget > 0.5f ? 0.15f : 1.0f;
    // Interaction changes with the press and does not wait for the fade to finish.
    group->SetInteractable(driver->fadeTarget > 0.5f);
  });

  // A touch pad whose hit area reaches 24 units beyond its ring.
  SectionTitle(p, "TOUCH", {20, 432});
  ui::Image* padRing =
      controls::CreateImage("TouchPad", p, sprites::Ring(128, 6), ui::Color(1, 1, 1, 0.6f));
  controls::PlaceTopLeft(padRing->rectTransform(), {232, 392}, {120, 120});
  padRing->SetRaycastPadding({-24, -24, -24, -24});
  ui::Image* knob =
      controls::CreateImage("Knob", padRing->gameObject(), sprites::Circle(96), theme.fill);
  knob->rectTransform()->SetSizeDelta({48, 48});
  // The knob lies over the ring, so it must let presses through to the pad below it.
  knob->SetRaycastTarget(false);
  ui::Text* readout = controls::CreateText("PadReadout", p, "Drag pad: —", 16, theme.mutedText);
  controls::PlaceTopLeft(readout->rectTransform(), {20, 524}, {352, 22});
  auto* pad = padRing->gameObject()->AddComponent<DragPad>();
  pad->knob = knob->rectTransform();
  pad->readout = readout;
  ui::Image* joy = controls::CreateImage("Joystick", p, sprites::Icon("joystick"), theme.mutedText);
  controls::PlaceTopLeft(joy->rectTransform(), {40, 462}, {52, 52});
  joy->SetRaycastTarget(false);
}

// A canvas with no parent, placed in front of the camera, which stays at its default pose. At a
// scale of 0.01 its 420 by 56 units measure 4.2 by 0.56 in the world.
void BuildWorldCanvas(engine::render::Camera* camera) {
  auto* go = ui::CreateUiObject("WorldCanvas");
  auto* canvas = go->AddComponent<ui::Canvas>();
  canvas->SetRenderMode(ui::RenderMode::WorldSpace);
  canvas->SetWorldCamera(camera);
  go->AddComponent<ui::GraphicRaycaster>();
  auto* rt = go->GetComponent<ui::RectTransform>();
  rt->SetSizeDelta({420, 56});
  go->transform().SetLocalPosition({0, -2.95f, 6});
  go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  go->transform().SetLocalEulerAngles({12, 0, 0});
  ui::Image* plate = controls::CreatePanel("Plate", go, ui::Color32(20, 24, 36, 220));
  plate->rectTransform()->SetStretch();
  ui::Text* label = controls::CreateText("Label", go, "BLUE TEAM", 24, ui::Color32(94, 190, 255),
                                         ui::TextAnchor::MiddleCenter);
  label->rectTransform()->SetStretch();
  Translated(label, "BLUE TEAM");
}

void Build(engine::core::Scene&) {
  auto* camGo = GameObject::Create("Main Camera");
  auto* camera = camGo->AddComponent<engine::render::Camera>();
  camera->SetMain(true);
  camera->SetBackgroundColor({0.06f, 0.08f, 0.12f, 1});

  controls::CreateEventSystem();
  ui::Canvas* canvas = controls::CreateCanvas("UiDemoCanvas", {1280, 720}, 0.5f);
  GameObject* root = canvas->gameObject();
  // Must exist before the columns are built, because they store their widgets in it.
  auto* driver = root->AddComponent<DemoDriver>();

  ui::Image* header = controls::CreatePanel("Header", root, ui::Color32(16, 21, 33, 245), 0);
  // Anchored to the top edge over the full width and 64 high, which leaves a gap of 16 above the
  // columns starting at 80.
  header->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 64});
  ui::Text* title =
      controls::CreateText("Title", header->gameObject(), "", 30, ui::UiTheme::Default().text);
  title->SetFontStyle(ui::FontStyle::Bold);
  title->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {12, 0}, {-48, 0});
  Localize(title, [] { return "BRASSWOLD  ·  " + GameLocalization::T("SETTINGS"); });

  // Each press shows the next language and keeps it, as the settings' language choice would.
  ui::Button* language =
      controls::CreateButton("Button_Language", header->gameObject(), "ENGLISH", {300, 44});
  // Hangs from the header's right edge. The pause icon takes the units from 16 to 56 there, so an
  // offset of 68 keeps 12 between the two.
  Rt(language)->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-68, 0}, {300, 44});
  LabelOf(language)->SetFontSize(18);
  Localize(LabelOf(language), [] {
    return GameLocalization::T("LANGUAGE") + " : " +
           GameLocalization::NativeName(GameLocalization::Current());
  });
  language->onClick().Add([] {
    // Steps to the next value and wraps at the end: with five languages, 4 becomes 0. This needs
    // the enum's values to run from 0 without gaps, in step with the size of kSupportedLanguages.
    const auto next = (static_cast<int32_t>(GameLocalization::Current()) + 1) %
                      static_cast<int32_t>(GameLocalization::kSupportedLanguages.size());
    // No caption is redrawn by hand here; the ones made through Localize and Translated are left
    // to follow the language themselves.
    GameLocalization::SetLanguage(static_cast<GameLanguage>(next));
  });
  ui::Image* pause = controls::CreateImage("Mobile Pause", header->gameObject(),
                                           sprites::Icon("pause"), ui::UiTheme::Default().text);
  pause->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {40, 40});

  BuildLeftColumn(root, driver);
  BuildMiddleColumn(root);
  BuildRightColumn(root, driver);
  BuildWorldCanvas(camera);
}

}  // namespace

// Stores the builder under the scene's name; the page itself is made when that scene is built.
void RegisterUiDemoScene() {
  ::brasswold::scenes::dev::RegisterDevScene(kUiDemoScene, &Build);
}

}  // namespace brasswold::scenes::dev
