#pragma once
// The lobby's hero-unlock widget: how far the player's hero credits go toward the next hero
// unlock. By default it shows a locked "coming soon" placeholder instead, which is what the
// lobby shows until it has a hero collection to open.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace brasswold::lobby {

class LobbyHeroUnlocks : public engine::core::Component {
 public:
  // The whole hero roster, as the collection label states it.
  static constexpr int32_t kHeroTotal = 21;

  template <class T>
  using Ref = engine::core::Ref<T>;

  // Authored; each may be missing.
  Ref<engine::ui::Button> button;
  Ref<engine::ui::Text> title;
  Ref<engine::ui::Text> balance;
  Ref<engine::ui::Text> next;
  Ref<engine::ui::Slider> progress;
  bool compactDisplay = false;
  Ref<engine::core::GameObject> readyBadge;
  Ref<engine::ui::Text> readyLabel;
  Ref<engine::ui::Text> collectionLabel;
  bool placeholderDisplay = true;
  Ref<engine::core::GameObject> placeholderLock;

  // Redraws from the profile.
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowPlaceholder();

  engine::core::Subscriptions wiring_;
};

}  // namespace brasswold::lobby
