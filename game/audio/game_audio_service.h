#pragma once
// The one audio service of the run, on the persistent object "BrasswoldAudio". It owns 20
// pooled 3D voices for world sounds, one source for interface cues and one for music.
//
// World sounds go through one routine: placed around the listener as their source stands
// around the player's hero, dropped when farther than 36 m or when the same clip started less
// than 0.045 s ago (unless the player's own), given the first free voice or the least
// important busy one when the new sound outranks it, pitched by a small seeded generator, and
// kept with every other playing voice within a loudness budget: the player's sounds share
// 0.52, everything else 0.22.
//
// Interface cues share one source: a new cue cuts the current one only when at least as
// important. Every button gets a click cue chosen from its object's name when it is enabled.
// Music follows the scene (match music in a match scene, lobby music elsewhere) and is not
// restarted by a load that keeps the same track; a match's end plays victory or defeat and
// the results music. The Reactor Rush control countdown ticks through its last five seconds.
//
// Every operation is static, finds the one service and does nothing without it, so gameplay
// code calls them without checking.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/audio/game_audio_library.h"
#include "game/common/audio_clip.h"
#include "game/common/match_types.h"

namespace engine::audio {
class AudioListener;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine::audio
namespace engine::core {
class GameObject;
}
namespace engine::ui {
class Button;
class Selectable;
}  // namespace engine::ui
namespace brasswold::match {
class MatchController;
}
namespace brasswold::settings {
class GameAudioSource;
enum class GameAudioBus : int32_t;
}  // namespace brasswold::settings

namespace brasswold::audio {

class GameAudioService : public engine::core::Component {
 public:
  static constexpr int MaxWorldVoices = 20;
  static constexpr const char* kObjectName = "BrasswoldAudio";
  static constexpr float kAudibleRadius = 36.0f;
  static constexpr double kWorldRepeatInterval = 0.045;
  static constexpr double kUiRepeatInterval = 0.04;
  static constexpr float kForegroundBudget = 0.52f;
  static constexpr float kBackgroundBudget = 0.22f;
  static constexpr uint32_t kPitchSeed = 0x6D2B79F5u;
  // The importance of the victory and defeat cues: nothing on the interface source cuts them.
  static constexpr float kTopImportance = std::numeric_limits<float>::max();

  // The live service, or none.
  static GameAudioService* Instance() { return instance_.get(); }
  // The service's library; none without a service or its resource.
  static const GameAudioLibrary* Library();
  // World voices playing now; 0 without a service.
  static int ActiveWorldVoices();

  // A clip as a world sound at a position; false when it does not play (no service, clip or
  // listener, too far, repeated too soon, or no voice it outranks).
  static bool PlayWorld(const common::AudioClipPtr& clip, engine::Vector3 position,
                        bool localPriority, float level);
  // The ultimate-ready cue at the listener; false when it does not play.
  static bool PlayUltimateReady();

  // The library's world cues at their levels; nothing without a library.
  static void PlayDamage(engine::Vector3 position, bool local);
  static void PlayWallImpact(engine::Vector3 position, bool local);
  static void PlayReload(engine::Vector3 position, bool local);
  static void PlayDeath(engine::Vector3 position, bool local);
  static void PlayRespawn(engine::Vector3 position, bool local);
  static void PlayKill(engine::Vector3 position);
  static void PlayGem(engine::Vector3 position, bool local);

  // Interface cues: a button's cue by its name, any clip, a reward's cue.
  static void PlayUi(std::string_view buttonName);
  static void PlayUiClip(const common::AudioClipPtr& clip);
  static void PlayReward(GameUiReward reward);

  // ---- diagnostics (tests, tools)
  struct VoiceState {
    bool playing = false;
    bool foreground = false;
    float importance = 0.0f;
    float authoredLevel = 0.0f;
    float volume = 0.0f;  // the source's volume as configured, before the mixer
    float pitch = 1.0f;
  };
  // What became of world cues since the service was created.
  struct WorldCueCounts {
    int64_t played = 0;
    int64_t tooFar = 0;
    int64_t repeated = 0;
    int64_t outranked = 0;  // every voice busy with a sound at least as important
  };
  VoiceState Voice(int index) const;
  const WorldCueCounts& Counts() const { return counts_; }
  size_t BoundButtonCount() const { return boundButtons_.size(); }
  engine::audio::AudioSource* UiSource() const;
  engine::audio::AudioSource* MusicSource() const;
  // The listener object the world routine places sounds against, looked up again when the
  // kept one is gone or inactive.
  engine::core::GameObject* ListenerObject();
  // One step of the pitch generator (a 32-bit xorshift 13, 17, 5).
  static uint32_t NextPitchState(uint32_t state);
  static float PitchFor(uint32_t state, float variation);

  // A second service destroys itself at creation.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Forgets the live service (program start, and between tests).
  static void ResetForProgramStart() { instance_ = nullptr; }
  // Creates the service object unless one exists (before the first scene).
  static void CreateIfMissing();

 private:
  struct PooledVoice {
    engine::core::Ref<engine::audio::AudioSource> source;
    engine::core::Ref<settings::GameAudioSource> settings;
    float importance = 0.0f;
    float authoredLevel = 0.0f;
    bool foreground = false;
  };
  struct BoundButton {
    engine::core::Ref<engine::ui::Button> button;
    engine::core::Subscription click;
  };
  struct RecentClip {
    const common::AudioClip* key = nullptr;
    std::weak_ptr<common::AudioClip> clip;
    double startedAt = 0.0;
  };
  // A scene plays a few dozen distinct world clips: a flat list kept across scenes finds them
  // as fast as a hash would, and a clip's first play in a match allocates nothing.
  static constexpr size_t kRecentClipRoom = 128;

  engine::audio::AudioSource* CreateSource(const char* label, settings::GameAudioBus bus,
                                           std::shared_ptr<engine::audio::AudioMixerGroup> group);
  bool PlayWorldInternal(common::AudioClipPtr clip, engine::Vector3 position, bool localPriority,
                         float level, bool nonSpatial);
  bool RepeatedTooSoon(const common::AudioClipPtr& clip) const;
  const RecentClip* FindRecent(const common::AudioClip* key) const;
  void RememberWorldPlay(const common::AudioClipPtr& clip);
  PooledVoice& ChooseVoice();
  float DrawPitch(float variation);
  void ApplyVoiceBudget(const PooledVoice* starting);
  void PlayUiClipInternal(common::AudioClipPtr clip, std::optional<float> importanceOverride = {});
  using LibraryClip = const common::AudioClipPtr& (GameAudioLibrary::*)() const;
  static void PlayLibraryCue(LibraryClip clipOf, engine::Vector3 position, bool local, float level);

  void OnSceneLoaded();
  void FollowMatch();
  void RouteEmittersToEffects();
  void BindButton(engine::ui::Selectable* selectable);
  void BindEnabledButtons();
  void PruneButtons();
  void SetMusic(common::AudioClipPtr clip);
  void OnMatchFinished(std::optional<common::TeamId> winningTeam);
  void TickRushCountdown();

  static inline engine::core::Ref<GameAudioService> instance_;

  PooledVoice voices_[MaxWorldVoices];
  // Buttons carrying the click cue, by object identity (slot and generation), with the
  // listener they were given; pruned of destroyed buttons at every scene load.
  std::unordered_map<uint64_t, BoundButton> boundButtons_;
  std::vector<RecentClip> recentWorldClips_;
  std::shared_ptr<GameAudioLibrary> library_;
  engine::core::Ref<engine::audio::AudioSource> uiSource_;
  engine::core::Ref<engine::audio::AudioSource> musicSource_;
  engine::core::Ref<match::MatchController> match_;
  engine::core::Ref<engine::audio::AudioListener> listener_;
  int32_t lastRushTick_ = -1;
  uint32_t audioRandom_ = kPitchSeed;
  float uiImportance_ = 0.0f;
  double lastUiTime_ = -1.0;
  WorldCueCounts counts_;
  engine::core::Subscription sceneLoaded_;
  engine::core::Subscription matchFinished_;
  engine::core::Subscription selectableEnabled_;
};

}  // namespace brasswold::audio
