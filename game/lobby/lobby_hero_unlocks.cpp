/*
 * Measures the player's hero credits against the cost of the next locked hero and writes the
 * result into texts, a badge and a bar. Enabling subscribes to profile and language changes and
 * draws once; disabling drops the subscriptions, so the draw on the next enable catches up. In
 * placeholder mode Refresh hands over to ShowPlaceholder and returns before it reads the profile.
 */
#include "game/lobby/lobby_hero_unlocks.h"

#include <algorithm>
#include <memory>

#include "engine/text/format.h"
#include "game/lobby/main_menu_controller.h"
#include "game/localization/game_localization.h"
#include "game/progression/hero_unlock_economy.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::lobby {

namespace {

using localization::GameLocalization;
using progression::LocalHeroProgression;

void SetShown(engine::core::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Turns an unset reference into a null object, which SetShown accepts, so callers can chain the
// two without a check.
template <class T>
engine::core::GameObject* ObjectOf(const engine::core::Ref<T>& ref) {
  T* target = ref.get();
  return target ? target->gameObject() : nullptr;
}

}  // namespace

void LobbyHeroUnlocks::OnEnable() {
  wiring_ += LocalHeroProgression::Changed().Subscribe([this] { Refresh(); });
  wiring_ += GameLocalization::Changed().Subscribe([this] { Refresh(); });
  // The click takes the player to the collection on the next locked hero.
  if (engine::ui::Button* b = button.get(); b && !placeholderDisplay)
    wiring_ += b->onClick().Subscribe([this] {
      // The menu is looked up at click time; without one among the parents the click does nothing.
      if (MainMenuController* menu = gameObject()->GetComponentInParent<MainMenuController>(true))
        menu->OpenHeroUnlocks();
    });
  Refresh();
}

void LobbyHeroUnlocks::OnDisable() {
  wiring_.Clear();
}

// Runs again on each profile or language change in placeholder mode, which keeps its text in the
// current language.
void LobbyHeroUnlocks::ShowPlaceholder() {
  if (engine::ui::Button* b = button.get()) b->SetInteractable(false);
  SetShown(ObjectOf(title), false);
  SetShown(ObjectOf(next), false);
  SetShown(ObjectOf(collectionLabel), false);
  SetShown(readyBadge.get(), false);
  SetShown(placeholderLock.get(), true);
  if (engine::ui::Slider* bar = progress.get()) {
    bar->SetValue(0);
    bar->gameObject()->SetActive(false);
  }
  if (engine::ui::Text* label = balance.get()) label->SetText(GameLocalization::T("COMING SOON"));
}

void LobbyHeroUnlocks::Refresh() {
  if (placeholderDisplay) {
    ShowPlaceholder();
    return;
  }
  if (engine::ui::Text* label = title.get())
    label->SetText(GameLocalization::T(compactDisplay ? "HERO CREDITS" : "HERO UNLOCKS"));
  const std::shared_ptr<characters::HeroDefinition> hero = LocalHeroProgression::NextLockedHero();
  // With no locked hero left the cost is 0, which the lines below read as nothing to unlock: no
  // badge, a full bar and, in compact mode, the bare credits.
  const int32_t cost = hero ? progression::HeroUnlockEconomy::Load()->Cost(
                                  hero->Rarity(), progression::HeroUnlockCurrency::HeroCredits)
                            : 0;
  const int32_t credits = LocalHeroProgression::HeroCredits();
  if (engine::ui::Text* label = collectionLabel.get())
    label->SetText(engine::text::Format("{0} {1}\n{2} / {3} {4}", GameLocalization::T("NEXT"), cost,
                                        LocalHeroProgression::UnlockedCount(), kHeroTotal,
                                        GameLocalization::T("UNLOCKED")));
  if (engine::ui::Text* label = balance.get()) {
    if (compactDisplay)
      label->SetText(cost <= 0 ? std::to_string(credits)
                               : engine::text::Format("{0} / {1}", credits, cost));
    else
      label->SetText(engine::text::Format("{0} {1}", GameLocalization::T("HERO CREDITS"), credits));
  }
  // Reaching the cost exactly is enough: 120 credits against 120 show the badge.
  SetShown(readyBadge.get(), cost > 0 && credits >= cost);
  if (engine::ui::Text* label = readyLabel.get()) label->SetText("1");
  if (engine::ui::Text* label = next.get())
    label->SetText(hero ? engine::text::Format("{0} · {1} {2}", GameLocalization::T("NEXT UNLOCK"),
                                               GameLocalization::T(hero->RarityLabel()), cost)
                        : GameLocalization::T("ALL HEROES UNLOCKED"));
  // 30 credits toward 120 give 0.25, and 150 are held at 1; the zero test keeps a finished roster
  // out of the division.
  if (engine::ui::Slider* bar = progress.get())
    bar->SetValue(
        cost == 0 ? 1.0f
                  : std::clamp(static_cast<float>(credits) / static_cast<float>(cost), 0.0f, 1.0f));
}

}  // namespace brasswold::lobby
