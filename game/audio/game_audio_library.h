#pragma once
// The authored library of everything the audio service plays, at the resource path
// "BrasswoldAudio": the mixer and its three output groups, the interface, match and reward
// clips, the three music tracks and the per-clip tuning list. Tuning is found by clip name; a
// button's interface cue is chosen from words in the button's name.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/field_list.h"
#include "engine/audio/audio_mixer.h"
#include "game/audio/audio_cue_tuning.h"
#include "game/common/audio_clip.h"

namespace brasswold::audio {

enum class GameUiReward : int32_t { Purchase = 0, Claim = 1, HeroUnlock = 2, Upgrade = 3 };

inline engine::assets::EnumNames<GameUiReward> DescribeEnum(GameUiReward) {
  return {{"Purchase", GameUiReward::Purchase},
          {"Claim", GameUiReward::Claim},
          {"HeroUnlock", GameUiReward::HeroUnlock},
          {"Upgrade", GameUiReward::Upgrade}};
}

class GameAudioLibrary : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "GameAudioLibrary";
  static constexpr const char* kResourcePath = "BrasswoldAudio";

  using MixerGroupPtr = std::shared_ptr<engine::audio::AudioMixerGroup>;

  const std::shared_ptr<engine::audio::AudioMixer>& Mixer() const { return mixer_; }
  // The mixer's groups of the names the library gives; none without a mixer or a name.
  MixerGroupPtr MusicGroup() const;
  MixerGroupPtr SfxGroup() const;
  MixerGroupPtr UiGroup() const;

  const AudioClipPtr& Damage() const { return damage_; }
  const AudioClipPtr& WallImpact() const { return wallImpact_; }
  const AudioClipPtr& Reload() const { return reload_; }
  const AudioClipPtr& Death() const { return death_; }
  const AudioClipPtr& Respawn() const { return respawn_; }
  const AudioClipPtr& Kill() const { return kill_; }
  const AudioClipPtr& GemPickup() const { return gemPickup_; }
  const AudioClipPtr& Victory() const { return victory_; }
  const AudioClipPtr& Defeat() const { return defeat_; }
  const AudioClipPtr& Countdown() const { return countdown_; }
  const AudioClipPtr& UltimateReady() const { return ultimateReady_; }
  const AudioClipPtr& CrateImpact() const { return crateImpact_; }
  const AudioClipPtr& LobbyMusic() const { return lobbyMusic_; }
  const AudioClipPtr& MatchMusic() const { return matchMusic_; }
  const AudioClipPtr& ResultsMusic() const { return resultsMusic_; }
  const std::vector<AudioCueTuning>& CueTuning() const { return cueTuning_; }

  // The entry tuning a clip of this clip's name; none for no clip or no entry. The later of
  // two entries for one name wins.
  const AudioCueTuning* TuningFor(const AudioClipPtr& clip) const;
  // The interface cue of a button by the words in its name (ignoring case): back, return or
  // cancel; close; confirm, save, play or battle; error or deny; open, settings or cards;
  // select or hero; toggle or switch; else the click. The first rule that matches wins.
  const AudioClipPtr& UiCue(std::string_view buttonName) const;
  // The reward's clip; the confirm cue for a value that is no reward.
  const AudioClipPtr& RewardCue(GameUiReward reward) const;

  static void DescribeFields(engine::assets::FieldList<GameAudioLibrary>& f);
  void OnLoaded() override;

 private:
  void RebuildTuningMap() const;
  MixerGroupPtr Group(const std::string& name) const;

  std::shared_ptr<engine::audio::AudioMixer> mixer_;
  std::string musicGroup_;
  std::string sfxGroup_;
  std::string uiGroup_;
  AudioClipPtr uiClick_;
  AudioClipPtr uiBack_;
  AudioClipPtr uiConfirm_;
  AudioClipPtr uiError_;
  AudioClipPtr uiOpen_;
  AudioClipPtr uiClose_;
  AudioClipPtr uiSelect_;
  AudioClipPtr uiSwitch_;
  AudioClipPtr damage_;
  AudioClipPtr wallImpact_;
  AudioClipPtr reload_;
  AudioClipPtr death_;
  AudioClipPtr respawn_;
  AudioClipPtr kill_;
  AudioClipPtr gemPickup_;
  AudioClipPtr victory_;
  AudioClipPtr defeat_;
  AudioClipPtr countdown_;
  AudioClipPtr ultimateReady_;
  AudioClipPtr crateImpact_;
  AudioClipPtr purchase_;
  AudioClipPtr claim_;
  AudioClipPtr heroUnlock_;
  AudioClipPtr upgrade_;
  std::vector<AudioCueTuning> cueTuning_;
  // Clip name to index in cueTuning_; built from it, not read from the file.
  mutable std::unordered_map<std::string, size_t> tuning_;
  AudioClipPtr lobbyMusic_;
  AudioClipPtr matchMusic_;
  AudioClipPtr resultsMusic_;
};

}  // namespace brasswold::audio
