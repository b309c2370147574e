/*
 * Draws the upgrade panel from the three values handed to Refresh, where reaching the maximum
 * power level overrides affordability in the button, the texts and the visibility of the cost.
 */
#include "game/lobby/hero_upgrade_view.h"

#include "engine/text/format.h"
#include "game/localization/game_localization.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::lobby {

using localization::GameLocalization;

void HeroUpgradeView::Refresh(int power, int coinsCost, bool available) {
  const bool max = power >= progression::LocalHeroProgression::MaxPowerLevel;
  if (engine::ui::Image* image = buttonImage.get())
    image->SetSprite(max ? maxSprite : available ? availableSprite : insufficientSprite);
  if (engine::ui::Text* label = buttonLabel.get())
    label->SetText(max ? "MAX" : GameLocalization::T("UPGRADE"));
  // Below the maximum the label shows the step on offer: power 3 gives "POWER 3 > 4" before
  // translation.
  if (engine::ui::Text* label = powerLabel.get()) {
    label->SetText(max ? engine::text::Format("{0} {1} · MAX", GameLocalization::T("POWER"), 11)
                       : engine::text::Format("{0} {1} > {2}", GameLocalization::T("POWER"), power,
                                              power + 1));
  }
  if (engine::core::GameObject* cost = costRoot.get()) cost->SetActive(!max);
  // The preview also follows this panel's own active flag, so a refresh while the panel is
  // switched off doesn't bring the preview up.
  if (engine::ui::Text* preview = statsPreview.get())
    preview->gameObject()->SetActive(gameObject()->activeSelf() && !max);
  if (engine::ui::Text* coins = coinsLabel.get(); coins && !max)
    coins->SetText(engine::text::Format("{0:N0}", coinsCost));
}

}  // namespace brasswold::lobby
