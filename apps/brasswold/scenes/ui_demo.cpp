/*
 * Builds a demo scene of UI widgets: a header, three columns of controls and a small canvas placed
 * in the world. Build creates the camera, the event system and the screen canvas, then puts a
 * DemoDriver on the canvas and passes it to the columns that have something to animate. Those
 * columns store their widgets in the driver, whose Update moves them each frame. Buttons, sliders
 * and the text field react through callbacks that hold plain pointers to the labels they change,
 * and DragPad follows a single pointer by itself.
 */
#include "apps/brasswold/scenes/ui_demo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/sprites.h"

namespace brasswold::dev {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;
namespace sprites = engine::ui::sprites;

// fmt must hold exactly one floating-point conversion, because v is passed as a double. Results
// over 95 characters are cut off, still terminated.
std::string Format(const char* fmt, double v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// A square pad that shows where a finger or the mouse drags it from the press point. It
// switches the drag threshold off and widens its hit area with negative padding.
class DragPad : public engine::core::Component,
                public ui::IPointerDownHandler,
                public ui::IPointerUpHandler,
                public ui::IInitializePotentialDragHandler,
                public ui::IDragHandler {
 public:
  // Both must be set before the first press: Show and OnPointerUp use them without a null test.
  // BuildRightColumn does so right after adding the component.
  ui::RectTransform* knob = nullptr;
  ui::Text* readout = nullptr;

  void OnInitializePotentialDrag(ui::PointerEventData& e) override { e.useDragThreshold = false; }
  void OnPointerDown(ui::PointerEventData& e) override {
    // The first left press owns the pad until it is released; a second finger landing meanwhile is
    // ignored.
    if (pointer_ || e.button != ui::PointerButton::Left) return;
    pointer_ = true;
    id_ = e.pointerId;
    auto* rt = GetComponent<ui::RectTransform>();
    // Keeps the press point in the pad's local units. OnDrag converts with the same rectangle and
    // press camera, so the two points can be subtracted, and the knob shows movement from the
    // press, not from the pad's centre.
    ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position,
                                                                 e.pressEventCamera(), origin_);
    Show(Vector2(0, 0), e);
  }
  void OnDrag(ui::PointerEventData& e) override {
    if (!pointer_ || e.pointerId != id_) return;
    Vector2 local;
    if (!ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            GetComponent<ui::RectTransform>(), e.position, e.pressEventCamera(), local))
      return;
    Vector2 offset = local - origin_;
    float len = glm::length(offset);
    // Holds the knob within 60 units while keeping its direction: (80, 60) has length 100 and is
    // scaled by 0.6 to (48, 36). The test also keeps a zero length out of the division.
    if (len > 60) offset *= 60 / len;
    Show(offset, e);
  }
  void OnPointerUp(ui::PointerEventData& e) override {
    // Only the owning pointer's release frees the pad, so lifting another finger doesn't drop the
    // drag.
    if (!pointer_ || e.pointerId != id_) return;
    pointer_ = false;
    knob->SetAnchoredPosition(Vector2(0, 0));
    readout->SetText("Drag pad: released");
  }

 private:
  void Show(Vector2 offset, const ui::PointerEventData& e) {
    knob->SetAnchoredPosition(offset);
    const char* device = e.device == ui::PointerDevice::Mouse ? "mouse" : "touch";
    // Format takes one number, so the two coordinates are formatted apart and joined, as in "Drag
    // pad: 48, 36" followed by the device and pointer id.
    readout->SetText(Format("Drag pad: %.0f", offset.x) + Format(", %.0f", offset.y) + " (" +
                     device + " " + std::to_string(e.pointerId) + ")");
  }
  // Whether a press holds the pad; id_ and origin_ have meaning only while this is true.
  bool pointer_ = false;
  int id_ = 0;
  Vector2 origin_{0, 0};
};

// Animates the meters and keeps the read-outs current.
class DemoDriver : public engine::core::Component {
 public:
  // Each pointer may stay null, and Update skips it. That lets Build add the driver before the
  // columns create the widgets.
  ui::Image* radial = nullptr;
  ui::Image* bar = nullptr;
  ui::Text* clock = nullptr;
  ui::CanvasGroup* fadeGroup = nullptr;
  // The alpha that fadeGroup moves towards; the FONDU button switches it between 1 and 0.15.
  float fadeTarget = 1;

  void Update() override {
    // Unscaled time keeps the meters and the fade running whatever the game's time scale is.
    float t = float(engine::core::Time::unscaledTime());
    // Maps the sine's -1 to 1 onto a fill of 0 to 1; one full swing takes 2π / 0.8, about 7.9
    // seconds.
    if (radial) radial->SetFillAmount(0.5f + 0.5f * std::sin(t * 0.8f));
    // Fills in four seconds and then starts again from empty: at t = 5 the fill is 1.25 mod 1, or
    // 0.25.
    if (bar) bar->SetFillAmount(std::fmod(t * 0.25f, 1.0f));
    if (clock) clock->SetText(Format("Temps écoulé : %.1f s", t));
    if (fadeGroup) {
      float a = fadeGroup->alpha();
      // Alpha changes by at most 3 per second, so going from 1 to 0.15 takes about 0.28 seconds.
      // The clamp makes the last step land exactly on the target instead of swinging around it.
      float step = engine::core::Time::unscaledDeltaTime() * 3;
      a += std::clamp(fadeTarget - a, -step, step);
      fadeGroup->SetAlpha(a);
    }
  }
};

ui::RectTransform* Rt(engine::core::Component* c) {
  return c->GetComponent<ui::RectTransform>();
}

ui::Text* SectionTitle(GameObject* parent, const std::string& text, Vector2 at) {
  ui::Text* t = controls::CreateText("Title", parent, text, 20, ui::UiTheme::Default().accent);
  t->SetFontStyle(ui::FontStyle::Bold);
  controls::PlaceTopLeft(t->rectTransform(), at, {400, 28});
  return t;
}

void BuildLeftColumn(GameObject* root, DemoDriver* driver) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("Controls", root, theme.panel);
  // The columns share the 1280-unit reference width set in Build: 24 to 424, 444 to 844 and 864 to
  // 1256, with gaps of 20 and a margin of 24. Widening one means moving the others.
  controls::PlaceTopLeft(panel->rectTransform(), {24, 80}, {400, 560});
  GameObject* p = panel->gameObject();
  SectionTitle(p, "Boutons • Buttons", {20, 16});

  ui::Text* clicks = controls::CreateText("Clicks", p, "Aucun clic", 18, theme.mutedText);
  controls::PlaceTopLeft(clicks->rectTransform(), {20, 108}, {360, 24});
  ui::Button* play = controls::CreateButton("Button_Play", p, "JOUER", {170, 56});
  controls::PlaceTopLeft(Rt(play), {20, 50}, {170, 56});
  ui::Button* locked = controls::CreateButton("Button_Locked", p, "VERROUILLÉ", {170, 56});
  controls::PlaceTopLeft(Rt(locked), {210, 50}, {170, 56});
  locked->SetInteractable(false);
  // The count must outlive this function, so the callback shares ownership of it. The pointer also
  // lets the lambda, whose captures are const, change the number.
  auto count = std::make_shared<int>(0);
  play->onClick().Add([clicks, count] {
    ++*count;
    clicks->SetText(std::to_string(*count) + (*count == 1 ? " clic" : " clics") + " × JOUER");
  });

  SectionTitle(p, "Curseurs • Sliders", {20, 140});
  ui::Slider* volume = controls::CreateSlider("Slider_Volume", p, {360, 28});
  controls::PlaceTopLeft(Rt(volume), {20, 200}, {360, 28});
  ui::Text* volumeLabel = controls::CreateText("VolumeLabel", p, "", 18, theme.text);
  controls::PlaceTopLeft(volumeLabel->rectTransform(), {20, 172}, {360, 24});
  // The label starts empty and only this callback fills it, so it is attached before SetValue
  // gives the slider its first value. A value of 0.8 reads as "80 %".
  volume->onValueChanged().Add([volumeLabel](float v) {
    volumeLabel->SetText(Format("Volume de la musique : %.0f %%", v * 100));
  });
  volume->SetValue(0.8f);

  ui::Slider* power = controls::CreateSlider("Slider_Power", p, {360, 28});
  controls::PlaceTopLeft(Rt(power), {20, 262}, {360, 28});
  // The range and whole-number mode come before SetValue, so the starting 5 is set on a slider
  // that already runs from 1 to 11.
  power->SetMinValue(1);
  power->SetMaxValue(11);
  power->SetWholeNumbers(true);
  ui::Text* powerLabel = controls::CreateText("PowerLabel", p, "", 18, theme.text);
  controls::PlaceTopLeft(powerLabel->rectTransform(), {20, 234}, {360, 24});
  power->onValueChanged().Add(
      [powerLabel](float v) { powerLabel->SetText(Format("NIVEAU DE PUISSANCE %.0f / 11", v)); });
  power->SetValue(5);

  SectionTitle(p, "Champ de texte • Text field", {20, 302});
  ui::InputField* name = controls::CreateInputField("NameInput", p, "Nom du joueur…");
  controls::PlaceTopLeft(Rt(name), {20, 334}, {360, 52});
  name->SetCharacterLimit(16);
  ui::Text* echo =
      controls::CreateText("NameEcho", p, "1-16 lettres, chiffres, - ou _", 16, theme.mutedText);
  controls::PlaceTopLeft(echo->rectTransform(), {20, 390}, {360, 22});
  // Runs when editing ends, not on each key. An empty name brings the hint back.
  name->onEndEdit().Add([echo](const std::string& s) {
    // The player's text is shown as typed: rich text stays off for it.
    echo->SetText(s.empty() ? "1-16 lettres, chiffres, - ou _" : "Bonjour, " + s + " !");
  });

  SectionTitle(p, "Jauges • Meters", {20, 422});
  // A faint full ring that serves as the track. The bright ring is its child and stretches over it
  // with the same sprite, so the two line up at any size.
  ui::Image* ringBack =
      controls::CreateImage("UltimateBack", p, sprites::Ring(128, 14), ui::Color(1, 1, 1, 0.15f));
  controls::PlaceTopLeft(ringBack->rectTransform(), {20, 454}, {92, 92});
  ui::Image* ring = controls::CreateImage("Ultimate", ringBack->gameObject(),
                                          sprites::Ring(128, 14), theme.accent);
  ring->rectTransform()->SetStretch();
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
  // Stretched to the parent and made 8 units smaller each way: inside the 244 by 22 track the bar
  // is 236 by 14, a border of 4 on every side.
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

void BuildMiddleColumn(GameObject* root) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("Texts", root, theme.panel);
  controls::PlaceTopLeft(panel->rectTransform(), {444, 80}, {400, 560});
  GameObject* p = panel->gameObject();
  SectionTitle(p, "Langues • Languages", {20, 16});
  ui::ScrollRect* scroll = controls::CreateScrollView("Scroll", p, {360, 490});
  controls::PlaceTopLeft(Rt(scroll), {20, 52}, {360, 490});
  // Rows must be children of the scroll view's content, not of the view itself, to be laid out and
  // scrolled.
  GameObject* content = scroll->content()->gameObject();
  auto* column = content->AddComponent<ui::VerticalLayoutGroup>();
  column->SetPadding(ui::RectOffset(14, 14, 12, 12));
  column->SetSpacing(10);
  // Without this the group would stretch rows to share spare height; each row should keep its own.
  column->SetChildForceExpandHeight(false);
  // Sizes the content to the height its rows ask for, which gives the scroll view its scrolling
  // range.
  auto* fitter = content->AddComponent<ui::ContentSizeFitter>();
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
  for (const char* line : lines) {
    ui::Text* t =
        controls::CreateText("Line", content, line, 20, theme.text, ui::TextAnchor::UpperLeft);
    (void)t;
  }
  ui::Text* rich = controls::CreateText("Rich", content,
                                        "Rich text on (authored): <b>gras</b>, <i>italique</i>, "
                                        "<color=#ffc440>couleur</color>, <size=28>taille</size>",
                                        20, ui::kWhite, ui::TextAnchor::UpperLeft);
  // Switched on for this authored line alone. The loop above leaves its texts as created, so the
  // tags in its last line appear as typed.
  rich->SetSupportRichText(true);
  // The rows alone need 24 × 48 plus 23 gaps of 10, or 1382 units, well over the 490-unit view, so
  // the list has to scroll.
  for (int i = 1; i <= 24; ++i) {
    ui::Button* b =
        controls::CreateButton("Row", content, "Ligne " + std::to_string(i) + " — appuyer");
    // The layout group sets the row's height, so the wish goes through a LayoutElement instead of
    // the rectangle.
    b->gameObject()->AddComponent<ui::LayoutElement>()->SetPreferredHeight(48);
    b->GetComponentInChildren<ui::Text>()->SetFontSize(18);
    if (i % 2 == 0) b->targetGraphic()->SetColor(theme.panelRaised);
  }
  ui::Text* bestFit =
      controls::CreateText("BestFit", p, "", 20, theme.accent, ui::TextAnchor::MiddleCenter);
  (void)bestFit;
  bestFit->gameObject()->SetActive(false);
}

void BuildRightColumn(GameObject* root, DemoDriver* driver) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("Icons", root, theme.panel);
  controls::PlaceTopLeft(panel->rectTransform(), {864, 80}, {392, 560});
  GameObject* p = panel->gameObject();
  SectionTitle(p, "Icônes • Icons (grille)", {20, 16});
  auto* gridGo = ui::CreateUiObject("Grid", p);
  controls::PlaceTopLeft(gridGo->GetComponent<ui::RectTransform>(), {20, 52}, {352, 260});
  auto* grid = gridGo->AddComponent<ui::GridLayoutGroup>();
  grid->SetConstraint(ui::GridLayoutGroup::Constraint::FixedColumnCount);
  // Six cells of 52 with five gaps of 8 make 352, exactly the grid's width. Three rows end at 52 +
  // 172 = 224, just above the next title at 244, so a fourth row would run into it.
  grid->SetConstraintCount(6);
  grid->SetCellSize({52, 52});
  grid->SetSpacing({8, 8});
  for (const char* name : sprites::IconNames()) {
    ui::Image* cell = controls::CreatePanel(name, gridGo, theme.panelRaised, 10);
    ui::Image* icon =
        controls::CreateImage("Icon", cell->gameObject(), sprites::Icon(name), theme.text);
    // Leaves a margin of 7 on each side, so the icon is 38 units wide in its 52-unit cell.
    icon->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-14, -14});
    icon->SetRaycastTarget(false);
  }

  // A canvas group fading a card in and out, with a button that switches it.
  SectionTitle(p, "Groupe • Canvas group", {20, 244});
  ui::Image* card = controls::CreatePanel("FadingCard", p, theme.panelRaised);
  controls::PlaceTopLeft(card->rectTransform(), {20, 276}, {352, 84});
  // The group sits on the card itself, so its alpha fades the frame and text together with the
  // background.
  auto* group = card->gameObject()->AddComponent<ui::CanvasGroup>();
  ui::Image* frame = controls::CreateImage("Frame", card->gameObject(),
                                           sprites::RoundedFrame(12, 3), theme.accent);
  frame->SetType(ui::Image::Type::Sliced);
  frame->rectTransform()->SetStretch();
  frame->SetRaycastTarget(false);
  ui::Text* cardText =
      controls::CreateText("CardText", card->gameObject(), "Héros débloqué : 7 / 21 · DÉBLOQUÉS",
                           20, theme.text, ui::TextAnchor::MiddleCenter);
  cardText->rectTransform()->SetStretch();
  driver->fadeGroup = group;
  // Its parent is the panel, not the card. Inside the card it would fade too and stop taking
  // clicks once the group isn't interactable.
  ui::Button* fade = controls::CreateButton("Button_Fade", p, "FONDU", {150, 48});
  controls::PlaceTopLeft(Rt(fade), {20, 370}, {150, 48});
  fade->onClick().Add([driver, group] {
    // 0.5 lies between the two targets, so the test tells which one is set. The choice follows the
    // target and not the current alpha, so a click in mid-fade turns it round at once.
    driver->fadeTarget = driver->fadeTarget > 0.5f ? 0.15f : 1.0f;
    group->SetInteractable(driver->fadeTarget > 0.5f);
  });

  // A touch pad whose hit area reaches 24 units beyond its ring.
  SectionTitle(p, "Tactile • Touch", {20, 432});
  ui::Image* padRing =
      controls::CreateImage("TouchPad", p, sprites::Ring(128, 6), ui::Color(1, 1, 1, 0.6f));
  controls::PlaceTopLeft(padRing->rectTransform(), {232, 392}, {120, 120});
  // Negative padding grows the hit area from 120 to 168 units a side. In x it then covers 208 to
  // 376, clear of the FONDU button, which ends at 170, and within the 392-unit panel.
  padRing->SetRaycastPadding({-24, -24, -24, -24});
  ui::Image* knob =
      controls::CreateImage("Knob", padRing->gameObject(), sprites::Circle(96), theme.fill);
  knob->rectTransform()->SetSizeDelta({48, 48});
  // The knob lies over the pad, so it must not take the press meant for the ring beneath it.
  knob->SetRaycastTarget(false);
  ui::Text* readout = controls::CreateText("PadReadout", p, "Drag pad: —", 16, theme.mutedText);
  controls::PlaceTopLeft(readout->rectTransform(), {20, 524}, {352, 22});
  // DragPad goes on the ring's own object, since it measures pointer positions in that object's
  // rectangle and the ring is the graphic that is hit.
  auto* pad = padRing->gameObject()->AddComponent<DragPad>();
  pad->knob = knob->rectTransform();
  pad->readout = readout;
  ui::Image* joy = controls::CreateImage("Joystick", p, sprites::Icon("joystick"), theme.mutedText);
  controls::PlaceTopLeft(joy->rectTransform(), {40, 462}, {52, 52});
  joy->SetRaycastTarget(false);
}

void BuildWorldCanvas(engine::render::Camera* camera) {
  auto* go = ui::CreateUiObject("WorldCanvas");
  auto* canvas = go->AddComponent<ui::Canvas>();
  canvas->SetRenderMode(ui::RenderMode::WorldSpace);
  // The canvas lies in the scene, so pointer positions have to be projected through a camera to
  // reach it.
  canvas->SetWorldCamera(camera);
  go->AddComponent<ui::GraphicRaycaster>();
  auto* rt = go->GetComponent<ui::RectTransform>();
  rt->SetSizeDelta({420, 56});
  go->transform().SetLocalPosition({0, -2.95f, 6});
  // Turns UI units into world units: 420 by 56 becomes 4.2 by 0.56. Without it the plate would be
  // 420 world units wide.
  go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  go->transform().SetLocalEulerAngles({12, 0, 0});
  ui::Image* plate = controls::CreatePanel("Plate", go, ui::Color32(20, 24, 36, 220));
  plate->rectTransform()->SetStretch();
  ui::Text* label = controls::CreateText("Label", go, "Espace monde · World space", 24,
                                         ui::Color32(94, 190, 255), ui::TextAnchor::MiddleCenter);
  label->rectTransform()->SetStretch();
}

// The order matters: the world canvas needs the camera, and the left and right columns store
// pointers in the driver, so both are made first.
void Build(engine::core::Scene&) {
  auto* camGo = GameObject::Create("Main Camera");
  auto* camera = camGo->AddComponent<engine::render::Camera>();
  camera->SetMain(true);
  camera->SetBackgroundColor({0.06f, 0.08f, 0.12f, 1});

  controls::CreateEventSystem();
  ui::Canvas* canvas = controls::CreateCanvas("UiDemoCanvas", {1280, 720}, 0.5f);
  GameObject* root = canvas->gameObject();
  auto* driver = root->AddComponent<DemoDriver>();

  ui::Image* header = controls::CreatePanel("Header", root, ui::Color32(16, 21, 33, 245), 0);
  // Anchored along the whole top edge, 64 units high. The columns start at 80, which leaves a gap
  // of 16.
  header->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 64});
  ui::Text* title = controls::CreateText("Title", header->gameObject(),
                                         "Brasswold — Interface : tous les widgets", 30,
                                         ui::UiTheme::Default().text);
  title->SetFontStyle(ui::FontStyle::Bold);
  // The box is 48 narrower than the header and shifted right by 12, so it starts 36 units from the
  // left edge and ends 12 from the right.
  title->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {12, 0}, {-48, 0});
  ui::Image* pause = controls::CreateImage("Mobile Pause", header->gameObject(),
                                           sprites::Icon("pause"), ui::UiTheme::Default().text);
  // Anchor and pivot are both the middle of the right edge, so the 40-unit icon stays 16 units
  // from that edge at any header width.
  pause->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {40, 40});

  BuildLeftColumn(root, driver);
  BuildMiddleColumn(root);
  BuildRightColumn(root, driver);
  BuildWorldCanvas(camera);
}

}  // namespace

// Hands Build over as the scene's builder, so it must run before kUiDemoScene is loaded.
void RegisterUiDemoScene() {
  engine::core::SceneManager::Register(kUiDemoScene, Build);
}

}  // namespace brasswold::dev
