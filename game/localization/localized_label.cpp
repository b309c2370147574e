/*
 * Ties a label to the language through a component on the text's own object. `make` is called at
 * every redraw, so it must look the text up anew rather than return a stored translation.
 */
#include "game/localization/localized_label.h"

#include <utility>

#include "engine/core/game_object.h"
#include "game/localization/game_localization.h"

namespace brasswold::localization {

void LocalizedLabel::OnEnable() {
  changed_ = GameLocalization::Changed().Subscribe([this] { Redraw(); });
  Redraw();
}

void LocalizedLabel::OnDisable() {
  changed_.Reset();
}

void LocalizedLabel::Redraw() {
  // OnEnable can run before Localize has set `make`; Localize redraws once it is set.
  if (!make) return;
  if (auto* text = GetComponent<engine::ui::Text>()) text->SetText(make());
}

LocalizedLabel* Localize(engine::ui::Text* text, std::function<std::string()> make) {
  auto* label = text->gameObject()->AddComponent<LocalizedLabel>();
  label->make = std::move(make);
  label->Redraw();
  return label;
}

engine::ui::Text* Translated(engine::ui::Text* text, std::string english) {
  Localize(text, [english = std::move(english)] { return GameLocalization::T(english); });
  return text;
}

}  // namespace brasswold::localization
