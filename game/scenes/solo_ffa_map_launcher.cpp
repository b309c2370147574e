/*
 * Turns a request for a solo match into one scene load, and looks up maps of the same pool for
 * other callers. Start leads to Launch, which passes its checks in order and ends either in a
 * scene change or in a return to the lobby. The last map's id is shared by the whole process, so
 * it outlives each launcher and steers the next pick.
 */
#include "game/scenes/solo_ffa_map_launcher.h"

#include <utility>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/math/random.h"
#include "game/frontend/frontend_session_state.h"
#include "game/maps/map_text.h"
#include "game/match_ui/match_loading_controller.h"

namespace brasswold::scenes {

namespace {

using match_ui::MatchLoadingController;

std::string& LastMapIdStorage() {
  static std::string id;
  return id;
}

// Logs why no map could be launched and takes the player back to the lobby.
void FailLaunch(const std::string& reason) {
  engine::core::Log::Error("Maps", reason);
  MatchLoadingController::RejectUnrequestedMatchEntry();
}

}  // namespace

const std::string& SoloFfaMapLauncher::LastMapId() {
  return LastMapIdStorage();
}

// Only stores the values. Call it before Start for autoLaunch to count; with false, nothing loads
// until Launch is called.
void SoloFfaMapLauncher::Configure(std::shared_ptr<maps::GameModeMapPool> pool, bool autoLaunch,
                                   std::string forcedId) {
  mapPool_ = std::move(pool);
  launchOnStart_ = autoLaunch;
  forcedMapId_ = std::move(forcedId);
}

void SoloFfaMapLauncher::ResetSessionForTests() {
  LastMapIdStorage().clear();
}

void SoloFfaMapLauncher::Start() {
  if (launchOnStart_) Launch();
}

void SoloFfaMapLauncher::Launch() {
  if (!frontend::FrontendSessionState::CanEnterMatch(engine::core::Runtime::devMode())) {
    MatchLoadingController::RejectUnrequestedMatchEntry();
    return;
  }
  if (!mapPool_) {
    FailLaunch("Solo FFA map launch requires a GameModeMapPool.");
    return;
  }
  // Seeded from the millisecond tick count.
  engine::math::Random random;
  // The pointer refers to an entry of the pool, which mapPool_ keeps alive while it is used below.
  const maps::GameModeMapEntry* entry = mapPool_->Select(&random, LastMapId(), forcedMapId_);
  if (!entry) {
    FailLaunch("Solo FFA map selection failed. Forced map id: '" + forcedMapId_ + "'.");
    return;
  }
  if (maps::IsBlank(entry->ScenePath())) {
    FailLaunch("Solo FFA map '" + entry->MapId() + "' has no scene to load.");
    return;
  }
  // Recorded only after every check has passed, so a failed launch leaves the previous id in
  // place.
  LastMapIdStorage() = entry->MapId();
  // False means no running transition took the scene, so it is loaded here; loading in both cases
  // would start it twice.
  if (!MatchLoadingController::ContinueActiveTransition(entry->ScenePath())) {
    engine::core::SceneManager::LoadAsync(entry->ScenePath());
  }
}

std::optional<maps::GameModeMapEntry> FindFreeForAllMap(const std::string& mapId) {
  const auto pool =
      engine::assets::Resources::Load<maps::GameModeMapPool>(SoloFfaMapLauncher::kMapPoolResource);
  if (!pool || maps::IsBlank(mapId)) return std::nullopt;
  // The id goes in as the forced one, so no random source is given.
  const maps::GameModeMapEntry* entry = pool->Select(nullptr, "", mapId);
  if (!entry) return std::nullopt;
  // Returned as a copy, since the local pool handle is released on return and a pointer into the
  // pool might not outlast it.
  return *entry;
}

std::vector<std::string> FreeForAllMapIds() {
  std::vector<std::string> ids;
  const auto pool =
      engine::assets::Resources::Load<maps::GameModeMapPool>(SoloFfaMapLauncher::kMapPoolResource);
  if (!pool) return ids;
  for (const auto& entry : pool->Maps()) {
    // Empty slots are skipped, so the list can be shorter than the pool.
    if (entry) ids.push_back(entry->MapId());
  }
  return ids;
}

}  // namespace brasswold::scenes
