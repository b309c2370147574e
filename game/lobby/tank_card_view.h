#pragma once
// One hero's card in the collection: its name, a portrait or a live thumbnail, the rarity
// frame, the power bar and stars, and while the hero is locked a lock with its hero-credit
// price. It follows the language and the player's progression while it is enabled.

#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/types.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/lobby/tank_thumbnail_renderer.h"

namespace engine::core {
class ObjectTemplate;
}

namespace brasswold::lobby {

class TankCardView : public engine::core::Component {
 public:
  static constexpr int kRarities = 5;
  static constexpr engine::ui::Color kLockedPortrait{0.48f, 0.49f, 0.53f, 1};
  // What is left of the rarity colour on a locked card.
  static constexpr float kLockedFrameShade = 0.58f;

  // Authored (each may be missing).
  engine::core::Ref<engine::ui::Button> button;
  engine::core::Ref<TankThumbnailRenderer> thumbnail;
  engine::core::Ref<engine::ui::Image> selectionFrame;
  engine::core::Ref<engine::ui::Text> nameLabel;
  engine::core::Ref<engine::ui::Text> selectedLabel;
  engine::core::Ref<engine::ui::Image> portrait;
  engine::core::Ref<engine::ui::Image> rarityFrame;
  // Indexed by HeroRarity; a missing element leaves the frame as it is.
  std::array<std::shared_ptr<engine::render::Sprite>, kRarities> raritySprites{};
  std::array<engine::ui::Color, kRarities> rarityTints{};
  bool hasRarityTints = false;
  engine::core::Ref<engine::ui::Text> powerLevelLabel;
  engine::core::Ref<engine::ui::Text> powerProgressLabel;
  engine::core::Ref<engine::ui::Image> powerProgressFill;
  engine::core::Ref<engine::core::GameObject> starsRoot;
  engine::core::Ref<engine::core::GameObject> lockRoot;
  engine::core::Ref<engine::ui::Text> unlockCostLabel;
  engine::core::Ref<engine::ui::Text> lockedRarityLabel;

  const std::string& HeroId() const { return heroId_; }
  engine::ui::Button* Button() const { return button.get(); }
  bool IsUnlocked() const;
  engine::Vector3 LayoutScale() const { return layoutScale_; }

  // Shows the hero of that id: its portrait when the catalog has one and the card has a
  // portrait image, else the model of `visualTemplate` as a live thumbnail.
  void Configure(const std::string& tankName,
                 std::shared_ptr<engine::core::ObjectTemplate> visualTemplate);
  void RefreshProgress();
  void SetSelected(bool selected);
  void SetLayoutScale(float scale);

  engine::core::Event<TankCardView*>& SelectionRequested() { return selectionRequested_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void RefreshName();
  void RefreshStars(int power);

  std::string heroId_;
  engine::Vector3 layoutScale_{1, 1, 1};
  engine::core::Subscription clicked_;
  engine::core::Subscriptions changes_;
  engine::core::Event<TankCardView*> selectionRequested_;
};

}  // namespace brasswold::lobby
