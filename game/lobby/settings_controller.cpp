/*
 * Keeps the settings widgets and the settings store in step. Awake records the authored button
 * colours and layout, OnEnable subscribes to the widgets and draws them from the store, and
 * OnDisable drops the subscriptions and saves. A quality, control mode or fullscreen press changes
 * the store and redraws the whole screen, while a slider move updates only its own label.
 * LateUpdate applies the authored or the touch layout. Tints and spacing are worked out from the
 * recorded values, so Awake must see the widgets before either has been changed.
 */
#include "game/lobby/settings_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/platform/app_version.h"
#include "engine/text/case_mapping.h"
#include "engine/text/current_culture.h"
#include "engine/text/format.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "game/common/runtime_platform.h"
#include "game/input/input_presentation_service.h"
#include "game/localization/game_localization.h"
#include "game/settings/game_settings.h"
#include "game/updates/update_bootstrap.h"

namespace brasswold::lobby {

namespace {

using input::PlayerInputMode;
using localization::GameLocalization;
using settings::GameQualityTier;
using settings::GameSettings;

// Null when either the path or the RectTransform is missing, so callers handle both cases with one
// check.
engine::ui::RectTransform* RectUnder(engine::core::Transform& parent, std::string_view path) {
  engine::core::Transform* found = parent.Find(path);
  return found ? found->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
}

// The range goes in before the value, so that the value is set against the new limits and not the
// old ones.
void SetSlider(engine::ui::Slider* slider, float min, float max, float value) {
  if (!slider) return;
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  slider->SetValueWithoutNotify(value);
}

// Auto shares the final return with any value outside the enum, so the label always has a text.
std::string ControlsName(PlayerInputMode mode) {
  switch (mode) {
    case PlayerInputMode::Mobile:
      return GameLocalization::T("TOUCH");
    case PlayerInputMode::PC:
      return GameLocalization::T("KEYBOARD & MOUSE");
    case PlayerInputMode::Auto:
      break;
  }
  return GameLocalization::T("AUTO");
}

}  // namespace

// Rounds before the cast, which alone would truncate: 0.375 becomes 37.5 and shows 38%, where a
// bare cast would give 37%.
std::string SettingsController::Percentage(float value) {
  // The default rounding mode takes halves to the even neighbour.
  return engine::text::Format("{0}%", static_cast<int64_t>(std::nearbyint(value * 100.0f)));
}

std::string SettingsController::SensitivityText(float value) {
  return engine::text::CurrentCulture::Fixed(value, 2) + "x";
}

// Scales each channel, alpha included, by the theme's factor: an authored 0.5 under a factor of
// 0.8 gives 0.4.
engine::ui::Color SettingsController::LitColor(engine::ui::Color authored, bool lit) {
  const engine::ui::UiTheme& theme = engine::ui::UiTheme::Default();
  const engine::ui::Color& factor = lit ? theme.settingsChoiceLit : theme.settingsChoiceUnlit;
  return {authored.r * factor.r, authored.g * factor.g, authored.b * factor.b,
          authored.a * factor.a};
}

// Records the colours of the quality and control mode buttons before the first redraw tints them.
// Taken any later, a tinted colour would pass for the authored one and be scaled again. A button
// without a target graphic is left out, and SetLit then does nothing for it.
void SettingsController::Awake() {
  for (Button* button :
       {lowQualityButton.get(), mediumQualityButton.get(), highQualityButton.get(),
        controlsAutoButton.get(), controlsPcButton.get(), controlsTouchButton.get()}) {
    if (button && button->targetGraphic())
      choices_.push_back({button, button->targetGraphic()->color()});
  }
  FindTouchLayout();
}

// Subscriptions last from one enable to the next disable. The closing redraw picks up whatever
// changed in the store while the screen was inactive.
void SettingsController::OnEnable() {
  wiring_ += GameLocalization::Changed().Subscribe([this] { RefreshFromSettings(); });
  Wire();
  RefreshFromSettings();
}

void SettingsController::OnDisable() {
  // Without this, a second enable would subscribe every handler twice, and one fullscreen press
  // would toggle twice and end where it began.
  wiring_.Clear();
  if (localization::LanguagePopupController* popup = languagePopup.get()) popup->Close();
  GameSettings::Save();
}

// Checked each frame, so a switch to or from touch, or a change of scale, takes effect while the
// screen is open.
void SettingsController::LateUpdate() {
  ApplyTouchLayout();
}

void SettingsController::Wire() {
  // A missing button is skipped, so a scene may leave out any of them.
  auto click = [this](const Ref<Button>& ref, std::function<void()> handler) {
    if (Button* button = ref.get()) wiring_ += button->onClick().Subscribe(std::move(handler));
  };
  click(backButton, [this] { Back(); });
  // One handler serves the three volume sliders; the captured pointer tells it which one moved.
  for (Slider* slider : {masterSlider.get(), musicSlider.get(), sfxSlider.get()})
    if (slider)
      wiring_ += slider->onValueChanged().Subscribe(
          [this, slider](float value) { OnVolumeMoved(slider, value); });
  if (Slider* slider = sensitivitySlider.get())
    wiring_ +=
        slider->onValueChanged().Subscribe([this](float value) { OnSensitivityMoved(value); });
  const std::pair<const Ref<Button>*, GameQualityTier> tiers[] = {
      {&lowQualityButton, GameQualityTier::Low},
      {&mediumQualityButton, GameQualityTier::Medium},
      {&highQualityButton, GameQualityTier::High}};
  // The init-capture copies the tier into the handler, which outlives the local array it comes
  // from.
  for (const auto& [button, tier] : tiers)
    click(*button, [this, tier = tier] {
      GameSettings::SetQuality(tier);
      RefreshFromSettings();
    });
  const std::pair<const Ref<Button>*, PlayerInputMode> modes[] = {
      {&controlsAutoButton, PlayerInputMode::Auto},
      {&controlsPcButton, PlayerInputMode::PC},
      {&controlsTouchButton, PlayerInputMode::Mobile}};
  for (const auto& [button, mode] : modes)
    click(*button, [this, mode = mode] {
      GameSettings::SetControls(mode);
      RefreshFromSettings();
    });
  click(fullscreenButton, [this] {
    // The new state is derived from the store and not from the label, so the toggle starts from
    // the current setting.
    GameSettings::SetFullscreen(!GameSettings::Fullscreen());
    RefreshFromSettings();
  });
  click(languageButton, [this] {
    if (localization::LanguagePopupController* popup = languagePopup.get()) popup->Open();
  });
  click(playerNameButton, [this] { OpenNameEditor(); });
}

// Replaces the return context and back action of any earlier call. The explicit redraw does not
// depend on OnEnable running, which matters if the screen was already active. Focus moves to the
// back button only when both it and an event system exist.
void SettingsController::Show(settings::SettingsReturnContext context, std::function<void()> back) {
  returnContext_ = context;
  backAction_ = std::move(back);
  gameObject()->SetActive(true);
  RefreshFromSettings();
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (Button* button = backButton.get(); events && button)
    events->SetSelectedGameObject(button->gameObject());
}

bool SettingsController::IsEditingName() const {
  const LobbyPlayerProfile* profile = lobbyProfile.get();
  return profile && profile->IsEditing();
}

void SettingsController::Back() {
  // Going back peels off one layer at a time: it is ignored while the name is being edited, and
  // with the language popup open it closes only that popup. Only a further call leaves the screen.
  if (!IsVisible() || IsEditingName()) return;
  if (localization::LanguagePopupController* popup = languagePopup.get();
      popup && popup->IsOpen()) {
    popup->Close();
    return;
  }
  // The action is taken out before it runs, so it fires at most once, and a Show called from
  // inside it can store a new action without losing it. It runs last, when the settings are saved
  // and the screen is already hidden.
  std::function<void()> action = std::exchange(backAction_, nullptr);
  GameSettings::Save();
  gameObject()->SetActive(false);
  if (action) action();
}

// Reads the object's own active flag, so an inactive parent is not taken into account.
bool SettingsController::IsVisible() const {
  return gameObject()->activeSelf();
}

// Unlike Back, this does not run the back action, which stays stored until the next Show or Back.
// Saving is left to OnDisable.
void SettingsController::Hide() {
  gameObject()->SetActive(false);
}

void SettingsController::RefreshFromSettings() {
  // The label is switched off as a whole when there is no native code to show, so no stale or
  // empty version text remains.
  if (Text* label = nativeBuildVersionLabel.get()) {
    const bool shown = common::RuntimePlatform::Current() == common::RuntimePlatformKind::Android &&
                       updates::UpdateBootstrap::NativeCode() > 0;
    label->gameObject()->SetActive(shown);
    if (shown)
      label->SetText(engine::text::Format("{0} ({1})", engine::platform::AppVersion(),
                                          updates::UpdateBootstrap::NativeCode()));
  }

  // The sliders may already be wired here. The flag keeps their handlers from writing back to the
  // store if setting a range moves a slider's value; halfway through, that would overwrite a
  // setting not yet read.
  suppressCallbacks_ = true;
  SetSlider(masterSlider.get(), 0, 1, GameSettings::MasterVolume());
  SetSlider(musicSlider.get(), 0, 1, GameSettings::MusicVolume());
  SetSlider(sfxSlider.get(), 0, 1, GameSettings::SfxVolume());
  SetSlider(sensitivitySlider.get(), GameSettings::MinimumAimSensitivity,
            GameSettings::MaximumAimSensitivity, GameSettings::AimSensitivity());
  suppressCallbacks_ = false;

  // The labels are filled from the store and not from the sliders, so they are right even where a
  // slider is missing.
  const std::pair<Text*, float> volumes[] = {{masterValueLabel.get(), GameSettings::MasterVolume()},
                                             {musicValueLabel.get(), GameSettings::MusicVolume()},
                                             {sfxValueLabel.get(), GameSettings::SfxVolume()}};
  for (const auto& [label, value] : volumes)
    if (label) label->SetText(Percentage(value));
  if (Text* label = sensitivityValueLabel.get())
    label->SetText(SensitivityText(GameSettings::AimSensitivity()));

  // The quality name becomes part of the localization key: a name of "High" looks up "QUALITY
  // HIGH", so each quality name needs its own entry.
  if (Text* label = qualityStatusLabel.get())
    label->SetText(GameLocalization::T(
        "QUALITY " + engine::text::ToUpperInvariant(GameSettings::CurrentQualityName())));
  if (engine::core::GameObject* row = fullscreenRoot.get())
    row->SetActive(GameSettings::SupportsFullscreen());
  if (Text* label = fullscreenLabel.get())
    label->SetText(
        GameLocalization::T(GameSettings::Fullscreen() ? "FULLSCREEN ON" : "FULLSCREEN OFF"));
  SetLit(lowQualityButton.get(), GameSettings::IsQualityTierActive(GameQualityTier::Low));
  SetLit(mediumQualityButton.get(), GameSettings::IsQualityTierActive(GameQualityTier::Medium));
  SetLit(highQualityButton.get(), GameSettings::IsQualityTierActive(GameQualityTier::High));

  const PlayerInputMode controls = GameSettings::Controls();
  if (Text* label = controlsStatusLabel.get())
    label->SetText(GameLocalization::T("CONTROLS") + "  " + ControlsName(controls));
  if (Text* label = languageStatusLabel.get())
    label->SetText(GameLocalization::T("LANGUAGE") + "  ·  " +
                   GameLocalization::NativeName(GameLocalization::Current()));
  // The three buttons are compared with the same value, so no more than one control mode is lit.
  SetLit(controlsAutoButton.get(), controls == PlayerInputMode::Auto);
  SetLit(controlsPcButton.get(), controls == PlayerInputMode::PC);
  SetLit(controlsTouchButton.get(), controls == PlayerInputMode::Mobile);
}

// Stores the new volume, then reads it back, so that the label shows what the store kept and not
// what the slider sent. The other widgets are left alone, and the slider is not rewritten in the
// middle of a drag.
void SettingsController::OnVolumeMoved(Slider* slider, float value) {
  if (suppressCallbacks_) return;
  float stored = 0;
  Text* label = nullptr;
  if (slider == masterSlider.get()) {
    GameSettings::SetMasterVolume(value);
    stored = GameSettings::MasterVolume();
    label = masterValueLabel.get();
  } else if (slider == musicSlider.get()) {
    GameSettings::SetMusicVolume(value);
    stored = GameSettings::MusicVolume();
    label = musicValueLabel.get();
  } else {
    // Wire subscribes just three sliders, so what is neither master nor music is the effects
    // slider.
    GameSettings::SetSfxVolume(value);
    stored = GameSettings::SfxVolume();
    label = sfxValueLabel.get();
  }
  if (label) label->SetText(Percentage(stored));
}

void SettingsController::OnSensitivityMoved(float value) {
  if (suppressCallbacks_) return;
  // The label below reads the stored value back, as in OnVolumeMoved.
  GameSettings::SetAimSensitivity(value);
  if (Text* label = sensitivityValueLabel.get())
    label->SetText(SensitivityText(GameSettings::AimSensitivity()));
}

void SettingsController::OpenNameEditor() {
  LobbyPlayerProfile* profile = lobbyProfile.get();
  if (!profile) return;
  profile->gameObject()->SetActive(true);
  // Subscribed before Open, so a close raised during opening is still heard. The assignment
  // replaces an earlier subscription, so opening twice does not lead to two close handlers.
  profileClosed_ = profile->Closed().Subscribe([this] { OnNameEditorClosed(); });
  profile->Open();
}

void SettingsController::OnNameEditorClosed() {
  profileClosed_.Reset();
  // The profile object is switched off again only while this screen is showing; if the screen has
  // gone first, the object is left as it is.
  if (!IsVisible()) return;
  if (LobbyPlayerProfile* profile = lobbyProfile.get()) profile->gameObject()->SetActive(false);
}

// Tints from the colour recorded in Awake and not from the current one, so calling it repeatedly
// with the same state gives the same result.
void SettingsController::SetLit(Button* button, bool lit) const {
  if (!button || !button->targetGraphic()) return;
  for (const ChoiceButton& choice : choices_) {
    if (choice.button.get() != button) continue;
    button->targetGraphic()->SetColor(LitColor(choice.authored, lit));
    return;
  }
}

// Records the authored sizes and positions once, before ApplyTouchLayout writes any. Run again
// under the touch layout, it would take touch values for authored ones. Without the popup nothing
// is recorded, and ApplyTouchLayout does nothing.
void SettingsController::FindTouchLayout() {
  engine::ui::RectTransform* popup = RectUnder(transform(), kPopupPath);
  if (!popup) return;
  popupRect_ = popup;
  leftRows_ = RectUnder(popup->transform(), kLeftColumnName);
  rightRows_ = RectUnder(popup->transform(), kRightColumnName);
  popupSize_ = popup->sizeDelta();
  if (engine::ui::RectTransform* left = leftRows_.get()) {
    leftPosition_ = left->anchoredPosition();
    volumeLayout_ = left->gameObject()->GetComponent<engine::ui::VerticalLayoutGroup>();
  }
  if (engine::ui::RectTransform* right = rightRows_.get())
    rightPosition_ = right->anchoredPosition();
  if (engine::ui::VerticalLayoutGroup* layout = volumeLayout_.get())
    rowSpacing_ = layout->spacing();
}

// Compares before each write, so a frame in which nothing has changed sets nothing.
void SettingsController::ApplyTouchLayout() {
  engine::ui::RectTransform* popup = popupRect_.get();
  if (!popup) return;
  engine::ui::RectTransform* left = leftRows_.get();
  engine::ui::RectTransform* right = rightRows_.get();
  engine::ui::VerticalLayoutGroup* layout = volumeLayout_.get();
  // Off touch, everything goes back to the recorded values, which undoes an earlier touch layout.
  if (!input::InputPresentationService::IsTouch()) {
    if (layout && layout->spacing() != rowSpacing_) layout->SetSpacing(rowSpacing_);
    if (popup->sizeDelta() != popupSize_) popup->SetSizeDelta(popupSize_);
    if (left && left->anchoredPosition() != leftPosition_) left->SetAnchoredPosition(leftPosition_);
    if (right && right->anchoredPosition() != rightPosition_)
      right->SetAnchoredPosition(rightPosition_);
    return;
  }
  if (layout && left) {
    const float unit = input::WebInputEnvironment::PixelsPerLogicalUnit();
    const float scale = std::abs(left->transform().lossyScale().y);
    // The wanted row distance is converted to the column's own units, and the row height is taken
    // off to leave the gap. With unit 2 and scale 0.5, 2 * 56 / 0.5 = 224, less 180 leaves 44. At
    // scale 1 the result is -68, so the authored spacing wins. The 0.01 floor prevents a division
    // by zero when the column is scaled to nothing.
    const float spacing =
        std::max(rowSpacing_, unit * kTouchRowUnits / std::max(0.01f, scale) - kRowHeight);
    if (layout->spacing() != spacing) layout->SetSpacing(spacing);
  }
  // Only the height changes for touch; the width stays authored, as do the x positions of both
  // columns below.
  const engine::Vector2 touchSize{popupSize_.x, kTouchPopupHeight};
  if (popup->sizeDelta() != touchSize) popup->SetSizeDelta(touchSize);
  if (left) {
    const engine::Vector2 place{leftPosition_.x, kTouchLeftColumnY};
    if (left->anchoredPosition() != place) left->SetAnchoredPosition(place);
  }
  if (right) {
    const engine::Vector2 place{rightPosition_.x, kTouchRightColumnY};
    if (right->anchoredPosition() != place) right->SetAnchoredPosition(place);
  }
}

// Only stores the references. Quality buttons handed over after Awake have no recorded colour, so
// SetLit skips them, and widgets handed over after OnEnable stay unwired until the next enable.
// Control mode, language, name and version widgets are not covered and keep what they were given
// elsewhere.
void SettingsController::Configure(Button* back, Slider* master, Slider* music, Slider* sfx,
                                   Slider* sensitivity, Text* masterValue, Text* musicValue,
                                   Text* sfxValue, Text* sensitivityValue, Button* low,
                                   Button* medium, Button* high, Text* qualityStatus,
                                   engine::core::GameObject* fullscreenRow, Button* fullscreen,
                                   Text* fullscreenState) {
  backButton = back;
  masterSlider = master;
  musicSlider = music;
  sfxSlider = sfx;
  sensitivitySlider = sensitivity;
  masterValueLabel = masterValue;
  musicValueLabel = musicValue;
  sfxValueLabel = sfxValue;
  sensitivityValueLabel = sensitivityValue;
  lowQualityButton = low;
  mediumQualityButton = medium;
  highQualityButton = high;
  qualityStatusLabel = qualityStatus;
  fullscreenRoot = fullscreenRow;
  fullscreenButton = fullscreen;
  fullscreenLabel = fullscreenState;
}

}  // namespace brasswold::lobby
