/*
 * Fills one intro card from a combatant and the match. Bind finds the hero through the combatant's
 * loadout, then writes names, portrait, frame and local marks in one pass. It sets or clears each
 * part it has a widget for, so a card can be bound again to someone else, or to null, without
 * leftovers.
 */
#include "game/match_ui/match_intro_card_view.h"

#include "engine/text/case_mapping.h"
#include "engine/ui/default_controls.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/localization/game_localization.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"

namespace brasswold::match_ui {

bool MatchIntroCardView::IsLocal() const {
  const match::MatchCombatant* c = combatant_.get();
  return c && c->IsPlayerControlled();
}

void MatchIntroCardView::Bind(match::MatchCombatant* combatant,
                              const match::MatchController* match) {
  combatant_ = combatant;
  std::shared_ptr<characters::HeroDefinition> hero;
  if (combatant) {
    if (const auto* loadout =
            combatant->gameObject()->GetComponent<loadout::TankLoadoutController>()) {
      // A missing loadout component, loadout or hero all end the same way: an empty hero id, an
      // empty hero name and no portrait.
      if (loadout->Current()) hero = loadout->Current()->Hero();
    }
  }
  heroId_ = hero ? hero->Id() : std::string();
  // Names are literal text: a player's name is never read as markup.
  if (playerName) {
    playerName->SetSupportRichText(false);
    playerName->SetText(combatant ? combatant->DisplayName() : std::string());
  }
  if (heroName) {
    heroName->SetText(hero ? engine::text::ToUpperInvariant(localization::GameLocalization::Hero(
                                 hero.get(), localization::HeroTextKind::Name))
                           : std::string());
  }
  if (portrait) {
    const auto& presentation = hero ? hero->Presentation() : nullptr;
    std::shared_ptr<engine::render::Sprite> sprite =
        presentation ? presentation->Portrait() : nullptr;
    portrait->SetSprite(sprite);
    // Without a sprite the image is switched off, not left as an empty rectangle.
    portrait->SetEnabled(sprite != nullptr);
  }
  const bool local = IsLocal();
  if (frame) {
    const engine::ui::Color tint = engine::ui::UiTheme::Default().opponentFrameTint;
    const match::MatchCombatant* player = match ? match->PlayerCombatant() : nullptr;
    // A card that is not the player's counts as an opponent unless the match can say otherwise, so
    // a missing match or player gives the opponent frame.
    bool opponent = true;
    if (local) {
      opponent = false;
    } else if (match && player && combatant) {
      opponent = match->IsHostile(player, combatant);
    }
    frame->SetSprite(opponent ? opponentFrame : blueFrame);
    // Only the tint's red, green and blue are used; alpha is fixed at 1. White leaves the blue
    // frame's own colours as they are.
    frame->SetColor(opponent ? engine::ui::Color(tint.r, tint.g, tint.b, 1) : engine::ui::kWhite);
  }
  if (localOutline) localOutline->SetActive(local);
  if (localLabel) {
    localLabel->gameObject()->SetActive(local);
    localLabel->SetText(localization::GameLocalization::T("YOU"));
  }
}

void MatchIntroCardView::RemapReferences(const engine::core::RefRemap& map) {
  frame.Remap(map);
  portrait.Remap(map);
  playerName.Remap(map);
  heroName.Remap(map);
  localLabel.Remap(map);
  localOutline.Remap(map);
  combatant_.Remap(map);
}

}  // namespace brasswold::match_ui
