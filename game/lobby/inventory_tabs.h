#pragma once
// The three tabs over the collection: Heroes, Items and Skins. Only Heroes has content; the
// other two show a "coming soon" placeholder in place of the hero grid and its actions. No tab
// changes while the collection's unlock dialog holds the screen.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace brasswold::lobby {

class TankSelectionController;

enum class InventoryTab : int32_t { Heroes = 0, Items = 1, Skins = 2 };

class InventoryTabs : public engine::core::Component {
 public:
  static constexpr engine::ui::Color kIdleTab{87 / 255.0f, 197 / 255.0f, 245 / 255.0f, 1};

  // Authored, in tab order.
  std::array<engine::core::Ref<engine::ui::Button>, 3> tabButtons;
  std::array<engine::core::Ref<engine::ui::Text>, 3> tabLabels;
  std::array<engine::core::Ref<engine::core::GameObject>, 3> tabFocus;
  std::vector<engine::core::Ref<engine::core::GameObject>> heroContent;
  std::vector<engine::core::Ref<engine::core::GameObject>> heroActions;
  engine::core::Ref<engine::core::GameObject> placeholder;
  engine::core::Ref<engine::ui::Text> placeholderTitle;
  engine::core::Ref<engine::ui::Text> comingSoon;

  InventoryTab Current() const { return current_; }
  void ShowHeroes() { Select(InventoryTab::Heroes); }
  void ShowItems() { Select(InventoryTab::Items); }
  void ShowSkins() { Select(InventoryTab::Skins); }
  void ApplyVisibility();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Select(InventoryTab tab);
  void Refresh();

  engine::core::Ref<TankSelectionController> collection_;
  InventoryTab current_ = InventoryTab::Heroes;
  engine::core::Subscriptions clicks_;
  engine::core::Subscription languageChanged_;
};

}  // namespace brasswold::lobby
