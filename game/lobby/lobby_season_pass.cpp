/*
 * Draws the season's tier, pass XP and Gold Pass state, and redraws on profile, language and
 * dialog-close events while enabled. Both buttons only forward: one to the menu above, the other
 * to the checkout dialog. OnDisable ends the subscriptions and closes that dialog.
 */
#include "game/lobby/lobby_season_pass.h"

#include <string>

#include "engine/text/format.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/main_menu_controller.h"
#include "game/localization/game_localization.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/season_definition.h"

namespace brasswold::lobby {

namespace {

using localization::GameLocalization;
using progression::LocalHeroProgression;

using widgets::Put;

}  // namespace

void LobbySeasonPass::OnEnable() {
  if (engine::ui::Button* b = openButton.get())
    wiring_ += b->onClick().Subscribe([this] { Open(); });
  if (engine::ui::Button* b = premiumButton.get())
    wiring_ += b->onClick().Subscribe([this] { ShowPremium(); });
  wiring_ += LocalHeroProgression::Changed().Subscribe([this] { Refresh(); });
  wiring_ += GameLocalization::Changed().Subscribe([this] { Refresh(); });
  // The dialog gives back the controls it held as they were when it opened; a Gold Pass bought
  // meanwhile must show.
  if (GoldPassDialog* dialog = premiumDialog.get())
    wiring_ += dialog->Closed().Subscribe([this] { Refresh(); });
  Refresh();
}

void LobbySeasonPass::OnDisable() {
  // Clearing first means that closing the dialog on the next line can't call Refresh on a widget
  // that is going away.
  wiring_.Clear();
  if (GoldPassDialog* dialog = premiumDialog.get()) dialog->Close();
}

void LobbySeasonPass::Refresh() {
  // One loaded season is passed to each query below, so the tier, the XP and the Gold Pass state
  // shown belong together.
  const auto season = progression::SeasonDefinition::Load();
  const int32_t perTier = season->XpPerTier();
  const int32_t inTier = LocalHeroProgression::PassXpInTier(season);
  Put(seasonLabel, GameLocalization::T(season->DisplayName()));
  Put(tierLabel, std::to_string(LocalHeroProgression::DisplayPassTier(season)));
  Put(xpLabel,
      engine::text::Format("{0} {1}/{2}", GameLocalization::T("PASS XP"), inTier, perTier));
  ShowGoldPass({goldLabel.get(), premiumButton.get(), premiumLabel.get(), premiumHint.get()},
               LocalHeroProgression::Season(season).hasGoldPass, premiumDialog.get());
  // 30 of 120 XP fills a quarter; a tier size of zero or less leaves the bar empty instead of
  // dividing by it.
  if (engine::ui::Slider* bar = xpBar.get())
    bar->SetValue(perTier > 0 ? float(inTier) / float(perTier) : 0.f);
}

void LobbySeasonPass::Open() {
  if (auto* menu = GetComponentInParent<MainMenuController>()) menu->OpenSeasonPass();
}

void LobbySeasonPass::ShowPremium() {
  if (GoldPassDialog* dialog = premiumDialog.get()) dialog->Show();
}

}  // namespace brasswold::lobby
