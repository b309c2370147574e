/*
 * Puts a mode's texts and artwork on its card, switches the chosen look on and off, and passes
 * button clicks on as an event that carries the card. A click does not change the card's look by
 * itself; whoever listens answers through SetSelected.
 */
#include "game/lobby/mode_card_view.h"

#include "engine/core/game_object.h"

namespace brasswold::lobby {

namespace {

// An unset label is skipped, so a card may lack some of its parts.
void Write(engine::ui::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}

void ShowIf(engine::core::Component* part, bool visible) {
  if (part) part->gameObject()->SetActive(visible);
}

}  // namespace

void ModeCardView::Awake() {
  if (engine::ui::Button* b = button.get())
    clicked_ = b->onClick().Subscribe([this] { selectionRequested_.Raise(this); });
}

void ModeCardView::OnDestroy() {
  clicked_.Reset();
}

void ModeCardView::Configure(const std::string& modeName, const std::string& format,
                             const std::string& description, const std::string& map,
                             std::shared_ptr<engine::render::Sprite> artwork) {
  Write(modeNameLabel.get(), modeName);
  Write(formatLabel.get(), format);
  Write(descriptionLabel.get(), description);
  Write(mapLabel.get(), map);
  if (engine::ui::Image* image = artworkImage.get()) image->SetSprite(std::move(artwork));
}

void ModeCardView::SetSelected(bool selected) {
  ShowIf(selectionGlow.get(), selected);
  ShowIf(selectionFrame.get(), selected);
  ShowIf(selectedLabel.get(), selected);
  if (engine::ui::Text* label = formatLabel.get())
    label->SetColor(selected ? selectedColor : idleColor);
  // Set in both cases, so a card that is no longer chosen shrinks back from 1.025 to 1.
  const float scale = selected ? kSelectedScale : 1.0f;
  transform().SetLocalScale({scale, scale, scale});
}

}  // namespace brasswold::lobby
