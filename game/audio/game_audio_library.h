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

  const common::AudioClipPtr& Damage() const { return damage_; }
  const common::AudioClipPtr& WallImpact() const { return wallImpact_; }
  const common::AudioClipPtr& Reload() const { return reload_; }
  const common::AudioClipPtr& Death() const { return death_; }
  const common::AudioClipPtr& Respawn() const { return respawn_; }
  const common::AudioClipPtr& Kill() const { return kill_; }
  const common::AudioClipPtr& GemPickup() const { return gemPickup_; }
  const common::AudioClipPtr& Victory() const { return victory_; }
  const common::AudioClipPtr& Defeat() const { return defeat_; }
  const common::AudioClipPtr& Countdown() const { return countdown_; }
  const common::AudioClipPtr& UltimateReady() const { return ultimateReady_; }
  const common::AudioClipPtr& CrateImpact() const { return crateImpact_; }
  const common::AudioClipPtr& LobbyMusic() const { return lobbyMusic_; }
  const common::AudioClipPtr& MatchMusic() const { return matchMusic_; }
  const common::AudioClipPtr& ResultsMusic() const { return resultsMusic_; }
  const std::vector<AudioCueTuning>& CueTuning() const { return cueTuning_; }

  // The entry tuning a clip of this clip's name; none for no clip or no entry. The later of
  // two entries for one name wins.
  const AudioCueTuning* TuningFor(const common::AudioClipPtr& clip) const;
  // The interface cue of a button by the words in its name (ignoring case): back, return or
  // cancel; close; confirm, save, play or battle; error or deny; open, settings or cards;
  // select or hero; toggle or switch; else the click. The first rule that matches wins.
  const common::AudioClipPtr& UiCue(std::string_view buttonName) const;
  // The reward's clip; the confirm cue for a value that is no reward.
  const common::AudioClipPtr& RewardCue(GameUiReward reward) const;

  static void DescribeFields(engine::assets::FieldList<GameAudioLibrary>& f);
  void OnLoaded() override;

 private:
  void RebuildTuningMap() const;
  MixerGroupPtr Group(const std::string& name) const;

  std::shared_ptr<engine::audio::AudioMixer> mixer_;
  std::string musicGroup_;
  std::string sfxGroup_;
  std::string uiGroup_;
  common::AudioClipPtr uiClick_;
  common::AudioClipPtr uiBack_;
  common::AudioClipPtr uiConfirm_;
  common::AudioClipPtr uiError_;
  common::AudioClipPtr uiOpen_;
  common::AudioClipPtr uiClose_;
  common::AudioClipPtr uiSelect_;
  common::AudioClipPtr uiSwitch_;
  common::AudioClipPtr damage_;
  common::AudioClipPtr wallImpact_;
  common::AudioClipPtr reload_;
  common::AudioClipPtr death_;
  common::AudioClipPtr respawn_;
  common::AudioClipPtr kill_;
  common::AudioClipPtr gemPickup_;
  common::AudioClipPtr victory_;
  common::AudioClipPtr defeat_;
  common::AudioClipPtr countdown_;
  common::AudioClipPtr ultimateReady_;
  common::AudioClipPtr crateImpact_;
  common::AudioClipPtr purchase_;
  common::AudioClipPtr claim_;
  common::AudioClipPtr heroUnlock_;
  common::AudioClipPtr upgrade_;
  std::vector<AudioCueTuning> cueTuning_;
  // Clip name to index in cueTuning_; built from it, not read from the file.
  mutable std::unordered_map<std::string, size_t> tuning_;
  common::AudioClipPtr lobbyMusic_;
  common::AudioClipPtr matchMusic_;
  common::AudioClipPtr resultsMusic_;
};

}  // namespace brasswold::audio
