/*
 * Keeps one process-wide record of the chosen mode and hero, reached through State(). BeginMatch
 * stores a selection through SetSelection and grants the launch request only if it was accepted;
 * CanEnterMatch reads that request, and EnterLobby withdraws it while the selection stays. A hero
 * id passes the catalog and then the progression, so the stored id can differ from the one asked
 * for.
 */
#include "game/frontend/frontend_session_state.h"

#include <algorithm>
#include <cctype>

#include "engine/core/scene.h"
#include "game/characters/character_catalog.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::frontend {

namespace {

struct HandOff {
  std::optional<std::string> selectionError;
  bool hasSelection = false;
  bool hasMatchLaunchRequest = false;
  common::GameModeKind selectedMode = common::GameModeKind::BattleRoyale;
  std::string selectedTankId = FrontendSessionState::kDefaultTankId;
};

HandOff& State() {
  // Built at first use, so code that runs during static initialisation can already reach it.
  static HandOff state;
  return state;
}

bool IsBlank(const std::string& text) {
  // Empty text counts as blank, since all_of is true for no characters. The unsigned char matters
  // because isspace is undefined for negative values.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

const std::optional<std::string>& FrontendSessionState::SelectionError() {
  return State().selectionError;
}
bool FrontendSessionState::HasSelection() {
  return State().hasSelection;
}
bool FrontendSessionState::HasMatchLaunchRequest() {
  return State().hasMatchLaunchRequest;
}
common::GameModeKind FrontendSessionState::SelectedMode() {
  return State().selectedMode;
}
const std::string& FrontendSessionState::SelectedTankId() {
  return State().selectedTankId;
}

std::optional<std::string> FrontendSessionState::NormalizeTankId(const std::string& tankId) {
  if (IsBlank(tankId)) return std::nullopt;
  auto catalog = characters::CharacterCatalog::Load();
  if (!catalog) return std::nullopt;
  auto loadout = catalog->Resolve(tankId);
  if (!loadout) return std::nullopt;
  return loadout->TankId();
}

void FrontendSessionState::SetSelection(common::GameModeKind mode, const std::string& tankId) {
  std::optional<std::string> id = NormalizeTankId(tankId);
  HandOff& s = State();
  if (!id) {
    s.selectionError = kUnknownHeroError;
    return;
  }
  const std::string playable = progression::LocalHeroProgression::PlayableHeroOrRecruit(*id);
  s.selectionError.reset();
  s.selectedMode = mode;
  s.selectedTankId = playable;
  s.hasSelection = true;
  // The profile is asked to select the same hero. Its answer is not read, so the hand-off stands
  // either way.
  progression::LocalHeroProgression::TrySelectHero(playable);
}

void FrontendSessionState::BeginMatch(common::GameModeKind mode, const std::string& tankId) {
  HandOff& s = State();
  // Withdrawn first, so an earlier request does not survive if SetSelection throws.
  s.hasMatchLaunchRequest = false;
  SetSelection(mode, tankId);
  // hasSelection alone would not do: after a refusal it may still be true from an earlier
  // selection.
  s.hasMatchLaunchRequest = !s.selectionError && s.hasSelection;
}

void FrontendSessionState::EnterLobby() {
  State().hasMatchLaunchRequest = false;
}

bool FrontendSessionState::CanEnterMatch(bool editorPreview) {
  return editorPreview || State().hasMatchLaunchRequest;
}

bool FrontendSessionState::TryGetSelectedTank(std::string& tankId) {
  HandOff& s = State();
  const std::string source =
      s.hasSelection ? s.selectedTankId : progression::LocalHeroProgression::SelectedHeroId();
  // Playability is looked up again at each call, as it may have changed since the selection. The
  // id is written out and stored even when the result is false, which then means that it came from
  // the profile.
  tankId = progression::LocalHeroProgression::PlayableHeroOrRecruit(source);
  s.selectedTankId = tankId;
  return s.hasSelection;
}

void FrontendSessionState::Clear() {
  State() = HandOff{};
}

void FrontendSessionState::RegisterStartupHook() {
  engine::core::StartupHooks::Register(engine::core::StartupHooks::Stage::Reset,
                                       "FrontendSessionState", [] { Clear(); });
}

}  // namespace brasswold::frontend
