#pragma once
// One row of the Solo FFA leaderboard: rank, name and kills of one combatant, the player's row
// on its own background. A plain record the HUD holds; it remembers whom it shows, so a row
// whose combatant stays in place redraws only its numbers.

#include <cstdint>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace brasswold::match {
class MatchCombatant;
}

namespace brasswold::match_ui {

struct MatchHudLeaderboardRow {
  engine::core::Ref<engine::core::GameObject> root;
  engine::core::Ref<engine::ui::Image> background;
  engine::core::Ref<engine::ui::Text> rankLabel;
  engine::core::Ref<engine::ui::Text> nameLabel;
  engine::core::Ref<engine::ui::Text> killsLabel;
  std::shared_ptr<engine::render::Sprite> standardSprite;
  std::shared_ptr<engine::render::Sprite> playerSprite;

  engine::core::GameObject* Root() const { return root.get(); }
  engine::ui::Image* Background() const { return background.get(); }
  engine::ui::Text* RankLabel() const { return rankLabel.get(); }
  engine::ui::Text* NameLabel() const { return nameLabel.get(); }
  engine::ui::Text* KillsLabel() const { return killsLabel.get(); }

  // Shown only with a combatant. The player's row names them by the stored display name as
  // written; every other row by the combatant's name in capitals.
  void Refresh(int32_t rank, match::MatchCombatant* combatant);

 private:
  engine::core::Ref<match::MatchCombatant> named_;
};

}  // namespace brasswold::match_ui
