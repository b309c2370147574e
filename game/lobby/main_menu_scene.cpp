/*
 * Assembles the menu in code: first the 3D stage with its camera, lights and pedestal, then one
 * canvas that carries the lobby widgets and the screens opened from them. The build functions
 * create objects, place them and fill the public fields of the components they add; what happens
 * on a click is left to those components. LobbyPanel carries widgets from one step to the next, so
 * the hero plate has to be built before anything that hangs from it. BuildMainMenuScene runs the
 * steps in order and ends by handing the results to one MainMenuController.
 */
#include "game/lobby/main_menu_scene.h"

#include <array>
#include <string>

#include "engine/assets/resources.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/core.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/sprites.h"
#include "game/lobby/gold_pass_dialog.h"
#include "game/lobby/gold_pass_dialog_screen.h"
#include "game/lobby/hero_collection_screen.h"
#include "game/lobby/lobby_hero_unlocks.h"
#include "game/lobby/lobby_mobile_scale.h"
#include "game/lobby/lobby_season_pass.h"
#include "game/lobby/lobby_season_pass_view.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/mode_card_view.h"
#include "game/lobby/mode_select_controller.h"
#include "game/lobby/progression_info_popup.h"
#include "game/lobby/season_pass_screen.h"
#include "game/lobby/settings_screen.h"
#include "game/lobby/shop_screen.h"
#include "game/lobby/tank_menu_preview_controller.h"
#include "game/lobby/tank_selection_controller.h"
#include "game/lobby/tank_thumbnail_renderer.h"
#include "game/localization/ui_localization_root.h"
#include "game/match/game_mode_definition.h"
#include "game/match_ui/match_loading_screen.h"

namespace brasswold::lobby {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
namespace math = engine::math;
namespace render = engine::render;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

// ---- the hero preview stage ----

// Where the hero stands and how the camera frames it: a little left of the middle, above the
// name plate, turned a quarter toward the screen's centre.
constexpr Vector3 kCameraPosition{1.05f, 1.55f, -4.7f};
// Shares its x with the camera, so the view runs parallel to the z axis, tilted down, and the hero
// at the origin stands 1.05 units to the side of the view's middle. Changing only one of the two x
// values would turn the camera instead of shifting the hero.
constexpr Vector3 kCameraTarget{1.05f, 0.82f, 0};
constexpr float kCameraFieldOfView = 38;
constexpr float kHeroYaw = 160;

// The theme speaks in ui::Color while materials, lights and the camera take a Vector4; the
// channels are copied unchanged, alpha included.
Vector4 Rgba(ui::Color c) {
  return {c.r, c.g, c.b, c.a};
}

// Position and scale are relative to the parent. Each call makes its own material, named after the
// object, so recolouring one part leaves the others alone.
GameObject* Primitive(render::PrimitiveType type, const std::string& name, GameObject* parent,
                      Vector3 position, Vector3 scale, ui::Color colour) {
  GameObject* g = render::CreatePrimitive(type, name, parent);
  g->transform().SetLocalPosition(position);
  g->transform().SetLocalScale(scale);
  g->GetComponent<render::MeshRenderer>()->SetSharedMaterial(
      render::CreateLitMaterial(Rgba(colour), name));
  return g;
}

// Everything but the collection's hero thumbnails, which light and see only their own layer.
constexpr uint32_t kLobbyLayers = ~(1u << TankThumbnailRenderer::PreviewLayer);

// The angles are in degrees. The culling mask keeps the lobby's lights off the thumbnail layer,
// which would otherwise be lit twice.
void Light(const std::string& name, GameObject* parent, Vector3 euler, float intensity,
           Vector4 colour) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform().SetRotation(math::Euler(euler));
  auto* light = g->AddComponent<render::Light>();
  light->SetCullingMask(kLobbyLayers);
  light->SetIntensity(intensity);
  light->SetColor(colour);
}

// Returns the controller and passes the stage root out through the parameter. The camera and the
// lights are created outside that root, so hiding or moving the stage does not affect them.
TankMenuPreviewController* BuildPreviewStage(GameObject*& stageRoot) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->transform().SetPosition(kCameraPosition);
  cameraObject->transform().LookAt(kCameraTarget);
  auto* camera = cameraObject->AddComponent<render::Camera>();
  cameraObject->AddComponent<engine::audio::AudioListener>();
  camera->SetMain(true);
  // The same mask as the lights use: objects on the thumbnail layer are left out of the main view
  // even when they stand within its frame.
  camera->SetCullingMask(kLobbyLayers);
  camera->SetFieldOfView(kCameraFieldOfView);
  camera->SetBackgroundColor(Rgba(theme.backdropTop));

  GameObject* lights = GameObject::Create("Lights");
  Light("Key Light", lights, {38, 24, 0}, 1.1f, {1, 0.96f, 0.9f, 1});
  Light("Fill Light", lights, {18, -70, 0}, 0.35f, {0.6f, 0.72f, 1, 1});
  Light("Rim Light", lights, {30, 190, 0}, 0.55f, {1, 0.85f, 0.6f, 1});
  // Ambient light is a global render setting, not a part of the Lights object, so it stays in
  // force when that object is hidden.
  render::RenderSettings::SetAmbientLight({0.36f, 0.39f, 0.46f, 1});

  stageRoot = GameObject::Create("Tank Preview Root");
  Primitive(render::PrimitiveType::Cylinder, "Floor", stageRoot, {0, -0.06f, 0}, {40, 0.05f, 40},
            theme.panel);
  Primitive(render::PrimitiveType::Cylinder, "Pedestal", stageRoot, {0, -0.02f, 0},
            {1.9f, 0.04f, 1.9f}, theme.panelRaised);
  // Wider than the pedestal (2.1 against 1.9) and set lower and flatter, so only its edge shows,
  // as an accent ring around the pedestal's foot.
  Primitive(render::PrimitiveType::Cylinder, "Pedestal Rim", stageRoot, {0, -0.03f, 0},
            {2.1f, 0.03f, 2.1f}, theme.accent);
  GameObject* visualRoot = GameObject::Create("Preview Visual Root", stageRoot);
  // The turn sits on the parent, so the placeholder and whatever else is put under this root face
  // the same way without a rotation of their own.
  visualRoot->transform().SetLocalRotation(math::Euler(0, kHeroYaw, 0));
  // Stands in for the hero until one is shown (a catalog without visuals shows only this).
  GameObject* placeholder = Primitive(render::PrimitiveType::Capsule, "Placeholder", visualRoot,
                                      {0, 0.9f, 0}, {0.7f, 0.9f, 0.7f}, theme.mutedText);

  auto* preview = stageRoot->AddComponent<TankMenuPreviewController>();
  preview->visualRoot = visualRoot;
  preview->initialVisual = placeholder;
  return preview;
}

// ---- the lobby proper ----

struct LobbyPanel {
  // Set by BuildHeroPlate and then used as the parent for the heroes button and the "?" button.
  GameObject* heroPlate = nullptr;
  GameObject* actions = nullptr;
  ui::Text* heroName = nullptr;
  ui::Button* modeButton = nullptr;
  ui::Text* modeHint = nullptr;
  ui::Button* play = nullptr;
  // Has no visible graphic; it lies over the hero on the stage.
  ui::Button* previewButton = nullptr;
  ui::Button* heroesButton = nullptr;
};

// The ways into the hero collection: a click on the hero standing in the lobby, and a button
// above the hero's name.
void BuildCollectionEntries(GameObject* root, LobbyPanel& lobby) {
  // No sprite and zero alpha make the image invisible, yet it remains the graphic that catches the
  // pointer. The hero itself is a 3D object behind the canvas, so this area is what receives the
  // click.
  ui::Image* area = controls::CreateImage("Button_TankPreview", root, nullptr, {0, 0, 0, 0});
  // Placed to match the hero's spot on the stage. At the canvas's 1280 x 720 reference size it
  // covers x from 340 to 640 and y from 170 to 610, counted from the bottom left. If the camera
  // framing changes, this has to follow.
  area->rectTransform()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 30}, {300, 440});
  lobby.previewButton = area->gameObject()->AddComponent<ui::Button>();
  lobby.previewButton->SetTargetGraphic(area);

  // Parented to the hero plate, so BuildHeroPlate must have run before this.
  lobby.heroesButton =
      widgets::CreateButton("Button_Inventory", lobby.heroPlate, "HEROES", {220, 60});
  // Anchored to the plate's top left corner by its own bottom left, so it stands outside the
  // plate, 16 units above the upper edge.
  lobby.heroesButton->GetComponent<ui::RectTransform>()->Set({0, 1}, {0, 1}, {0, 0}, {0, 16},
                                                             {220, 60});
}

// The hero's name and the hint beneath it ("TankSelectionHint", a child of the name label).
void BuildHeroPlate(GameObject* root, LobbyPanel& lobby) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* plate = controls::CreatePanel("HeroPlate", root, theme.panel);
  plate->rectTransform()->Set({0, 0}, {0, 0}, {0, 0}, {40, 40}, {460, 124});
  // The plate is only a background, so it lets the pointer through to what lies behind it.
  plate->SetRaycastTarget(false);
  lobby.heroPlate = plate->gameObject();
  lobby.heroPlate->AddComponent<LobbyMobileScale>();

  lobby.heroName = widgets::CreateFittedText("HeroName", lobby.heroPlate, 44, 24, theme.text,
                                             ui::TextAnchor::LowerLeft, true);
  // Stretches with the plate: 460 wide less 48 gives 412, with 24 free on both sides, and the
  // height stays at 56.
  lobby.heroName->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {24, -14}, {-48, 56});
  // The hint's pointer goes into no field of LobbyPanel or the controller. Its name constant and
  // its place under the name label are what identify it, so both have to stay as they are.
  ui::Text* hint =
      controls::CreateText(MainMenuController::kSelectionHintName, lobby.heroName->gameObject(), "",
                           20, theme.mutedText, ui::TextAnchor::UpperLeft);
  // Hangs from the label's lower edge and takes its width. Measured from the plate's top it begins
  // at 14 + 56 + 8 = 78 and ends at 118, just inside the plate's 124.
  hint->rectTransform()->Set({0, 0}, {1, 0}, {0, 1}, {0, -8}, {0, 40});
}

// Mode select's entry (the chosen mode's name under "MODE") above Play, at the bottom right.
void BuildActions(GameObject* root, LobbyPanel& lobby) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* actions = ui::CreateUiObject("Actions", root);
  lobby.actions = actions;
  // The height holds both buttons and the gap between them: 100 for the mode, 116 for Play and 16
  // left over. A taller button needs a taller box here.
  actions->GetComponent<ui::RectTransform>()->Set({1, 0}, {1, 0}, {1, 0}, {-40, 40}, {380, 232});
  actions->AddComponent<LobbyMobileScale>();

  lobby.modeButton = widgets::CreateButton("Button_SelectMode", actions, "MODE", {380, 100});
  lobby.modeButton->GetComponent<ui::RectTransform>()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0},
                                                           {0, 100});
  lobby.modeButton->targetGraphic()->SetColor(theme.panelRaised);
  GameObject* mode = lobby.modeButton->gameObject();
  // The button's own label is the caption above the mode's name.
  ui::Text* caption = mode->GetComponentInChildren<ui::Text>();
  // The lookup above comes before ModeHint is created, so it can only find the button's own label.
  caption->gameObject()->SetName("Caption");
  caption->SetAlignment(ui::TextAnchor::UpperLeft);
  caption->SetFontSize(16);
  // The fitting maximum is set along with the font size, so that fitting to the box cannot enlarge
  // the caption again.
  caption->SetResizeTextMaxSize(16);
  caption->SetColor(theme.accent);
  caption->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -2}, {-48, -28});
  lobby.modeHint = widgets::CreateFittedText("ModeHint", mode, 30, 18, theme.text,
                                             ui::TextAnchor::LowerLeft, true);
  // The width is cut by 80 and the box moved 16 to the left, which leaves 24 on the left, in line
  // with the caption, and 56 on the right. The arrow takes up 16 + 36 = 52 of that, so a long mode
  // name stops 4 units short of it.
  lobby.modeHint->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, 4}, {-80, -32});
  ui::Image* arrow =
      controls::CreateImage("Arrow", mode, ui::sprites::Icon("arrow_right"), theme.text);
  arrow->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {36, 36});
  arrow->SetRaycastTarget(false);

  lobby.play = widgets::CreateButton("Button_Play", actions, "BATTLE", {380, 116},
                                     widgets::ButtonStyle::Primary);
  lobby.play->GetComponent<ui::RectTransform>()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 116});
  ui::Text* playLabel = lobby.play->GetComponentInChildren<ui::Text>();
  playLabel->SetFontSize(44);
  // Raised together with the font size; a lower maximum would hold the label below 44.
  playLabel->SetResizeTextMaxSize(44);
}

// ---- mode select ----

struct ModeSpec {
  // The resource name of the mode's definition. It also serves as the card's name when the
  // resource cannot be loaded.
  const char* definition;
  // English text that ModeSelectController passes to GameLocalization::T, as it does with
  // mapLabel. The wording is therefore also what the translation is looked up by, and rewording it
  // here affects the other languages.
  const char* description;
  const char* mapLabel;
  const char* icon;
  // Tints the artwork at full strength and the panel behind it at a lower alpha.
  ui::Color colour;
};

// The order is the order of the cards from left to right and of the controller's modes, so it also
// decides the selection index. The card layout in BuildModeSelect is worked out for four entries.
std::array<ModeSpec, 4> Modes() {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  return {{
      {"BW_Mode_Annihilation", "Two teams. Every elimination scores.", "MAP  •  Foundry", "shield",
       theme.button},
      {"BW_Mode_ReactorRush", "Collect and hold Energy Cells. Keep the lead through the countdown.",
       "MAP  •  Reactor Yard", "bolt", theme.fill},
      {"BW_Mode_SoloFFA", "Every hero for themselves. First to target score wins.",
       "MAP POOL  •  AUTOMATIC SELECTION", "target", theme.accent},
      {"BW_Mode_BattleRoyale", "SOLO SURVIVAL\nCollect Power Cubes and outlast the toxic cloud.",
       "MAP  •  Quarry", "star", theme.danger},
  }};
}

constexpr Vector2 kCardSize{272, 392};
// Measured from centre to centre: with cards 272 wide it leaves a gap of 24. Four cards span 3 *
// 296 + 272 = 1160, which fits the 1280 reference width with 60 free at either end.
constexpr float kCardSpacing = 296;

// Builds the card's parts but leaves its mode texts and artwork empty; ModeSelectController fills
// them through ModeCardView::Configure and does so again when the language changes.
ModeCardView* BuildModeCard(GameObject* row, const ModeSpec& spec, float x) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  // Loaded here just for the object's name. Without a definition the card is still built, but the
  // controller neither fills nor selects it.
  auto definition = engine::assets::Resources::Load<match::GameModeDefinition>(spec.definition);
  const std::string kind = definition ? definition->DisplayName() : spec.definition;
  widgets::Card card = widgets::CreateCard("SelectMode_" + kind, row, kCardSize);
  card.root->GetComponent<ui::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                    {x, 0}, kCardSize);
  GameObject* c = card.root;

  ui::Color back = spec.colour;
  // Changes the local copy only, so the icon drawn over this panel keeps the full colour and
  // stands out from it.
  back.a = 0.35f;
  ui::Image* artworkBack = controls::CreatePanel("ArtworkBack", c, back);
  artworkBack->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -12}, {-24, 140});
  artworkBack->SetRaycastTarget(false);
  ui::Image* artwork =
      controls::CreateImage("Artwork", artworkBack->gameObject(), nullptr, spec.colour);
  artwork->rectTransform()->SetSizeDelta({96, 96});
  artwork->SetRaycastTarget(false);

  // Adds one line of text across the card with 14 free on each side. The top is given as a
  // positive distance from the card's upper edge and negated here, since y runs upward.
  auto text = [c](const std::string& name, float size, int minSize, ui::Color colour, float top,
                  float height, bool bold) {
    ui::Text* t = widgets::CreateFittedText(name, c, size, minSize, colour,
                                            ui::TextAnchor::MiddleCenter, bold);
    t->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-28, height});
    return t;
  };
  // The fields are filled after the component is added. ModeCardView::Awake subscribes to the
  // button, so it depends on running after this wiring.
  auto* view = c->AddComponent<ModeCardView>();
  view->button = card.button;
  view->artworkImage = artwork;
  view->selectionGlow = card.glow;
  view->selectionFrame = card.frame;
  // The lines stack without overlapping: the artwork panel ends at 152, the name fills 164 to 202,
  // the format 204 to 232, the description 238 to 322 and the map 326 to 350. The "SELECTED" label
  // below is placed from the bottom and covers 356 to 382 of the card's 392.
  view->modeNameLabel = text("ModeName", 26, 16, theme.text, 164, 38, true);
  view->formatLabel = text("Format", 20, 14, theme.text, 204, 28, true);
  view->descriptionLabel = text("Description", 17, 12, theme.text, 238, 84, false);
  view->mapLabel = text("Map", 15, 11, theme.mutedText, 326, 24, false);
  ui::Text* selected = widgets::CreateLabel("Selected", c, "SELECTED", 16, theme.accent,
                                            ui::TextAnchor::MiddleCenter);
  selected->SetFontStyle(ui::FontStyle::Bold);
  selected->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-28, 26});
  view->selectedLabel = selected;
  widgets::FinishCard(card);
  return view;
}

// Creates the page, its cards and the summary bar, and leaves the page hidden.
ModeSelectController* BuildModeSelect(GameObject* root) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* page = widgets::CreatePage("ModeSelect", root);
  widgets::ScreenHeader header =
      widgets::CreateScreenHeader(page, "SELECT GAME MODE", "CHOOSE YOUR BATTLE");

  GameObject* row = ui::CreateUiObject("Cards", page);
  row->GetComponent<ui::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 18},
                                              {4 * kCardSpacing, kCardSize.y});
  auto* select = page->AddComponent<ModeSelectController>();
  const std::array<ModeSpec, 4> modes = Modes();
  for (size_t i = 0; i < modes.size(); ++i) {
    const ModeSpec& spec = modes[i];
    // Centres the row on its parent: the four cards land at -444, -148, 148 and 444. The 1.5 is
    // half of the last index, so it has to change with the number of modes.
    const float x = (float(i) - 1.5f) * kCardSpacing;
    ModeSelectController::ModePresentation entry;
    entry.definition = engine::assets::Resources::Load<match::GameModeDefinition>(spec.definition);
    entry.description = spec.description;
    entry.mapLabel = spec.mapLabel;
    entry.artwork = ui::sprites::Icon(spec.icon);
    entry.card = BuildModeCard(row, spec, x);
    // An entry is added even if its definition failed to load, which keeps the indices in step
    // with the cards on screen.
    select->modes.push_back(std::move(entry));
  }

  ui::Image* summary = controls::CreatePanel("Summary", page, theme.panel, 0);
  summary->rectTransform()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 104});
  GameObject* bar = summary->gameObject();
  ui::Text* modeLabel = widgets::CreateFittedText("SelectedMode", bar, 28, 18, theme.text,
                                                  ui::TextAnchor::MiddleLeft, true);
  // The two texts meet at the bar's middle, this one resting 2 above it and the details hanging 2
  // below. Both start at 40 and end 320 before the right edge, where the button and its margin
  // take 300.
  modeLabel->rectTransform()->Set({0, 0.5f}, {1, 0.5f}, {0, 0}, {40, 2}, {-360, 36});
  ui::Text* details = widgets::CreateFittedText("SelectedDetails", bar, 18, 12, theme.mutedText,
                                                ui::TextAnchor::MiddleLeft, false);
  details->rectTransform()->Set({0, 0.5f}, {1, 0.5f}, {0, 1}, {40, -2}, {-360, 30});
  ui::Button* next = widgets::CreateButton("Button_Confirm", bar, "CONTINUE", {260, 68},
                                           widgets::ButtonStyle::Primary);
  next->GetComponent<ui::RectTransform>()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 0},
                                               {260, 68});

  select->backButton = header.back;
  select->continueButton = next;
  select->selectedModeLabel = modeLabel;
  select->selectedDetailsLabel = details;
  // Done last, when all the fields are set. ModeSelectController::Show makes the page active
  // again.
  page->SetActive(false);
  return select;
}

// How far the hero credits go toward the next unlock, under the badge; a click opens the
// collection on that hero.
void BuildHeroUnlocks(GameObject* root) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("HeroUnlocks", root, theme.panel);
  // The root passed in is the profile badge, not the canvas, so the offset counts from the badge's
  // top left corner and the panel moves and hides with the badge.
  panel->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {24, -160}, {300, 96});
  GameObject* w = panel->gameObject();
  auto* unlocks = w->AddComponent<LobbyHeroUnlocks>();
  unlocks->placeholderDisplay = false;  // the collection it opens is there
  unlocks->compactDisplay = true;
  // The button sits on the panel itself, so the whole panel can be clicked.
  unlocks->button = w->AddComponent<ui::Button>();
  unlocks->button->SetTargetGraphic(panel);
  // Each line is 4 units taller than its text size, so the three fill 8 to 28, 30 to 58 and 60 to
  // 78 from the top. The progress bar, placed from the bottom, follows at 82 to 88. The 40 free on
  // the right is the room the ready badge takes.
  auto line = [w](const char* name, float top, float size, ui::Color colour, bool bold) {
    ui::Text* t =
        widgets::CreateFittedText(name, w, size, 10, colour, ui::TextAnchor::MiddleLeft, bold);
    t->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {16, -top}, {-56, size + 4});
    return t;
  };
  unlocks->title = line("Title", 8, 16, theme.accent, true);
  unlocks->balance = line("Balance", 30, 24, theme.text, true);
  unlocks->next = line("Next", 60, 14, theme.mutedText, false);
  unlocks->progress = controls::CreateProgressBar("Progress", w, {268, 6});
  unlocks->progress->GetComponent<ui::RectTransform>()->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 8},
                                                            {-32, 6});
  ui::Image* ready = controls::CreateImage("ReadyBadge", w, ui::sprites::Circle(64), theme.danger);
  ready->rectTransform()->Set({1, 1}, {1, 1}, {1, 1}, {-12, -12}, {28, 28});
  // The count is a child of the badge, so switching this object covers both.
  unlocks->readyBadge = ready->gameObject();
  unlocks->readyLabel = widgets::CreateFittedText(
      "Count", ready->gameObject(), 16, 10, theme.buttonText, ui::TextAnchor::MiddleCenter, true);
  unlocks->readyLabel->rectTransform()->SetStretch();
  ui::Image* lock = controls::CreateImage("Lock", w, ui::sprites::Icon("lock"), theme.mutedText);
  lock->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {28, 28});
  lock->SetRaycastTarget(false);
  lock->gameObject()->SetActive(false);  // shown by the placeholder only
  unlocks->placeholderLock = lock->gameObject();
}

// The "?" on the hero plate and the help it opens over the lobby.
void BuildProgressionInfo(GameObject* root, GameObject* heroPlate) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  auto* info = heroPlate->AddComponent<ProgressionInfoPopup>();
  info->openButton = controls::CreateButton("Button_Info", heroPlate, "?", {40, 40});
  info->openButton->GetComponent<ui::RectTransform>()->Set({1, 1}, {1, 1}, {1, 1}, {-12, -12},
                                                           {40, 40});
  // Covers the whole canvas and stays a raycast target, so while it is shown it takes the clicks
  // meant for the lobby behind it.
  ui::Image* shade = controls::CreateImage("ProgressionInfo", root, nullptr, theme.shade);
  shade->rectTransform()->SetStretch();
  // The popup is a child of the shade, so the component switches both through this one object.
  info->panel = shade->gameObject();
  ui::Image* panel = controls::CreatePanel("Popup", shade->gameObject(), theme.panel);
  panel->rectTransform()->SetSizeDelta({680, 240});
  GameObject* p = panel->gameObject();
  info->title =
      widgets::CreateFittedText("Title", p, 32, 20, theme.text, ui::TextAnchor::MiddleLeft, true);
  info->title->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {24, -20}, {-112, 48});
  info->body = controls::CreateText("Body", p, "", 20, theme.mutedText, ui::TextAnchor::UpperLeft);
  info->body->SetResizeTextForBestFit(true);
  info->body->SetResizeTextMinSize(14);
  info->body->SetResizeTextMaxSize(20);
  // The box is 240 - 128 = 112 high and moved down by 24, so it runs from 88 to 200 below the
  // popup's top and clears the title, which ends at 68.
  info->body->rectTransform()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -24}, {-48, -128});
  info->closeButton = widgets::CreateButton("Button_Close", p, "CLOSE", {160, 52});
  info->closeButton->GetComponent<ui::RectTransform>()->Set({1, 1}, {1, 1}, {1, 1}, {-20, -18},
                                                            {160, 52});
}

// The way to the settings at the top right.
ui::Button* BuildSettingsButton(GameObject* root) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  // The label is left empty because the gear icon takes its place.
  ui::Button* button = controls::CreateButton("Button_Settings", root, "", {72, 72});
  button->GetComponent<ui::RectTransform>()->Set({1, 1}, {1, 1}, {1, 1}, {-24, -24}, {72, 72});
  button->targetGraphic()->SetColor(theme.panelRaised);
  ui::Image* gear =
      controls::CreateImage("Icon", button->gameObject(), ui::sprites::Icon("gear"), theme.text);
  gear->rectTransform()->SetSizeDelta({44, 44});
  gear->SetRaycastTarget(false);
  button->gameObject()->AddComponent<LobbyMobileScale>();
  return button;
}

// The way to the shop, under the season pass widget.
ui::Button* BuildShopButton(GameObject* root) {
  ui::Button* button = widgets::CreateButton("Button_Shop", root, "SHOP", {220, 60});
  button->GetComponent<ui::RectTransform>()->Set({1, 1}, {1, 1}, {1, 1}, {-24, -292}, {220, 60});
  button->gameObject()->AddComponent<LobbyMobileScale>();
  return button;
}

}  // namespace

// The steps depend on each other: the plate comes before the entries and the help that hang from
// it, the profile badge before the unlocks and the settings screen that use it, and the premium
// dialog before the season pass widget. The controller is added last, when everything it points to
// exists.
void BuildMainMenuScene(engine::core::Scene&) {
  controls::CreateEventSystem();
  GameObject* stage = nullptr;
  TankMenuPreviewController* preview = BuildPreviewStage(stage);

  ui::Canvas* canvas = controls::CreateCanvas("Main Menu", {1280, 720}, 0.5f);
  GameObject* root = canvas->gameObject();
  LobbyPanel lobby;
  BuildHeroPlate(root, lobby);
  BuildActions(root, lobby);
  BuildCollectionEntries(root, lobby);
  LobbyPlayerProfile* profile = BuildProfileBadge(root, true);
  BuildHeroUnlocks(profile->gameObject());
  BuildProgressionInfo(root, lobby.heroPlate);
  ui::Button* settingsButton = BuildSettingsButton(root);
  // Over every screen that opens it; an opening puts it in front.
  GoldPassDialog* premiumDialog = BuildGoldPassDialog(root);
  LobbySeasonPass* seasonPassWidget = BuildLobbySeasonPass(root, premiumDialog);
  ui::Button* shopButton = BuildShopButton(root);
  ModeSelectController* modeSelect = BuildModeSelect(root);
  TankSelectionController* collection = BuildHeroCollection(root);
  SeasonPassController* seasonPass = BuildSeasonPassScreen(root);
  ShopController* shop = BuildShopScreen(root);
  SettingsController* settings = BuildSettingsScreen(root, profile);
  match_ui::MatchLoadingController* loading = match_ui::BuildMatchLoadingScreen(root);
  // These two screens get the dialog through a field, while the lobby widget took it as an
  // argument; all three share the one instance.
  seasonPass->premiumDialog = premiumDialog;
  shop->premiumDialog = premiumDialog;
  // Every label of the menu follows the language, also those code fills in English.
  root->AddComponent<localization::UiLocalizationRoot>();

  auto* menu = root->AddComponent<MainMenuController>();
  menu->playButton = lobby.play;
  menu->selectModeButton = lobby.modeButton;
  menu->tankNameLabel = lobby.heroName;
  menu->tankPreview = preview;
  menu->modeSelect = modeSelect;
  menu->settingsButton = settingsButton;
  menu->settings = settings;
  menu->tankCollection = collection;
  menu->seasonPassButton = seasonPassWidget->openButton;
  menu->seasonPass = seasonPass;
  menu->shopButton = shopButton;
  menu->shop = shop;
  menu->tankPreviewButton = lobby.previewButton;
  menu->inventoryButton = lobby.heroesButton;
  // The lobby's own top-level widgets as one group. Children need no entry: the heroes button and
  // the "?" come with the plate, and the hero unlocks with the profile badge.
  menu->lobbyScreenObjects = {lobby.heroPlate,
                              lobby.actions,
                              profile->gameObject(),
                              settingsButton->gameObject(),
                              seasonPassWidget->gameObject(),
                              shopButton->gameObject()};
  menu->tankPreviewRoot = stage;
  menu->lobbyModeHintLabel = lobby.modeHint;
  menu->matchLoading = loading;
}

}  // namespace brasswold::lobby
