#include "game/audio/game_audio_service.h"

#include "engine/core/game_object.h"

namespace brasswold::audio {

const GameAudioLibrary* GameAudioService::Library() {
  // The library resource and its loader arrive with the audio layer.
  return nullptr;
}

int GameAudioService::ActiveWorldVoices() {
  return 0;
}

bool GameAudioService::PlayWorld(const AudioClipPtr& clip, engine::Vector3 /*position*/,
                                 bool /*localPriority*/, float /*level*/) {
  if (!Instance() || !clip) return false;
  // No world voices exist yet: nothing can play.
  return false;
}

bool GameAudioService::PlayUltimateReady() {
  // Needs the library's ultimate-ready clip and a listener, which arrive with the audio layer.
  return false;
}

// The library cues need the library; without one each does nothing.
void GameAudioService::PlayDamage(engine::Vector3, bool) {}
void GameAudioService::PlayWallImpact(engine::Vector3, bool) {}
void GameAudioService::PlayReload(engine::Vector3, bool) {}
void GameAudioService::PlayDeath(engine::Vector3, bool) {}
void GameAudioService::PlayRespawn(engine::Vector3, bool) {}
void GameAudioService::PlayKill(engine::Vector3) {}
void GameAudioService::PlayGem(engine::Vector3, bool) {}
void GameAudioService::PlayReward(GameUiReward) {}

void GameAudioService::Awake() {
  if (GameAudioService* live = instance_.get(); live && live != this) {
    engine::core::GameObject::Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void GameAudioService::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

}  // namespace brasswold::audio
