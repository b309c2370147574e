#pragma once
// The hero collection: every hero's card in a grid (unlocked ones first), the selected hero's
// details, its unlock or upgrade, and the hero to play. The screen stores nothing itself: the
// lobby takes the selection from SelectionChanged and ContinueRequested. A locked hero can be
// inspected but never becomes the selection.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/lobby/hero_unlock_panel.h"
#include "game/lobby/hero_upgrade_view.h"
#include "game/lobby/inventory_tabs.h"
#include "game/lobby/tank_details_view.h"
#include "game/lobby/tank_selection_data.h"

namespace brasswold::lobby {

class TankCardView;

class TankSelectionController : public engine::core::Component {
 public:
  static constexpr const char* kUnknownHero = "UNKNOWN HERO — SELECT AGAIN";
  // Between the top of the viewport and a row brought into view.
  static constexpr float kRevealMargin = 16;

  // Authored (each reference may be missing).
  TankSelectionContext context = TankSelectionContext::Collection;
  std::vector<TankSelectionData> tanks;
  engine::core::Ref<engine::core::GameObject> heroScrollRoot;
  engine::core::Ref<TankDetailsView> detailsView;
  engine::core::Ref<engine::ui::Button> backButton;
  engine::core::Ref<engine::ui::Button> primaryButton;
  engine::core::Ref<engine::ui::Button> upgradeButton;
  engine::core::Ref<engine::ui::Text> upgradeLabel;
  engine::core::Ref<HeroUpgradeView> upgradeView;
  engine::core::Ref<engine::core::GameObject> selectedModePanel;
  engine::core::Ref<engine::ui::Text> selectedModeLabel;
  engine::core::Ref<HeroUnlockPanel> unlockPanel;
  engine::core::Ref<engine::ui::Text> unlockedCountLabel;
  int32_t selectedIndex = 0;

  // Opens on the Heroes tab with that hero selected, raising nothing.
  void Show(const std::string& selectedTankId, const std::string& selectedMode);
  void Hide();
  // Selects the cheapest locked hero, raising nothing, and scrolls it into view.
  void FocusLocked();
  // Shows a message as given (already translated) where the mode would stand.
  void ShowError(const std::string& message);
  void RefreshPresentation() { RefreshLanguage(); }
  bool IsVisible() const { return gameObject()->activeSelf(); }
  bool IsModalOpen() const;
  // Empty when nothing is selected.
  std::string SelectedTankId() const;
  const TankSelectionData* Selected() const;

  // The buttons' handlers.
  void RequestBack() { backRequested_.Raise(); }
  void RequestPrimary();
  void RequestUpgrade();

  engine::core::Event<>& BackRequested() { return backRequested_; }
  // An unlocked hero became the selection.
  engine::core::Event<std::string>& SelectionChanged() { return selectionChanged_; }
  // The player confirmed the selected unlocked hero.
  engine::core::Event<std::string>& ContinueRequested() { return continueRequested_; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SelectTank(const std::string& tankId, bool notify);
  void SelectIndex(int32_t index, bool notify);
  void HandleCardSelection(TankCardView* card);
  void SelectUnlocked(const std::string& heroId);
  void RefreshLanguage();
  void RefreshUpgrade();
  void StartReveal();
  engine::core::Routine RevealSelection();
  static engine::core::Task<void> RunUpgrade(engine::core::Ref<TankSelectionController> self,
                                             std::string heroId);

  engine::core::Ref<InventoryTabs> inventory_;
  engine::core::Subscriptions wiring_;
  engine::core::Subscriptions changes_;
  engine::core::Event<> backRequested_;
  engine::core::Event<std::string> selectionChanged_;
  engine::core::Event<std::string> continueRequested_;
};

}  // namespace brasswold::lobby
