#pragma once
// The one audio service of the run. Every operation is static, finds the one service and does
// nothing when there is none, so gameplay code calls them without checking. The service's
// voices, library and music arrive with the audio layer; until then no service is created and
// every cue is silent.

#include <cstdint>

#include "engine/assets/field_list.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/common/audio_clip.h"

namespace brasswold::audio {

// The authored library of cue clips and tuning.
class GameAudioLibrary;

enum class GameUiReward : int32_t { Purchase = 0, Claim = 1, HeroUnlock = 2, Upgrade = 3 };

inline engine::assets::EnumNames<GameUiReward> DescribeEnum(GameUiReward) {
  return {{"Purchase", GameUiReward::Purchase},
          {"Claim", GameUiReward::Claim},
          {"HeroUnlock", GameUiReward::HeroUnlock},
          {"Upgrade", GameUiReward::Upgrade}};
}

class GameAudioService : public engine::core::Component {
 public:
  static constexpr int MaxWorldVoices = 20;

  // The live service, or none.
  static GameAudioService* Instance() { return instance_.get(); }
  // The service's library; none without a service or its resource.
  static const GameAudioLibrary* Library();
  // World voices playing now; 0 without a service.
  static int ActiveWorldVoices();

  // A clip as a world sound at a position; false when it does not play (no service, no clip,
  // dropped by the voice budget).
  static bool PlayWorld(const AudioClipPtr& clip, engine::Vector3 position, bool localPriority,
                        float level);
  // The ultimate-ready cue at the listener; false when it does not play.
  static bool PlayUltimateReady();

  // The library's world cues; nothing without a library.
  static void PlayDamage(engine::Vector3 position, bool local);
  static void PlayWallImpact(engine::Vector3 position, bool local);
  static void PlayReload(engine::Vector3 position, bool local);
  static void PlayDeath(engine::Vector3 position, bool local);
  static void PlayRespawn(engine::Vector3 position, bool local);
  static void PlayKill(engine::Vector3 position);
  static void PlayGem(engine::Vector3 position, bool local);
  // The library's reward cue as an interface sound.
  static void PlayReward(GameUiReward reward);

  // A second service destroys itself at creation.
  void Awake() override;
  void OnDestroy() override;

  // Forgets the live service (program start, and between tests).
  static void ResetForProgramStart() { instance_ = nullptr; }

 private:
  static inline engine::core::Ref<GameAudioService> instance_;
};

}  // namespace brasswold::audio
