#pragma once
// The lobby-to-match hand-off: what the player chose (mode and hero), whether a match launch
// was requested, and the error of the last refused selection. Static and in memory only; the
// launch request is the gate of every gameplay scene.

#include <optional>
#include <string>

#include "game/common/match_types.h"

namespace brasswold::frontend {

class FrontendSessionState {
 public:
  FrontendSessionState() = delete;

  static constexpr const char* kDefaultTankId = "recruit";
  static constexpr const char* kUnknownHeroError = "Unknown hero. Please select a character again.";

  // English message of the last refused SetSelection; none after an accepted one.
  static const std::optional<std::string>& SelectionError();
  static bool HasSelection();
  static bool HasMatchLaunchRequest();
  static common::GameModeKind SelectedMode();
  static const std::string& SelectedTankId();

  // The catalog's canonical id of a hero; none for a blank or unknown id (or without catalog).
  static std::optional<std::string> NormalizeTankId(const std::string& tankId);
  // Stores mode and hero (a locked hero becomes "recruit"); an unknown hero only records
  // the error and keeps the earlier selection.
  static void SetSelection(common::GameModeKind mode, const std::string& tankId);
  // The launch request stands only when the selection was accepted.
  static void BeginMatch(common::GameModeKind mode, const std::string& tankId);
  static void EnterLobby();
  // editorPreview admits a scene opened directly (dev mode).
  static bool CanEnterMatch(bool editorPreview);
  // The selected hero made playable (or the profile's when nothing was selected); also stored
  // as SelectedTankId. Returns HasSelection.
  static bool TryGetSelectedTank(std::string& tankId);
  static void Clear();

  // Registers the reset-stage start-up hook that clears the hand-off.
  static void RegisterStartupHook();
};

}  // namespace brasswold::frontend
