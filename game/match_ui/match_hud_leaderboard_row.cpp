/*
 * Repaints one leaderboard row for the combatant now in that place, writing rank and kills on each
 * call but the name only when the combatant changes.
 */
#include "game/match_ui/match_hud_leaderboard_row.h"

#include "engine/text/case_mapping.h"
#include "game/match/match_combatant.h"
#include "game/progression/local_player_name.h"

namespace brasswold::match_ui {

void MatchHudLeaderboardRow::Refresh(int32_t rank, match::MatchCombatant* combatant) {
  if (root) root->SetActive(combatant != nullptr);
  if (!combatant) return;
  const bool player = combatant->IsPlayerControlled();
  if (background) background->SetSprite(player ? playerSprite : standardSprite);
  if (rankLabel) rankLabel->SetNumbers("{0}", {static_cast<double>(rank)});
  // A null call returns before named_ is touched, so a row hidden and then shown again for the
  // same combatant keeps its name text.
  if (nameLabel && named_.get() != combatant) {
    nameLabel->SetText(player ? progression::LocalPlayerName::Value()
                              : engine::text::ToUpperInvariant(combatant->DisplayName()));
  }
  named_ = combatant;
  if (killsLabel) killsLabel->SetNumbers("{0}", {static_cast<double>(combatant->Kills())});
}

}  // namespace brasswold::match_ui
