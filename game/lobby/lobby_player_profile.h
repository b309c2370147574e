#pragma once
// The lobby's profile badge (display name, account level, XP bar, hero credits, coins and gems)
// with its modal name editor, which the settings screen reuses. The badge redraws whenever the
// profile or the language changes while it is enabled.
//
// The editor switches off every other control of the scene while it is open and gives exactly
// those back when it closes; Escape closes it (and takes that press, so the screen beneath stays
// open). On touch, while an on-screen keyboard covers part of the screen, the editor's popup is
// scaled down into what stays visible. Names are drawn as literal text: they may come from the
// server, and no markup in a name is ever read as such.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/math/types.h"
#include "engine/render/rect.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace brasswold::lobby {

class LobbyPlayerProfile : public engine::core::Component {
 public:
  static constexpr const char* kPopupName = "Popup";
  static constexpr int kNameLimit = 16;
  static constexpr const char* kLocalHint =
      "1-16 letters, numbers, spaces, - or _\nSaved on this device only";
  static constexpr const char* kAccountHint =
      "1-16 letters, numbers, spaces, - or _\nSaved to your cloud account";
  static constexpr const char* kInvalidName =
      "Enter a valid name (1-16 characters).\nYour previous name has been kept.";
  static constexpr const char* kNotCompleted = "ACTION NOT COMPLETED";

  template <class T>
  using Ref = engine::core::Ref<T>;

  // Authored; each may be missing.
  Ref<engine::ui::Button> profileButton;
  Ref<engine::ui::Text> nameLabel;
  Ref<engine::ui::Text> levelLabel;
  Ref<engine::ui::Text> xpLabel;
  Ref<engine::ui::Slider> xpBar;
  Ref<engine::ui::Text> heroCreditsLabel;
  // Opens the hero collection on its heroes tab.
  Ref<engine::ui::Button> heroCreditsButton;
  Ref<engine::ui::Text> coinsLabel;
  Ref<engine::ui::Text> gemsLabel;
  // The editor.
  Ref<engine::core::GameObject> dialog;
  Ref<engine::ui::InputField> nameInput;
  Ref<engine::ui::Text> messageLabel;
  Ref<engine::ui::Button> saveButton;
  Ref<engine::ui::Button> cancelButton;
  Ref<engine::ui::Button> closeButton;

  // Opens the name editor; nothing while it is open.
  void Open();
  // Starts saving the typed name and returns at once; nothing while a save is pending.
  void Save();
  // Closes the editor and gives the focus back to the badge.
  void Cancel();
  bool IsEditing() const;
  bool IsSaving() const { return saving_; }
  // Raised when the editor closes after having been open.
  engine::core::Event<>& Closed() { return closed_; }

  // The controls the open editor switched off.
  const std::vector<Ref<engine::ui::Selectable>>& DisabledControls() const {
    return disabledControls_;
  }

  // How much a popup of world size `popupSize` must shrink to fit into `visible` (screen
  // pixels) with a margin of 16 logical units on every side: at most 1, at least 0.1.
  static float KeyboardFitFactor(engine::render::Rect visible, engine::Vector2 popupSize,
                                 float pixelsPerUnit);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Refresh();
  static void OpenHeroCollection();
  void CloseEditor(bool restoreFocus);
  void FitPopupToKeyboard();
  void SetSaving(bool saving);
  static engine::core::Task<void> SaveTyped(Ref<LobbyPlayerProfile> self, std::string typed);

  std::vector<Ref<engine::ui::Selectable>> disabledControls_;
  Ref<engine::ui::RectTransform> popup_;
  engine::Vector2 popupPosition_{0, 0};
  engine::Vector3 popupScale_{1, 1, 1};
  bool saving_ = false;
  engine::core::Event<> closed_;
  engine::core::Subscriptions wiring_;
};

}  // namespace brasswold::lobby
