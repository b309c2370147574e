/*
 * Builds the settings screen, its language chooser, the profile badge and the name editor as trees
 * of UI objects. Small helpers make shades, columns and rows; the Build functions fill them and
 * store the buttons, sliders and labels they create in the fields of the controller components. A
 * profile has to exist before BuildSettingsScreen runs, because the settings controller keeps a
 * pointer to it. The settings page, the language chooser and the name editor are left inactive, so
 * the caller gets finished but hidden screens. Positions are given as anchors, pivot, offset and
 * size, with y growing upwards.
 */
#include "game/lobby/settings_screen.h"

#include <string>

#include "engine/ui/default_controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprites.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/wallet_settings_entry.h"
#include "game/localization/language_popup_controller.h"
#include "game/localization/ui_localization_root.h"

namespace brasswold::lobby {

namespace {

using engine::Vector2;
using engine::core::GameObject;
namespace ui = engine::ui;
namespace controls = engine::ui::controls;

// The settings popup is laid out in units twice the canvas' (its touch layout is given in
// them) and drawn at half scale.
constexpr float kPopupScale = 0.5f;
// Covers 1200 by 620 canvas units once halved.
constexpr Vector2 kPopupSize{2400, 1240};
constexpr float kColumnWidth = 1040;
// Distance of a column's centre from the popup's middle. With a width of 1040 the columns span 60
// to 1100 on either side, which leaves 120 between them and 100 to the popup's edge.
constexpr float kColumnX = 580;
// Height of a column's top edge above the popup's middle. The popup's own top is at 620, so 220
// remain for the header; with a height of 1000 the column ends at -600, 20 above the popup's lower
// edge.
constexpr float kColumnTop = 400;
constexpr float kColumnHeight = 1000;
constexpr float kRowSpacing = 36;
// Taken from the controller instead of being set here, so the two figures cannot drift apart.
constexpr float kSliderRowHeight = SettingsController::kRowHeight;
constexpr float kChoiceRowHeight = 200;
constexpr float kButtonRowHeight = 104;
constexpr float kFont = 40;
constexpr float kTitleFont = 64;

// Callers use the result without a null check, so pass only objects that have a RectTransform,
// such as those made by ui::CreateUiObject.
ui::RectTransform* RectOf(GameObject* g) {
  return g->GetComponent<ui::RectTransform>();
}

// A full-screen shade that dims what lies beneath and takes its clicks.
GameObject* CreateShade(const std::string& name, GameObject* parent) {
  // Without a sprite the image is a flat colour. Callers put their panel under the returned
  // object, so the shade and the dialog on it are shown and hidden by one switch.
  ui::Image* shade = controls::CreateImage(name, parent, nullptr, ui::UiTheme::Default().shade);
  shade->rectTransform()->SetStretch();
  return shade->gameObject();
}

// Hangs from its top centre, so kColumnTop places the upper edge and the rows run downwards from
// there in the order they are created.
GameObject* CreateColumn(const std::string& name, GameObject* popup, float x) {
  GameObject* column = ui::CreateUiObject(name, popup);
  RectOf(column)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {x, kColumnTop},
                      {kColumnWidth, kColumnHeight});
  auto* layout = column->AddComponent<ui::VerticalLayoutGroup>();
  layout->SetSpacing(kRowSpacing);
  // The layout group stacks the rows but leaves their heights alone. Choice rows and button rows
  // differ in height, and each must keep the one CreateRow gave it.
  layout->SetChildControlHeight(false);
  layout->SetChildForceExpandHeight(false);
  return column;
}

// The height set here is the row's final one, since the column's layout group neither controls nor
// expands heights.
GameObject* CreateRow(const std::string& name, GameObject* column, float height) {
  GameObject* row = ui::CreateUiObject(name, column);
  RectOf(row)->SetSizeDelta({kColumnWidth, height});
  return row;
}

// Carries the widgets back to the caller, which copies them into the controller's fields. The
// pointers own nothing; the objects live in the row's hierarchy.
struct SliderRow {
  ui::Slider* slider = nullptr;
  ui::Text* value = nullptr;
};

// The caption (one or two lines) at the left, the slider in the middle, the value at the right.
SliderRow BuildSliderRow(GameObject* column, const std::string& name, const std::string& english) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  constexpr float kCaptionWidth = 320;
  constexpr float kValueWidth = 180;
  constexpr float kGap = 32;
  GameObject* row = CreateRow(name, column, kSliderRowHeight);
  ui::Text* caption = widgets::CreateLabel("Caption", row, english, kFont, theme.text);
  caption->SetFontStyle(ui::FontStyle::Bold);
  // A translated caption can be longer than the English one, so the text may shrink from 40 down
  // to 24 to stay within its 320 units.
  caption->SetResizeTextForBestFit(true);
  caption->SetResizeTextMinSize(24);
  caption->SetResizeTextMaxSize(static_cast<int>(kFont));
  // Anchored over the row's full height at its left edge. The zero in the size means no height
  // beyond the row's own.
  caption->rectTransform()->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {kCaptionWidth, 0});
  SliderRow out;
  out.value = widgets::CreateFittedText("Value", row, kFont, 24, theme.accent,
                                        ui::TextAnchor::MiddleRight, true);
  out.value->rectTransform()->Set({1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {kValueWidth, 0});
  // What the caption, the value and the two gaps leave over: 1040 - 320 - 180 - 64 = 476.
  const float sliderWidth = kColumnWidth - kCaptionWidth - kValueWidth - 2 * kGap;
  out.slider = controls::CreateSlider("Slider", row, {sliderWidth, 56});
  // Centres the slider in the row's height, from 320 + 32 = 352 to 828. The value label begins at
  // 860, so the gap is 32 on both sides.
  out.slider->GetComponent<ui::RectTransform>()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                                                     {kCaptionWidth + kGap, 0}, {sliderWidth, 56});
  return out;
}

// The buttons keep the order of the texts passed to BuildChoiceRow. Callers assign them by index,
// so reordering the texts alone would attach the wrong button to a controller field.
struct ChoiceRow {
  ui::Text* status = nullptr;
  ui::Button* buttons[3] = {nullptr, nullptr, nullptr};
};

// The state in force above three choice buttons.
ChoiceRow BuildChoiceRow(GameObject* column, const std::string& name,
                         const std::string (&choices)[3]) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* row = CreateRow(name, column, kChoiceRowHeight);
  ChoiceRow out;
  out.status = widgets::CreateFittedText("Status", row, kFont, 24, theme.text,
                                         ui::TextAnchor::MiddleLeft, true);
  // The status takes the top 72 units and the buttons the bottom 104, which leaves 24 between them
  // in a row of 200.
  out.status->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 72});
  constexpr float kGap = 24;
  // Three equal buttons and two gaps fill the row: (1040 - 48) / 3 is about 330.7, so the buttons
  // start at 0, about 354.7 and about 709.3, and the last ends at 1040.
  const float width = (kColumnWidth - 2 * kGap) / 3;
  for (int i = 0; i < 3; ++i) {
    ui::Button* b = widgets::CreateFixedButton("Button_" + choices[i], row, choices[i],
                                               {width, kButtonRowHeight}, 34);
    b->GetComponent<ui::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {i * (width + kGap), 0},
                                              {width, kButtonRowHeight});
    out.buttons[i] = b;
  }
  return out;
}

// The order of the calls is the order of the rows on screen. A line break in a caption gives it
// its second line.
void BuildVolumeColumn(GameObject* popup, SettingsController* s) {
  GameObject* left = CreateColumn(SettingsController::kLeftColumnName, popup, -kColumnX);
  const SliderRow master = BuildSliderRow(left, "Row_Master", "MASTER\nVOLUME");
  const SliderRow music = BuildSliderRow(left, "Row_Music", "MUSIC");
  const SliderRow sfx = BuildSliderRow(left, "Row_Effects", "SFX");
  const SliderRow aim = BuildSliderRow(left, "Row_Sensitivity", "AIM\nSENSITIVITY");
  s->masterSlider = master.slider;
  s->masterValueLabel = master.value;
  s->musicSlider = music.slider;
  s->musicValueLabel = music.value;
  s->sfxSlider = sfx.slider;
  s->sfxValueLabel = sfx.value;
  s->sensitivitySlider = aim.slider;
  s->sensitivityValueLabel = aim.value;
}

// The rows nearly fill the column: two of 200, four of 104 and five gaps of 36 make 996 of 1000
// units. One more button row would run past the popup's lower edge unless the other sizes shrink.
void BuildOptionsColumn(GameObject* popup, SettingsController* s) {
  const Vector2 wide{kColumnWidth, kButtonRowHeight};
  GameObject* right = CreateColumn(SettingsController::kRightColumnName, popup, kColumnX);
  const ChoiceRow quality = BuildChoiceRow(right, "Row_Quality", {"LOW", "MEDIUM", "HIGH"});
  s->qualityStatusLabel = quality.status;
  s->lowQualityButton = quality.buttons[0];
  s->mediumQualityButton = quality.buttons[1];
  s->highQualityButton = quality.buttons[2];
  const ChoiceRow controls =
      BuildChoiceRow(right, "Row_Controls", {"AUTO", "KEYBOARD & MOUSE", "TOUCH"});
  s->controlsStatusLabel = controls.status;
  s->controlsAutoButton = controls.buttons[0];
  s->controlsPcButton = controls.buttons[1];
  s->controlsTouchButton = controls.buttons[2];

  GameObject* fullscreen = CreateRow("Row_Fullscreen", right, kButtonRowHeight);
  // The row is handed over beside its button, so the entry as a whole can be switched on or off.
  s->fullscreenRoot = fullscreen;
  s->fullscreenButton = widgets::CreateStateButton("Button_Fullscreen", fullscreen, wide, kFont);
  // Stretching replaces the size given to the button with the row's, which here is the same 1040
  // by 104.
  s->fullscreenButton->GetComponent<ui::RectTransform>()->SetStretch();
  // The helper returns only the button, so the label is looked up among its children for the
  // controller to write to.
  s->fullscreenLabel = s->fullscreenButton->GetComponentInChildren<ui::Text>();

  GameObject* language = CreateRow("Row_Language", right, kButtonRowHeight);
  s->languageButton = widgets::CreateStateButton("Button_Language", language, wide, kFont);
  s->languageButton->GetComponent<ui::RectTransform>()->SetStretch();
  s->languageStatusLabel = s->languageButton->GetComponentInChildren<ui::Text>();

  GameObject* name = CreateRow("Row_PlayerName", right, kButtonRowHeight);
  s->playerNameButton =
      widgets::CreateFixedButton("Button_PlayerName", name, "PLAYER NAME", wide, kFont);
  s->playerNameButton->GetComponent<ui::RectTransform>()->SetStretch();

  GameObject* wallet = CreateRow("Row_Wallet", right, kButtonRowHeight);
  ui::Button* walletButton = widgets::CreateStateButton("Button_Wallet", wallet, wide, kFont);
  walletButton->GetComponent<ui::RectTransform>()->SetStretch();
  // The entry component sits on the button itself, and the settings controller gets no reference
  // to it, unlike the other rows in this column.
  walletButton->gameObject()->AddComponent<WalletSettingsEntry>();
}

// The language chooser over the settings popup: a language per row with its check mark.
localization::LanguagePopupController* BuildLanguagePopup(GameObject* parent) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* root = CreateShade("LanguagePopup", parent);
  auto* popup = root->AddComponent<localization::LanguagePopupController>();
  ui::Image* panel = controls::CreatePanel("Popup", root, theme.panel);
  panel->rectTransform()->SetSizeDelta({1100, 1240});
  // At half scale the panel covers 550 by 620 canvas units, as tall as the settings popup beneath
  // it.
  panel->transform().SetLocalScale({kPopupScale, kPopupScale, 1});
  GameObject* p = panel->gameObject();

  ui::Text* title = widgets::CreateLabel("Title", p, "LANGUAGE", kTitleFont, theme.text,
                                         ui::TextAnchor::MiddleCenter);
  title->SetFontStyle(ui::FontStyle::Bold);
  // The negative width is taken off the panel's: 1100 - 240 = 860, as wide as the language buttons
  // below.
  title->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-240, 100});
  popup->closeButton = widgets::CreateCloseButton(p, 104, 40);

  // Pairs a language with the addresses of the controller fields to fill, so one loop can build
  // and wire the rows. A new language needs an entry here and its two fields in the controller.
  struct Language {
    const char* english;
    engine::core::Ref<ui::Button>* button;
    engine::core::Ref<GameObject>* check;
  } languages[] = {
      {"ENGLISH", &popup->englishButton, &popup->englishCheck},
      {"FRENCH", &popup->frenchButton, &popup->frenchCheck},
      {"SPANISH", &popup->spanishButton, &popup->spanishCheck},
      {"PORTUGUESE", &popup->portugueseButton, &popup->portugueseCheck},
      {"ITALIAN", &popup->italianButton, &popup->italianCheck},
  };
  // Offset of the first button's top from the panel's top. Each step of 196 is a button of 160 and
  // a gap of 36; the fifth button runs from -974 to -1134, inside the panel's 1240.
  float y = -190;
  for (const Language& language : languages) {
    ui::Button* b = widgets::CreateFixedButton(std::string("Button_") + language.english, p,
                                               language.english, {860, 160}, kFont);
    b->GetComponent<ui::RectTransform>()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, {860, 160});
    ui::Image* check =
        controls::CreateImage("Check", b->gameObject(), ui::sprites::Icon("check"), theme.accent);
    check->rectTransform()->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-32, 0}, {72, 72});
    // Keeps the mark out of hit testing, so the pointer finds the button under it.
    check->SetRaycastTarget(false);
    *language.button = b;
    *language.check = check->gameObject();
    y -= 196;
  }
  root->SetActive(false);
  return popup;
}

// Stores the Back button in the controller itself but returns the build label, which starts empty,
// for the caller to store.
ui::Text* BuildPopupHeader(GameObject* popup, SettingsController* s) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  s->backButton = widgets::CreateFixedButton("Button_Back", popup, "BACK", {320, 104}, kFont);
  s->backButton->GetComponent<ui::RectTransform>()->Set({0, 1}, {0, 1}, {0, 1}, {48, -48},
                                                        {320, 104});
  ui::Text* title = widgets::CreateLabel("Title", popup, "SETTINGS", kTitleFont, theme.text,
                                         ui::TextAnchor::MiddleCenter);
  title->SetFontStyle(ui::FontStyle::Bold);
  // Leaves 400 units free on either side, so the centred title stays clear of the Back button,
  // which ends at 48 + 320 = 368.
  title->rectTransform()->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -48}, {-800, 104});
  ui::Text* build = controls::CreateText("BuildVersion", popup, "", 30, theme.mutedText,
                                         ui::TextAnchor::LowerRight);
  build->rectTransform()->Set({1, 0}, {1, 0}, {1, 0}, {-48, 24}, {600, 48});
  return build;
}

// ---- the badge ----

struct BalanceSpec {
  // Names the label object and, with "Icon" appended, the icon beside it.
  const char* name;
  const char* icon;
  // A pointer to member, so the table names the field to fill without depending on a particular
  // profile.
  engine::core::Ref<ui::Text> LobbyPlayerProfile::*label;
};

void BuildBadgeFace(GameObject* canvas, LobbyPlayerProfile* p) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  ui::Image* panel = controls::CreatePanel("ProfileBadge", canvas, theme.panel);
  panel->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {24, -24}, {400, 124});
  GameObject* face = panel->gameObject();
  auto* button = face->AddComponent<ui::Button>();
  // The panel doubles as the button's graphic, which makes the badge as a whole the click area.
  button->SetTargetGraphic(panel);
  p->profileButton = button;

  ui::Image* level =
      controls::CreateImage("LevelBadge", face, ui::sprites::Circle(64), theme.accent);
  level->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {16, -14}, {56, 56});
  level->SetRaycastTarget(false);
  p->levelLabel = widgets::CreateFittedText("Level", level->gameObject(), 26, 14, theme.field,
                                            ui::TextAnchor::MiddleCenter, true);
  p->levelLabel->rectTransform()->SetStretch();
  p->nameLabel =
      widgets::CreateFittedText("Name", face, 26, 16, theme.text, ui::TextAnchor::UpperLeft, true);
  p->nameLabel->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {86, -12}, {-102, 32});
  // This is the player's own name and not one of the game's English texts, so it is kept out of
  // localisation.
  localization::UiLocalizationRoot::Exempt(p->nameLabel.get());
  p->xpBar = controls::CreateProgressBar("XpBar", face, {200, 10});
  // Starts at 86 to clear the level circle, which ends at 72, and is 400 - 190 = 210 wide.
  p->xpBar->GetComponent<ui::RectTransform>()->Set({0, 1}, {1, 1}, {0, 1}, {86, -52}, {-190, 10});
  p->xpLabel = widgets::CreateFittedText("Xp", face, 16, 12, theme.mutedText,
                                         ui::TextAnchor::MiddleRight, false);
  p->xpLabel->rectTransform()->Set({1, 1}, {1, 1}, {1, 1}, {-12, -44}, {96, 24});

  const BalanceSpec balances[] = {{"HeroCredits", "bolt", &LobbyPlayerProfile::heroCreditsLabel},
                                  {"Coins", "coin", &LobbyPlayerProfile::coinsLabel},
                                  {"Gems", "gem", &LobbyPlayerProfile::gemsLabel}};
  // The balances start at 16, 140 and 264. In each step of 124 the icon takes 28, the label runs
  // from 32 to 116, and 8 remain before the next icon.
  float x = 16;
  for (const BalanceSpec& b : balances) {
    ui::Image* icon = controls::CreateImage(std::string(b.name) + "Icon", face,
                                            ui::sprites::Icon(b.icon), theme.accent);
    icon->rectTransform()->Set({0, 0}, {0, 0}, {0, 0}, {x, 14}, {28, 28});
    icon->SetRaycastTarget(false);
    ui::Text* label = widgets::CreateFittedText(b.name, face, 20, 12, theme.text,
                                                ui::TextAnchor::MiddleLeft, true);
    label->rectTransform()->Set({0, 0}, {0, 0}, {0, 0}, {x + 32, 14}, {84, 28});
    p->*b.label = label;
    // Comparing the member pointer finds the credits entry wherever it stands in the table.
    if (b.label == &LobbyPlayerProfile::heroCreditsLabel) {
      // The credits lead to the heroes they unlock.
      ui::Image* hit = controls::CreateImage("HeroCreditsButton", face, nullptr, ui::kClear);
      // Reaches from 4 units left of the icon to the label's right end, and 4 above and below
      // both. Being created after them it lies on top, so a click here goes to this button and not
      // to the badge's.
      hit->rectTransform()->Set({0, 0}, {0, 0}, {0, 0}, {x - 4, 10}, {120, 36});
      auto* credits = hit->gameObject()->AddComponent<ui::Button>();
      credits->SetTargetGraphic(hit);
      p->heroCreditsButton = credits;
    }
    x += 124;
  }
}

void BuildNameEditor(GameObject* canvas, LobbyPlayerProfile* p) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* dialog = CreateShade("NameEditor", canvas);
  p->dialog = dialog;
  ui::Image* panel = controls::CreatePanel(LobbyPlayerProfile::kPopupName, dialog, theme.panel);
  // No half scale here: the editor is laid out directly in canvas units.
  panel->rectTransform()->SetSizeDelta({600, 340});
  GameObject* popup = panel->gameObject();
  ui::Text* title = widgets::CreateLabel("Title", popup, "PLAYER NAME", 32, theme.text,
                                         ui::TextAnchor::MiddleLeft);
  title->SetFontStyle(ui::FontStyle::Bold);
  title->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {24, -20}, {-112, 48});
  p->closeButton = widgets::CreateCloseButton(popup, 52, 20);

  p->nameInput = controls::CreateInputField("NameInput", popup, "", {552, 60});
  p->nameInput->GetComponent<ui::RectTransform>()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -84},
                                                       {552, 60});
  // Typed text is shown character for character: with rich text off a typed tag stays visible as
  // text, and the exemption keeps localisation away from it.
  if (ui::Text* typed = p->nameInput->textComponent()) {
    typed->SetSupportRichText(false);
    localization::UiLocalizationRoot::Exempt(typed);
  }
  p->messageLabel =
      controls::CreateText("Message", popup, "", 18, theme.mutedText, ui::TextAnchor::UpperLeft);
  p->messageLabel->rectTransform()->Set({0, 1}, {1, 1}, {0, 1}, {24, -160}, {-48, 60});

  p->cancelButton = widgets::CreateFixedButton("Button_Cancel", popup, "CANCEL", {200, 60}, 22);
  // The offset of 244 is the margin of 24, the Save button's 200 and a gap of 20.
  p->cancelButton->GetComponent<ui::RectTransform>()->Set({1, 0}, {1, 0}, {1, 0}, {-244, 24},
                                                          {200, 60});
  p->saveButton =
      widgets::CreateButton("Button_Save", popup, "SAVE", {200, 60}, widgets::ButtonStyle::Primary);
  p->saveButton->GetComponent<ui::RectTransform>()->Set({1, 0}, {1, 0}, {1, 0}, {-24, 24},
                                                        {200, 60});
  dialog->SetActive(false);
}

}  // namespace

// With `showBadge` false the badge's own buttons, labels and bar stay unset and only the editor's
// fields are filled, so code that uses the profile must allow for the missing ones.
LobbyPlayerProfile* BuildProfileBadge(GameObject* canvas, bool showBadge) {
  GameObject* root = ui::CreateUiObject("PlayerProfile", canvas);
  RectOf(root)->SetStretch();
  auto* profile = root->AddComponent<LobbyPlayerProfile>();
  if (showBadge) BuildBadgeFace(root, profile);
  // Beside the badge, not under it: the editor opens above every screen (the settings screen
  // opens it too, while the lobby and its badge are hidden).
  BuildNameEditor(canvas, profile);
  // Only the badge object goes inactive. The editor hangs on the canvas, so this does not stop it
  // from being shown.
  if (!showBadge) root->SetActive(false);
  return profile;
}

SettingsController* BuildSettingsScreen(GameObject* canvas, LobbyPlayerProfile* profile) {
  const ui::UiTheme& theme = ui::UiTheme::Default();
  GameObject* page = CreateShade("Settings", canvas);
  auto* s = page->AddComponent<SettingsController>();
  GameObject* frame = ui::CreateUiObject("GUIPro_Settings", page);
  RectOf(frame)->SetStretch();
  ui::Image* panel = controls::CreatePanel("Popup", frame, theme.panel);
  panel->rectTransform()->SetSizeDelta(kPopupSize);
  // Only the panel is scaled; the shade and the frame still cover the full canvas.
  panel->transform().SetLocalScale({kPopupScale, kPopupScale, 1});
  GameObject* popup = panel->gameObject();

  s->nativeBuildVersionLabel = BuildPopupHeader(popup, s);
  BuildVolumeColumn(popup, s);
  BuildOptionsColumn(popup, s);
  // Parented to the page and not to the popup, so the chooser's half scale is not halved again.
  // Being built after the frame, it is drawn over the settings.
  s->languagePopup = BuildLanguagePopup(page);
  s->lobbyProfile = profile;
  page->SetActive(false);
  return s;
}

}  // namespace brasswold::lobby
