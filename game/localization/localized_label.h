#pragma once
// Keeps one text label in the current language: it draws when it becomes active and again at
// every change of the language while it is active. Screens use it for labels whose text they
// do not rewrite themselves.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"

namespace brasswold::localization {

class LocalizedLabel : public engine::core::Component {
 public:
  // The label's text in the current language.
  std::function<std::string()> make;

  void Redraw();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::core::Subscription changed_;
};

// Keeps `text` showing what `make` gives, now and after every language change.
LocalizedLabel* Localize(engine::ui::Text* text, std::function<std::string()> make);
// Keeps `text` showing the translation of one English text.
engine::ui::Text* Translated(engine::ui::Text* text, std::string english);

}  // namespace brasswold::localization
