#pragma once
// One card of the mode select: the mode's artwork, name, format, description and map, and the
// look of the chosen card (glow, frame, the "selected" label, the format in the highlight
// colour, a slight enlargement).

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace brasswold::lobby {

class ModeCardView : public engine::core::Component {
 public:
  static constexpr float kSelectedScale = 1.025f;

  // Authored.
  engine::core::Ref<engine::ui::Button> button;
  engine::core::Ref<engine::ui::Image> artworkImage;
  engine::core::Ref<engine::ui::Image> selectionGlow;
  engine::core::Ref<engine::ui::Image> selectionFrame;
  engine::core::Ref<engine::ui::Text> modeNameLabel;
  engine::core::Ref<engine::ui::Text> formatLabel;
  engine::core::Ref<engine::ui::Text> descriptionLabel;
  engine::core::Ref<engine::ui::Text> mapLabel;
  engine::core::Ref<engine::ui::Text> selectedLabel;
  engine::ui::Color idleColor{1, 1, 1, 1};
  engine::ui::Color selectedColor{1, 0.82f, 0.2f, 1};

  engine::ui::Button* Button() const { return button.get(); }
  // Raised with this card when its button is clicked.
  engine::core::Event<ModeCardView*>& SelectionRequested() { return selectionRequested_; }

  // Writes each text and the artwork into what is set.
  void Configure(const std::string& modeName, const std::string& format,
                 const std::string& description, const std::string& map,
                 std::shared_ptr<engine::render::Sprite> artwork);
  void SetSelected(bool selected);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::core::Subscription clicked_;
  engine::core::Event<ModeCardView*> selectionRequested_;
};

}  // namespace brasswold::lobby
