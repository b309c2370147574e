/*
 * Shows the state of combat and of the match as plain text in two translucent Dear ImGui boxes.
 * CombatLines and MatchLines turn the referenced components into lists of lines, and OnGUI draws
 * those lists, so the wording can be changed without touching the drawing. The references come
 * from Configure, or from ConfigureMatch, which takes them from the player's combatant; OnGUI can
 * also find a match by itself. Values are read afresh on each draw, and a part whose reference is
 * null is left out or replaced by a default.
 */
#include "game/match_ui/prototype_combat_hud.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/gui.h"
#include "engine/render/screen.h"
#include "engine/text/case_mapping.h"
#include "engine/text/format.h"
#include "game/abilities/tank_ability_controller.h"
#include "game/combat/health.h"
#include "game/combat/tank_weapon.h"
#include "game/combat/ultimate_charge.h"
#include "game/match/carried_cells.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "game/match/modes/solo_ffa_game_mode.h"

namespace brasswold::match_ui {

namespace {

using common::GameModeKind;
using engine::text::Format;
using Line = PrototypeCombatHud::Line;

// Spelled out as UTF-8 bytes, so the text does not depend on the encoding the source is compiled
// with.
constexpr const char* kEmDash = "\xE2\x80\x94";

std::string Upper(std::string_view text) {
  return engine::text::ToUpperInvariant(text);
}

// The winner line of the free-for-all kinds: the winning combatant by name, or a tie.
std::string FreeForAllResult(const match::MatchController& match) {
  const match::MatchCombatant* winner = match.WinningCombatant();
  const match::MatchCombatant* player = match.PlayerCombatant();
  // No winner means a draw. Without a player combatant a won match reads as DEFEAT, because the
  // winner then differs from the null player. A win with 5 kills gives "VICTORY", the winner's
  // name with "wins" and "5 kills", then the restart hint, separated by dashes.
  std::string line = !winner ? "DRAW" : winner == player ? "VICTORY" : "DEFEAT";
  line += std::string(" ") + kEmDash + " ";
  line += winner ? Format("{0} wins {1} {2} kills", winner->DisplayName(), kEmDash, winner->Kills())
                 : std::string("TIE");
  return line + " " + kEmDash + " R TO RESTART";
}

std::string TeamResult(const match::MatchController& match) {
  const match::MatchCombatant* player = match.PlayerCombatant();
  std::string line = "DRAW";
  // Winner() is empty for a draw, so it is tested before it is dereferenced. A missing player
  // reads as DEFEAT once some team has won.
  if (match.Winner()) line = player && player->Team() == *match.Winner() ? "VICTORY" : "DEFEAT";
  return line + " " + kEmDash + " R TO RESTART";
}

}  // namespace

void PrototypeCombatHud::Configure(combat::Health* target, combat::Health* player,
                                   combat::TankWeapon* weapon,
                                   abilities::TankAbilityController* abilities,
                                   combat::UltimateCharge* ultimate, std::string label) {
  targetHealth = target;
  playerHealth = player;
  playerWeapon = weapon;
  playerAbilities = abilities;
  playerUltimate = ultimate;
  playerLabel = std::move(label);
}

void PrototypeCombatHud::ConfigureMatch(match::MatchController* match,
                                        match::MatchCombatant* player) {
  matchController = match;
  playerCombatant = player;
  // With no player the match is still kept, so its box can be drawn; the combat references stay as
  // they were.
  if (!player) return;
  // Drops any target set through Configure, which also removes the "Target HP" line from the
  // combat box.
  targetHealth = nullptr;
  playerHealth = player->Health();
  playerWeapon = player->Weapon();
  playerAbilities = player->Abilities();
  playerUltimate = player->UltimateCharge();
  playerLabel = "PLAYER / BLUE";
}

std::vector<Line> PrototypeCombatHud::CombatLines() const {
  std::vector<Line> lines{{"PROTOTYPE / DEBUG", true}};
  if (const combat::Health* target = targetHealth.get())
    lines.push_back(
        {Format("Target HP: {0:0} / {1:0}", target->CurrentHealth(), target->MaxHealth())});
  if (const combat::Health* health = playerHealth.get())
    lines.push_back({Format("{0} HP: {1:0} / {2:0}", playerLabel, health->CurrentHealth(),
                            health->MaxHealth())});
  if (const combat::TankWeapon* weapon = playerWeapon.get()) {
    lines.push_back({Format("Ammo: {0} / {1}", weapon->CurrentAmmo(), weapon->AmmoCapacity())});
    // Below capacity this shows the time to go and the progress, so 0.5 seconds left at a
    // normalized 0.75 reads "0.50s (75%)". With a full magazine nothing recharges and the figures
    // give way to FULL.
    lines.push_back(
        {"Ammo recharge: " + (weapon->CurrentAmmo() < weapon->AmmoCapacity()
                                  ? Format("{0:0.00}s ({1:0}%)", weapon->AmmoRechargeRemaining(),
                                           weapon->NormalizedAmmoRecharge() * 100)
                                  : std::string("FULL"))});
    lines.push_back({Format("Shot cooldown: {0:0.00}s", weapon->CooldownRemaining())});
  }
  const abilities::TankAbilityController* abilities = playerAbilities.get();
  if (abilities && abilities->TacticalDefinition()) {
    // The order of the tests decides the text: an ability in use reads ACTIVE even if it also
    // counts as ready, and the cooldown appears only when it is neither.
    const std::string state = abilities->IsTacticalActive() ? "ACTIVE"
                              : abilities->IsTacticalReady()
                                  ? "READY"
                                  : Format("{0:0.0}s", abilities->TacticalCooldownRemaining());
    lines.push_back({std::string("Shift ") + kEmDash + " " +
                     abilities->TacticalDefinition()->DisplayName() + ": " + state});
  }
  const combat::UltimateCharge* ultimate = playerUltimate.get();
  // Two components are needed here: the charge lives in UltimateCharge, while the name and the
  // active state come from the ability controller.
  if (ultimate && abilities && abilities->UltimateDefinition()) {
    const std::string state =
        abilities->IsUltimateActive() ? "ACTIVE / ARMED"
        : ultimate->IsReady()
            ? "READY"
            : Format("{0:0}/{1:0}", ultimate->CurrentCharge(), ultimate->MaxCharge());
    lines.push_back({std::string("RMB ") + kEmDash + " " +
                     abilities->UltimateDefinition()->DisplayName() + ": " + state});
  }
  lines.push_back({"F1/1 Assault  |  F2/2 Heavy"});
  return lines;
}

std::vector<Line> PrototypeCombatHud::MatchLines() const {
  std::vector<Line> lines;
  const match::MatchController* match = matchController.get();
  if (!match) return lines;
  // The definition may be missing; the title then falls back to "GAME MODE" and the Reactor Rush
  // target to 10.
  const auto& definition = match->ActiveDefinition();
  const GameModeKind mode = match->ActiveModeKind();
  lines.push_back({definition ? Upper(definition->DisplayName()) : std::string("GAME MODE"), true});
  if (mode == GameModeKind::ReactorRush) {
    const int32_t target = definition ? definition->HeldCellTarget() : 10;
    // With 4 and 7 cells held and a target of 10 this reads "HELD CELLS   BLUE 4/10   RED 7/10".
    // Solo FFA gets no score line at all, as it has no team score to show.
    lines.push_back({Format("HELD CELLS   BLUE {0}/{1}   RED {2}/{3}", match->BlueScore(), target,
                            match->RedScore(), target),
                     true});
  } else if (mode != GameModeKind::SoloFFA) {
    lines.push_back(
        {Format("BLUE     {0}  -  {1}     RED", match->BlueScore(), match->RedScore()), true});
  }
  // The countdown is rounded up, so 2.3 seconds left shows 3, and 0 does not appear before the
  // time is used up.
  const std::string state =
      match->State() == common::MatchState::Countdown
          ? Format("START IN {0}", static_cast<int>(std::ceil(match->CountdownRemaining())))
          : Upper(common::ToString(match->State()));
  // The match clock is rounded down instead: 125.9 seconds becomes 125 and is shown as 02:05. The
  // clamp keeps a time below zero from producing negative minutes or seconds.
  const int remaining = static_cast<int>(std::floor(std::max(0.0f, match->MatchRemaining())));
  lines.push_back({Format("{0}    {1:00}:{2:00}", state, remaining / 60, remaining % 60)});
  lines.push_back({match->ObjectiveText()});
  if (mode == GameModeKind::ReactorRush) {
    const auto* rules = dynamic_cast<const match::modes::ReactorRushGameMode*>(match->ActiveMode());
    // The cast gives null when the active mode is missing or of another type. ControllingTeam() is
    // dereferenced below without a test of its own, so an active countdown has to imply a
    // controlling team.
    if (rules && rules->IsControlCountdownActive()) {
      lines.push_back(
          {Format("{0} CONTROL  {1}s", Upper(common::ToString(*rules->ControllingTeam())),
                  static_cast<int>(std::ceil(rules->ControlCountdownRemaining()))),
           true});
    }
  }
  if (const match::MatchCombatant* player = playerCombatant.get()) {
    if (mode == GameModeKind::SoloFFA) {
      lines.push_back({Format("PLAYER   K {0} / D {1}", player->Kills(), player->Deaths())});
    } else {
      // A combatant without a CarriedCells component is shown as carrying 0.
      const match::CarriedCells* cells = player->CarriedCells();
      lines.push_back({Format("K {0} / D {1}    PLAYER CARRY {2}", player->Kills(),
                              player->Deaths(), cells ? cells->Count() : 0)});
    }
  }
  const auto* soloRules = dynamic_cast<const match::modes::SoloFFAGameMode*>(match->ActiveMode());
  const bool finished = match->State() == common::MatchState::Finished;
  if (mode == GameModeKind::SoloFFA && soloRules) {
    int place = 1;
    // Rows follow the order of GetStandings, and the place is just the row number: two players
    // with equal scores still get different places.
    for (const match::MatchCombatant* c : soloRules->GetStandings()) {
      lines.push_back({Format("{0}. {1} {2} {3} K / {4} D", place++, c->DisplayName(), kEmDash,
                              c->Kills(), c->Deaths())});
    }
  }
  // Both free-for-all kinds name their winning combatant; only the team modes end on a team.
  if (finished)
    lines.push_back(
        {common::IsFreeForAll(mode) ? FreeForAllResult(*match) : TeamResult(*match), true});
  lines.push_back({"F1 Annihilation  |  F2 Reactor Rush  |  F3 Solo FFA"});
  return lines;
}

// Keeps a margin of 16 on each side of a narrow screen: 400 wide gives 368, while 1280 gives the
// full 440.
float PrototypeCombatHud::MatchBoxWidth(float screenWidth) const {
  return std::min(screenWidth - 32, 440.0f);
}

// Solo FFA needs the taller box because its standings add one line per combatant.
float PrototypeCombatHud::MatchBoxHeight() const {
  const match::MatchController* match = matchController.get();
  return match && match->ActiveModeKind() == GameModeKind::SoloFFA ? 285.0f : 190.0f;
}

void PrototypeCombatHud::OnGUI() {
  // ImGui calls need a current context, so where none has been created the HUD draws nothing.
  if (!ImGui::GetCurrentContext()) return;
  // The scene is searched on each call until a match turns up; after that the reference is set and
  // the search stops.
  if (findSceneMatch && !matchController) {
    if (auto* match = engine::core::FindFirstObjectByType<match::MatchController>())
      ConfigureMatch(match, match->PlayerCombatant());
  }
  // Draws one fixed box. NoInputs lets clicks through to the game, and NoSavedSettings keeps the
  // boxes out of ImGui's settings file. The "##" ids tell the two windows apart without any
  // visible title.
  const auto box = [](const char* id, ImVec2 at, ImVec2 size, const std::vector<Line>& lines) {
    ImGui::SetNextWindowPos(at);
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowBgAlpha(0.7f);
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav);
    for (const Line& line : lines) {
      // Each push is matched by the pop after the text, so the font stack is balanced again before
      // the next line.
      ImGui::PushFont(line.header ? engine::render::gui::HeaderFont()
                                  : engine::render::gui::LabelFont());
      // As text, never as a format: names may hold any character.
      ImGui::TextUnformatted(line.text.c_str());
      ImGui::PopFont();
    }
    // ImGui requires End for every Begin, whatever Begin returned, which is why its result is not
    // looked at.
    ImGui::End();
  };
  if (matchController) {
    const float screenWidth = static_cast<float>(engine::render::Screen::width());
    const float width = MatchBoxWidth(screenWidth);
    // Centres the box: on a screen 1280 wide, (1280 - 440) * 0.5 puts its left edge at 420.
    box("##match", ImVec2((screenWidth - width) * 0.5f, 16), ImVec2(width, MatchBoxHeight()),
        MatchLines());
  }
  box("##combat", ImVec2(16, 16), ImVec2(330, 205), CombatLines());
}

// Passes the map to each reference the HUD holds. A Ref field added to the class has to be added
// here too, or it would keep pointing at its old object after a remap.
void PrototypeCombatHud::RemapReferences(const engine::core::RefRemap& map) {
  targetHealth.Remap(map);
  playerHealth.Remap(map);
  playerWeapon.Remap(map);
  playerAbilities.Remap(map);
  playerUltimate.Remap(map);
  matchController.Remap(map);
  playerCombatant.Remap(map);
}

}  // namespace brasswold::match_ui
