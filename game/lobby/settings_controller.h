#pragma once
// The settings screen: master, music and effects volumes, aim sensitivity, quality, fullscreen
// (where the platform has it), control mode, language, the player's name and the entry to the
// wallet and account panel. There is one per scene: the lobby opens its own, a match's pause
// menu the match scene's (through match_ui::ISettingsPopup). Every change goes straight to the
// settings store; the store is flushed when the screen goes back and whenever it is
// deactivated, however that happens.
//
// The screen redraws itself after its own changes and on a language change; it does not follow
// the store's own change notification. On touch its rows spread out to finger size.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/lobby/lobby_player_profile.h"
#include "game/localization/language_popup_controller.h"
#include "game/match_ui/settings_popup.h"
#include "game/settings/settings_return_context.h"

namespace brasswold::lobby {

class SettingsController : public engine::core::Component, public match_ui::ISettingsPopup {
 public:
  static constexpr const char* kPopupPath = "GUIPro_Settings/Popup";
  static constexpr const char* kLeftColumnName = "Group_Left";
  static constexpr const char* kRightColumnName = "Group_Right";
  // The touch layout, in the popup's own units.
  static constexpr float kTouchPopupHeight = 1300;
  static constexpr float kTouchLeftColumnY = 450;
  static constexpr float kTouchRightColumnY = 400;
  // A touch row is at least this many logical units from the next; rows are kRowHeight tall.
  static constexpr float kTouchRowUnits = 56;
  static constexpr float kRowHeight = 180;

  template <class T>
  using Ref = engine::core::Ref<T>;
  using Button = engine::ui::Button;
  using Slider = engine::ui::Slider;
  using Text = engine::ui::Text;

  // Authored; each may be missing.
  Ref<Button> backButton;
  Ref<Slider> masterSlider;
  Ref<Slider> musicSlider;
  Ref<Slider> sfxSlider;
  Ref<Slider> sensitivitySlider;
  Ref<Text> masterValueLabel;
  Ref<Text> musicValueLabel;
  Ref<Text> sfxValueLabel;
  Ref<Text> sensitivityValueLabel;
  Ref<Button> lowQualityButton;
  Ref<Button> mediumQualityButton;
  Ref<Button> highQualityButton;
  Ref<Text> qualityStatusLabel;
  Ref<engine::core::GameObject> fullscreenRoot;
  Ref<Button> fullscreenButton;
  Ref<Text> fullscreenLabel;
  Ref<Button> controlsAutoButton;
  Ref<Button> controlsPcButton;
  Ref<Button> controlsTouchButton;
  Ref<Text> controlsStatusLabel;
  Ref<Button> playerNameButton;
  Ref<Button> languageButton;
  Ref<Text> languageStatusLabel;
  Ref<localization::LanguagePopupController> languagePopup;
  // The badge whose name editor the name button opens.
  Ref<LobbyPlayerProfile> lobbyProfile;
  // App version and native build code (Android builds only).
  Ref<Text> nativeBuildVersionLabel;

  // ---- ISettingsPopup
  void Show(settings::SettingsReturnContext context, std::function<void()> back) override;
  void Back() override;
  bool IsVisible() const override;
  void Hide() override;

  settings::SettingsReturnContext ReturnContext() const { return returnContext_; }
  bool IsEditingName() const override;
  // Re-reads every value of the store into the widgets.
  void RefreshFromSettings();

  // "80%": the value as a whole percentage, halves to even (0.125 shows 12%).
  static std::string Percentage(float value);
  // "1.25x" with the current culture's decimal separator.
  static std::string SensitivityText(float value);
  // The colour the screen gives a choice button's graphic, lit or not, over its own colour.
  static engine::ui::Color LitColor(engine::ui::Color authored, bool lit);

  Slider* MasterSlider() const { return masterSlider.get(); }
  Slider* MusicSlider() const { return musicSlider.get(); }
  Slider* SfxSlider() const { return sfxSlider.get(); }
  Slider* SensitivitySlider() const { return sensitivitySlider.get(); }
  Button* BackButton() const { return backButton.get(); }
  Text* QualityStatusLabel() const { return qualityStatusLabel.get(); }
  void Configure(Button* back, Slider* master, Slider* music, Slider* sfx, Slider* sensitivity,
                 Text* masterValue, Text* musicValue, Text* sfxValue, Text* sensitivityValue,
                 Button* low, Button* medium, Button* high, Text* qualityStatus,
                 engine::core::GameObject* fullscreenRow, Button* fullscreen,
                 Text* fullscreenState);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct ChoiceButton {
    Ref<Button> button;
    engine::ui::Color authored;
  };

  void Wire();
  void OnVolumeMoved(Slider* slider, float value);
  void OnSensitivityMoved(float value);
  void OpenNameEditor();
  void OnNameEditorClosed();
  void SetLit(Button* button, bool lit) const;
  void FindTouchLayout();
  void ApplyTouchLayout();

  settings::SettingsReturnContext returnContext_ = settings::SettingsReturnContext::Lobby;
  std::function<void()> backAction_;
  bool suppressCallbacks_ = false;
  // Found at creation for the touch layout.
  Ref<engine::ui::RectTransform> popupRect_;
  Ref<engine::ui::RectTransform> leftRows_;
  Ref<engine::ui::RectTransform> rightRows_;
  Ref<engine::ui::VerticalLayoutGroup> volumeLayout_;
  engine::Vector2 popupSize_{0, 0};
  engine::Vector2 leftPosition_{0, 0};
  engine::Vector2 rightPosition_{0, 0};
  float rowSpacing_ = 0;
  // The authored colours of the choice buttons, which lit and unlit scale.
  std::vector<ChoiceButton> choices_;
  engine::core::Subscriptions wiring_;
  engine::core::Subscription profileClosed_;
};

}  // namespace brasswold::lobby
