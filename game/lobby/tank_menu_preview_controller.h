#pragma once
// The selected hero standing in the lobby: a copy of the hero's visual template under the
// preview's root, placed as the hero's presentation asks. The menu scene's lights cast no
// shadows.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace brasswold::lobby {

class TankMenuPreviewController : public engine::core::Component {
 public:
  // The scene whose lights the preview switches to no shadows.
  static constexpr const char* kMenuSceneName = "BW_MainMenu";
  static constexpr const char* kInstancePrefix = "Preview_";

  // Authored: where the preview stands, and a placeholder hidden once a hero is shown.
  engine::core::Ref<engine::core::GameObject> visualRoot;
  engine::core::Ref<engine::core::GameObject> initialVisual;

  const std::string& CurrentTankId() const { return currentTankId_; }
  engine::core::GameObject* SpawnedVisual() const { return spawnedVisual_.get(); }

  // Shows the hero of that id (compared exactly with the one shown); false when it cannot be
  // shown, and the current preview stays.
  bool ShowTank(const std::string& tankId);

 protected:
  void Awake() override;

 private:
  engine::core::Ref<engine::core::GameObject> spawnedVisual_;
  std::string currentTankId_;
};

}  // namespace brasswold::lobby
