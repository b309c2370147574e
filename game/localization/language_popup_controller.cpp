/*
 * Drives a language chooser whose check marks are not set by the click itself. A choice goes to
 * GameLocalization, whose Changed event calls Refresh, so the marks also follow a language set
 * elsewhere while the popup is enabled.
 */
#include "game/localization/language_popup_controller.h"

#include <utility>

namespace brasswold::localization {

void LanguagePopupController::Open() {
  gameObject()->SetActive(true);
  transform().SetAsLastSibling();
  Refresh();
}

void LanguagePopupController::Close() {
  gameObject()->SetActive(false);
}

void LanguagePopupController::OnEnable() {
  if (engine::ui::Button* close = closeButton.get())
    wiring_ += close->onClick().Subscribe([this] { Close(); });
  const std::pair<engine::ui::Button*, GameLanguage> choices[] = {
      {englishButton.get(), GameLanguage::English},
      {frenchButton.get(), GameLanguage::French},
      {spanishButton.get(), GameLanguage::Spanish},
      {portugueseButton.get(), GameLanguage::Portuguese},
      {italianButton.get(), GameLanguage::Italian}};
  // Missing buttons are skipped. The language is captured by value because the handler outlives
  // this loop.
  for (const auto& [button, language] : choices)
    if (button)
      wiring_ += button->onClick().Subscribe([this, language = language] { Choose(language); });
  wiring_ += GameLocalization::Changed().Subscribe([this] { Refresh(); });
  Refresh();
}

void LanguagePopupController::OnDisable() {
  // Drops the handlers OnEnable added, so enabling again does not make a click act twice.
  wiring_.Clear();
}

void LanguagePopupController::Choose(GameLanguage language) {
  GameLocalization::SetLanguage(language);
}

void LanguagePopupController::Refresh() {
  const GameLanguage current = GameLocalization::Current();
  const std::pair<engine::core::GameObject*, GameLanguage> checks[] = {
      {englishCheck.get(), GameLanguage::English},
      {frenchCheck.get(), GameLanguage::French},
      {spanishCheck.get(), GameLanguage::Spanish},
      {portugueseCheck.get(), GameLanguage::Portuguese},
      {italianCheck.get(), GameLanguage::Italian}};
  // The languages in the list differ, so one entry matches and the other marks are hidden.
  for (const auto& [check, language] : checks)
    if (check) check->SetActive(language == current);
}

}  // namespace brasswold::localization
