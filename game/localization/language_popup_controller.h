#pragma once
// The language chooser of the settings screen: five language buttons, each with a check mark
// shown while its language is current, and a close button. A button makes its language
// current at once (stored and saved); the popup stays open and its marks follow the language.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "game/localization/game_localization.h"

namespace brasswold::localization {

class LanguagePopupController : public engine::core::Component {
 public:
  // Authored; any of them may be missing.
  engine::core::Ref<engine::ui::Button> closeButton;
  engine::core::Ref<engine::ui::Button> englishButton;
  engine::core::Ref<engine::ui::Button> frenchButton;
  engine::core::Ref<engine::core::GameObject> englishCheck;
  engine::core::Ref<engine::core::GameObject> frenchCheck;
  engine::core::Ref<engine::ui::Button> spanishButton;
  engine::core::Ref<engine::ui::Button> portugueseButton;
  engine::core::Ref<engine::ui::Button> italianButton;
  engine::core::Ref<engine::core::GameObject> spanishCheck;
  engine::core::Ref<engine::core::GameObject> portugueseCheck;
  engine::core::Ref<engine::core::GameObject> italianCheck;

  // Shows the popup above its siblings.
  void Open();
  void Close();
  bool IsOpen() const { return gameObject()->activeSelf(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Choose(GameLanguage language);
  void Refresh();

  engine::core::Subscriptions wiring_;
};

}  // namespace brasswold::localization
