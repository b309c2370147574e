/*
 * Keeps one current tab and draws everything from it. A tab button or one of the Show methods goes
 * through Select, which may refuse, then stores the tab and calls Refresh for labels, colours and
 * focus marks; Refresh ends in ApplyVisibility, which switches the objects. Clicks stay wired from
 * Awake to OnDestroy, but the language subscription lasts only while enabled, so OnEnable redraws
 * to catch a change missed in between.
 */
#include "game/lobby/inventory_tabs.h"

#include <string>

#include "game/lobby/tank_selection_controller.h"
#include "game/localization/game_localization.h"

namespace brasswold::lobby {

namespace {

using engine::core::GameObject;
using localization::GameLocalization;

// Indexed by the enum's value, so the order must match InventoryTab; the entries are also the
// localization keys.
constexpr std::array<const char*, 3> kTabNames = {"HEROES", "ITEMS", "SKINS"};

}  // namespace

void InventoryTabs::Awake() {
  collection_ = GetComponent<TankSelectionController>();
  constexpr std::array<InventoryTab, 3> tabs = {InventoryTab::Heroes, InventoryTab::Items,
                                                InventoryTab::Skins};
  for (size_t i = 0; i < tabButtons.size(); ++i) {
    // The tab is captured by value, since the loop index has moved on by the time a click arrives.
    if (engine::ui::Button* b = tabButtons[i].get())
      clicks_ += b->onClick().Subscribe([this, tab = tabs[i]] { Select(tab); });
  }
}

void InventoryTabs::OnDestroy() {
  clicks_.Clear();
}

void InventoryTabs::OnEnable() {
  languageChanged_ = GameLocalization::Changed().Subscribe([this] { Refresh(); });
  Refresh();
}

void InventoryTabs::OnDisable() {
  languageChanged_.Reset();
}

void InventoryTabs::Select(InventoryTab tab) {
  if (const TankSelectionController* c = collection_.get(); c && c->IsModalOpen()) return;
  current_ = tab;
  if (tab == InventoryTab::Heroes) {
    if (TankSelectionController* c = collection_.get()) c->RefreshPresentation();
  }
  Refresh();
}

void InventoryTabs::Refresh() {
  const auto current = static_cast<size_t>(current_);
  for (size_t i = 0; i < kTabNames.size(); ++i) {
    if (engine::ui::Text* label = tabLabels[i].get()) {
      label->SetText(GameLocalization::T(kTabNames[i]));
      label->SetColor(i == current ? engine::ui::kWhite : kIdleTab);
    }
    if (GameObject* focus = tabFocus[i].get()) focus->SetActive(i == current);
  }
  if (engine::ui::Text* title = placeholderTitle.get())
    title->SetText(GameLocalization::T(kTabNames[current]));
  if (engine::ui::Text* soon = comingSoon.get()) soon->SetText(GameLocalization::T("COMING SOON"));
  ApplyVisibility();
}

void InventoryTabs::ApplyVisibility() {
  const bool heroes = current_ == InventoryTab::Heroes;
  for (const auto& object : heroContent)
    if (GameObject* o = object.get()) o->SetActive(heroes);
  // Hero actions are only switched off here, never on: coming back to Heroes leaves their state to
  // other code.
  if (!heroes) {
    for (const auto& object : heroActions)
      if (GameObject* o = object.get()) o->SetActive(false);
  }
  if (GameObject* p = placeholder.get()) p->SetActive(!heroes);
}

}  // namespace brasswold::lobby
