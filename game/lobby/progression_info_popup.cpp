/*
 * Wires the two buttons to a panel while the component is enabled and writes the panel's texts in
 * the current language. The panel's own active flag is the sole record of being open, so enabling
 * and disabling both force it shut.
 */
#include "game/lobby/progression_info_popup.h"

#include "game/localization/game_localization.h"

namespace brasswold::lobby {

using localization::GameLocalization;

void ProgressionInfoPopup::OnEnable() {
  if (engine::ui::Button* button = openButton.get())
    wiring_ += button->onClick().Subscribe([this] { Open(); });
  if (engine::ui::Button* button = closeButton.get())
    wiring_ += button->onClick().Subscribe([this] { Close(); });
  wiring_ += GameLocalization::Changed().Subscribe([this] { RefreshTexts(); });
  Close();
}

void ProgressionInfoPopup::OnDisable() {
  // Dropping the handlers here keeps the next enable from stacking a second set.
  wiring_.Clear();
  Close();
}

void ProgressionInfoPopup::Open() {
  // Written before the panel appears, so it never shows old text.
  RefreshTexts();
  if (engine::core::GameObject* shown = panel.get()) {
    shown->SetActive(true);
    shown->transform().SetAsLastSibling();
  }
}

void ProgressionInfoPopup::Close() {
  if (engine::core::GameObject* shown = panel.get()) shown->SetActive(false);
}

bool ProgressionInfoPopup::IsOpen() const {
  const engine::core::GameObject* shown = panel.get();
  return shown && shown->activeSelf();
}

void ProgressionInfoPopup::RefreshTexts() {
  if (engine::ui::Text* label = title.get()) label->SetText(GameLocalization::T(kTitle));
  if (engine::ui::Text* label = body.get()) label->SetText(GameLocalization::T(Explanation));
}

}  // namespace brasswold::lobby
