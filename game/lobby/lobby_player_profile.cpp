/*
 * Shows the profile in a badge and runs the name editor, whose open state is the dialog's own
 * active flag. Open switches off outside controls and records them with the popup's placement;
 * Update then watches for Escape and fits the popup around the keyboard; CloseEditor, shared by
 * Cancel, Escape, a successful save and OnDisable, undoes what Open recorded. Saving is a
 * coroutine that may outlive the component, so it works through a reference and checks it after
 * the wait.
 */
#include "game/lobby/lobby_player_profile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/text/current_culture.h"
#include "engine/text/format.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_utility.h"
#include "game/cloud/cloud_account_service.h"
#include "game/input/escape_press.h"
#include "game/input/input_presentation_service.h"
#include "game/lobby/inventory_tabs.h"
#include "game/lobby/main_menu_controller.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/safe_area_service.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/local_player_name.h"

namespace brasswold::lobby {

namespace {

using engine::core::GameObject;
using engine::render::Rect;
using localization::GameLocalization;
using progression::LocalHeroProgression;
using progression::LocalPlayerName;

constexpr float kKeyboardMarginUnits = 16;

// The root counts as inside itself, and a null object is inside nothing.
bool IsInside(const GameObject* object, const GameObject* root) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o == root) return true;
  return false;
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// Takes the tighter of the two directions. A visible area of 800 x 400, a popup of 600 x 500 and
// one pixel per unit give a margin of 32, so 368 / 500 = 0.736 by height and 1.28 by width, and
// the result is 0.736. Popup sides under 1 are divided as 1, which avoids a division by zero, and
// the floor of 0.1 keeps the scale positive when the margin exceeds the visible area.
float LobbyPlayerProfile::KeyboardFitFactor(Rect visible, engine::Vector2 popupSize,
                                            float pixelsPerUnit) {
  const float margin = 2 * kKeyboardMarginUnits * pixelsPerUnit;
  const float byHeight = std::max(0.1f, (visible.height - margin) / std::max(1.0f, popupSize.y));
  const float byWidth = std::max(0.1f, (visible.width - margin) / std::max(1.0f, popupSize.x));
  return std::min({1.0f, byHeight, byWidth});
}

void LobbyPlayerProfile::OnEnable() {
  // A name may come from the server: never read as markup.
  if (engine::ui::Text* name = nameLabel.get()) name->SetSupportRichText(false);
  wiring_ += LocalHeroProgression::Changed().Subscribe([this] { Refresh(); });
  wiring_ += GameLocalization::Changed().Subscribe([this] { Refresh(); });
  Refresh();
  if (engine::ui::Button* button = heroCreditsButton.get())
    wiring_ += button->onClick().Subscribe([] { OpenHeroCollection(); });
  if (engine::ui::Button* button = profileButton.get())
    wiring_ += button->onClick().Subscribe([this] { Open(); });
  if (engine::ui::Button* button = saveButton.get())
    wiring_ += button->onClick().Subscribe([this] { Save(); });
  for (engine::ui::Button* button : {cancelButton.get(), closeButton.get()})
    if (button) wiring_ += button->onClick().Subscribe([this] { Cancel(); });
}

void LobbyPlayerProfile::OpenHeroCollection() {
  MainMenuController* menu = engine::core::FindFirstObjectByType<MainMenuController>();
  if (!menu) return;
  // The inventory opens first and the tab is chosen after it, so a player who last looked at
  // another tab still goes to the heroes. The tab change is ignored while the collection's dialog
  // is open.
  menu->OpenInventory();
  if (InventoryTabs* tabs = menu->GetComponentInChildren<InventoryTabs>(true)) tabs->ShowHeroes();
}

void LobbyPlayerProfile::OnDisable() {
  wiring_.Clear();
  // Gives the other controls back even when the badge goes away in mid-edit; the focus is left
  // alone.
  CloseEditor(false);
}

void LobbyPlayerProfile::Update() {
  if (!IsEditing()) return;
  if (input::EscapePress::Take()) {
    CloseEditor(true);
    return;
  }
  FitPopupToKeyboard();
}

bool LobbyPlayerProfile::IsEditing() const {
  const GameObject* editor = dialog.get();
  return editor && editor->activeSelf();
}

void LobbyPlayerProfile::Refresh() {
  if (engine::ui::Text* label = nameLabel.get()) label->SetText(LocalPlayerName::Value());
  if (engine::ui::Text* label = levelLabel.get())
    label->SetText(std::to_string(LocalHeroProgression::AccountLevel()));
  // Zero XP to the next level stands for the top level: the text says so, the bar is full and the
  // division is skipped. Otherwise 50 of 200 gives 0.25.
  const int32_t inLevel = LocalHeroProgression::AccountXpInLevel();
  const int32_t toNext = LocalHeroProgression::AccountXpToNext();
  if (engine::ui::Text* label = xpLabel.get())
    label->SetText(toNext != 0 ? engine::text::Format("{0} / {1}", inLevel, toNext)
                               : GameLocalization::T("MAX LEVEL"));
  if (engine::ui::Slider* bar = xpBar.get())
    bar->SetValue(toNext != 0 ? static_cast<float>(inLevel) / static_cast<float>(toNext) : 1.0f);
  const std::pair<engine::ui::Text*, int32_t> balances[] = {
      {heroCreditsLabel.get(), LocalHeroProgression::HeroCredits()},
      {coinsLabel.get(), LocalHeroProgression::Coins()},
      {gemsLabel.get(), LocalHeroProgression::Gems()}};
  for (const auto& [label, amount] : balances)
    if (label) label->SetText(engine::text::CurrentCulture::Grouped(amount));
}

void LobbyPlayerProfile::Open() {
  GameObject* editor = dialog.get();
  if (!editor || IsEditing()) return;
  for (engine::ui::Selectable* control : engine::ui::Selectable::allSelectables()) {
    // A control that was already off is not recorded, so closing won't switch on something that
    // was meant to stay off. The editor's own controls are skipped to keep it usable.
    if (!control->interactable() || IsInside(control->gameObject(), editor)) continue;
    control->SetInteractable(false);
    disabledControls_.push_back(control);
  }
  editor->SetActive(true);
  editor->transform().SetAsLastSibling();
  popup_.Reset();
  // Only a direct child is taken. Its placement is saved before any keyboard fit, as the baseline
  // for FitPopupToKeyboard and CloseEditor; without a popup the fit does nothing.
  if (engine::core::Transform* child = editor->transform().Find(kPopupName);
      child && child->parent() == &editor->transform()) {
    if (auto* rect = child->gameObject()->GetComponent<engine::ui::RectTransform>()) {
      popup_ = rect;
      popupPosition_ = rect->anchoredPosition();
      popupScale_ = rect->transform().localScale();
    }
  }
  if (engine::ui::Text* message = messageLabel.get())
    message->SetText(
        GameLocalization::T(cloud::CloudAccountService::UsesCloud() ? kAccountHint : kLocalHint));
  if (engine::ui::InputField* field = nameInput.get()) {
    field->SetCharacterLimit(kNameLimit);
    field->SetText(LocalPlayerName::Value());
    field->Select();
    field->ActivateInputField();
  }
}

void LobbyPlayerProfile::Save() {
  engine::ui::InputField* field = nameInput.get();
  if (saving_ || !field) return;
  SaveTyped(this, field->text()).Detach("display name save");
}

void LobbyPlayerProfile::Cancel() {
  CloseEditor(true);
}

engine::core::Task<void> LobbyPlayerProfile::SaveTyped(Ref<LobbyPlayerProfile> self,
                                                       std::string typed) {
  self->SetSaving(true);
  bool saved = false;
  try {
    // The component may be destroyed during this wait, so self is looked up again on both ways
    // out.
    saved = co_await LocalPlayerName::SaveAsync(typed);
  } catch (...) {
    // The failure goes on to the log; the editor stays as it was, ready for another try.
    if (LobbyPlayerProfile* profile = self.get()) profile->SetSaving(false);
    throw;
  }
  LobbyPlayerProfile* profile = self.get();
  if (!profile) co_return;
  profile->SetSaving(false);
  if (saved) {
    if (engine::ui::Text* label = profile->nameLabel.get())
      label->SetText(LocalPlayerName::Value());
    profile->CloseEditor(true);
    co_return;
  }
  // A name that passes the rules was refused elsewhere (the account did not take it).
  std::string normalized;
  const bool valid = LocalPlayerName::TryNormalize(typed, normalized);
  if (engine::ui::Text* message = profile->messageLabel.get())
    message->SetText(GameLocalization::T(valid ? kNotCompleted : kInvalidName));
  if (engine::ui::InputField* field = profile->nameInput.get()) field->ActivateInputField();
}

void LobbyPlayerProfile::SetSaving(bool saving) {
  saving_ = saving;
  if (engine::ui::Button* button = saveButton.get()) button->SetInteractable(!saving);
}

void LobbyPlayerProfile::CloseEditor(bool restoreFocus) {
  // The popup goes back to its saved placement before the reference is dropped; otherwise the next
  // Open could record a scale shrunk for the keyboard as the baseline.
  if (engine::ui::RectTransform* rect = popup_.get()) {
    rect->SetAnchoredPosition(popupPosition_);
    rect->transform().SetLocalScale(popupScale_);
  }
  popup_.Reset();
  // Read before the dialog is switched off, since IsEditing looks at that flag. Closing an editor
  // that was not open moves no focus and raises no event.
  const bool wasOpen = IsEditing();
  if (GameObject* editor = dialog.get()) editor->SetActive(false);
  for (const Ref<engine::ui::Selectable>& control : disabledControls_)
    if (engine::ui::Selectable* c = control.get()) c->SetInteractable(true);
  disabledControls_.clear();
  // Focus comes after the controls are back on, as the badge's button can be among those Open
  // switched off.
  if (restoreFocus && wasOpen) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (engine::ui::Button* button = profileButton.get(); events && button)
      events->SetSelectedGameObject(button->gameObject());
  }
  if (wasOpen) closed_.Raise();
}

void LobbyPlayerProfile::FitPopupToKeyboard() {
  engine::ui::RectTransform* rect = popup_.get();
  if (!rect) return;
  const Rect visible = match_ui::SafeAreaService::KeyboardVisibleRect();
  // A visible area equal to the safe area is taken as no keyboard, and the popup returns to its
  // saved placement.
  if (!input::InputPresentationService::IsTouch() ||
      SameRect(visible, match_ui::SafeAreaService::Current())) {
    rect->SetAnchoredPosition(popupPosition_);
    rect->transform().SetLocalScale(popupScale_);
    return;
  }
  auto* parent =
      rect->transform().parent()
          ? rect->transform().parent()->gameObject()->GetComponent<engine::ui::RectTransform>()
          : nullptr;
  const engine::Vector2 centre{visible.x + visible.width / 2, visible.y + visible.height / 2};
  const std::optional<engine::Vector3> world =
      parent ? engine::ui::RectTransformUtility::ScreenPointToWorldPointInRectangle(parent, centre,
                                                                                    nullptr)
             : std::nullopt;
  // The scale is reset before measuring. Otherwise a popup 500 tall, shrunk to 368 by the last
  // frame's 0.736, would seem to fit, get a factor of 1 and jump back to full size, switching from
  // frame to frame.
  rect->transform().SetLocalScale(popupScale_);
  const engine::Vector3 lossy = rect->transform().lossyScale();
  const engine::Vector2 size{rect->rect().width * std::abs(lossy.x),
                             rect->rect().height * std::abs(lossy.y)};
  const float fit =
      KeyboardFitFactor(visible, size, input::WebInputEnvironment::PixelsPerLogicalUnit());
  rect->transform().SetLocalScale(popupScale_ * fit);
  // Without a parent rectangle, or when the conversion fails, the popup shrinks but is not moved.
  if (world) rect->transform().SetPosition(*world);
}

}  // namespace brasswold::lobby
