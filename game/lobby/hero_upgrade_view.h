#pragma once
// The upgrade panel of an unlocked hero: the next power level and its coin price, the button's
// look (affordable, too dear, at the maximum), or the maximum.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace brasswold::lobby {

class HeroUpgradeView : public engine::core::Component {
 public:
  // Authored (each may be missing).
  engine::core::Ref<engine::ui::Image> buttonImage;
  engine::core::Ref<engine::ui::Text> buttonLabel;
  engine::core::Ref<engine::ui::Text> powerLabel;
  engine::core::Ref<engine::ui::Text> statsPreview;
  engine::core::Ref<engine::core::GameObject> costRoot;
  engine::core::Ref<engine::ui::Text> coinsLabel;
  std::shared_ptr<engine::render::Sprite> availableSprite;
  std::shared_ptr<engine::render::Sprite> insufficientSprite;
  std::shared_ptr<engine::render::Sprite> maxSprite;

  void Refresh(int power, int coinsCost, bool available);
};

}  // namespace brasswold::lobby
