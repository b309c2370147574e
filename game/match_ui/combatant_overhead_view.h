#pragma once
// One overhead plate: the combatant's name coloured by its relation to the player, a health
// bar with the health in figures, for the player alone the magazine as a row of segments, and
// in Reactor Rush and Battle Royale the cells or power cubes it carries.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/common/match_types.h"

namespace brasswold::combat {
class TankWeapon;
}
namespace brasswold::match {
class MatchCombatant;
}  // namespace brasswold::match
namespace brasswold::match::modes {
class BattleRoyalePowerState;
}  // namespace brasswold::match::modes

namespace brasswold::match_ui {

class CombatantOverheadView : public engine::core::Component {
 public:
  template <class T>
  using Ref = engine::core::Ref<T>;

  // Authored on the template.
  Ref<engine::ui::RectTransform> rectangle;
  Ref<engine::ui::CanvasGroup> canvasGroup;
  Ref<engine::ui::Text> nameLabel;
  Ref<engine::ui::Slider> healthSlider;
  Ref<engine::ui::Text> healthLabel;
  Ref<engine::core::GameObject> ammoRoot;
  Ref<engine::ui::RectTransform> ammoSegmentsRoot;
  Ref<engine::ui::Image> ammoSegmentTemplate;
  std::shared_ptr<engine::render::Sprite> ammoEmptySprite;
  Ref<engine::core::GameObject> carriedCellsRoot;
  Ref<engine::ui::Text> carriedCellsLabel;
  Ref<engine::ui::Image> carriedCellsIcon;
  std::shared_ptr<engine::render::Sprite> powerUpIcon;

  // The relation colours, the floor markers' too (`common::RelationColor`).
  static engine::ui::Color LocalNameColor();
  static engine::ui::Color AllyNameColor();
  static engine::ui::Color EnemyNameColor();
  static engine::ui::Color PowerUpColor();

  engine::ui::RectTransform* Rectangle() const { return rectangle.get(); }
  match::MatchCombatant* Combatant() const { return combatant_.get(); }
  engine::ui::Text* NameLabel() const { return nameLabel.get(); }
  engine::ui::Slider* HealthSlider() const { return healthSlider.get(); }
  engine::ui::Text* HealthLabel() const { return healthLabel.get(); }
  engine::core::GameObject* AmmoRoot() const { return ammoRoot.get(); }
  engine::core::GameObject* CarriedCellsRoot() const { return carriedCellsRoot.get(); }
  engine::ui::Text* CarriedCellsLabel() const { return carriedCellsLabel.get(); }
  engine::ui::Image* CarriedCellsIcon() const { return carriedCellsIcon.get(); }
  int32_t AmmoSegmentCount() const { return static_cast<int32_t>(ammoSegments_.size()); }
  // None out of range.
  engine::ui::Image* GetAmmoSegment(int32_t index) const;

  // The plate is active only with a combatant; the magazine row is rebuilt at the next refresh.
  void Bind(match::MatchCombatant* source);
  void Refresh(common::GameModeKind mode, bool isLocal, bool hostile);
  // Off screen the plate stays active with alpha 0.
  void SetOnScreen(bool visible);

  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  // What a refresh reads: while all of it stays, the widgets already show it.
  struct Shown {
    common::GameModeKind mode = common::GameModeKind::Annihilation;
    bool isLocal = false;
    bool hostile = false;
    float health = 0;
    float maxHealth = 0;
    int32_t ammo = 0;
    int32_t ammoCapacity = 0;
    int32_t carried = 0;
    bool operator==(const Shown&) const = default;
  };
  Shown Read(common::GameModeKind mode, bool isLocal, bool hostile);
  void RefreshMagazine(const combat::TankWeapon* weapon);
  void EnsureSegments(int32_t capacity);

  Ref<match::MatchCombatant> combatant_;
  Ref<match::modes::BattleRoyalePowerState> powerState_;
  std::shared_ptr<engine::render::Sprite> gemIcon_;
  engine::ui::Color gemColor_{1, 1, 1, 1};
  bool iconCached_ = false;
  // The "Available Shot" fills; their slots are their parents.
  std::vector<Ref<engine::ui::Image>> ammoSegments_;
  int32_t configuredAmmoCapacity_ = -1;
  // Most plates show the same from one frame to the next, and setting every widget again
  // visits each of them: a refresh that reads what it showed last time stops there.
  Shown shown_;
  bool hasShown_ = false;
};

}  // namespace brasswold::match_ui
