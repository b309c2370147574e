#pragma once
// The launcher scene that the Solo FFA route leads to: at its first frame it checks that the
// lobby really asked for a match, picks a map scene from its pool (never the one this process
// launched last while another is selectable) and hands it to the running loading screen, or
// loads it itself when none runs. A launch that cannot pick a map says why in the log and sends
// the player back to the lobby rather than leaving them in the empty launcher scene.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/maps/game_mode_map_pool.h"

namespace brasswold::scenes {

class SoloFfaMapLauncher : public engine::core::Component {
 public:
  // The pool the launcher scene authors its launcher with.
  static constexpr const char* kMapPoolResource = "Brasswold/Maps/SoloFFAMapPool";

  const std::shared_ptr<maps::GameModeMapPool>& MapPool() const { return mapPool_; }
  const std::string& ForcedMapId() const { return forcedMapId_; }
  // The id of the map this process launched last; empty at start, kept across scene loads.
  static const std::string& LastMapId();

  void Configure(std::shared_ptr<maps::GameModeMapPool> pool, bool autoLaunch,
                 std::string forcedId);
  void Launch();
  static void ResetSessionForTests();

  void Start() override;

 private:
  std::shared_ptr<maps::GameModeMapPool> mapPool_;
  bool launchOnStart_ = true;
  std::string forcedMapId_;
};

// A map of the Solo FFA pool by id (the free-for-all arenas, which Battle Royale plays on too);
// none when the pool or the id is missing.
std::optional<maps::GameModeMapEntry> FindFreeForAllMap(const std::string& mapId);
// The ids of the pool's maps, in pool order.
std::vector<std::string> FreeForAllMapIds();

}  // namespace brasswold::scenes
