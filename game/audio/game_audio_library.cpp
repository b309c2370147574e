/*
 * Maps the authored audio data onto the library's members and answers lookups by clip, button
 * name, reward and group name. Loading runs in two steps: the described fields are filled, then
 * OnLoaded checks the group names against the mixer and indexes the tuning entries by clip name.
 * The lookups are const; TuningFor can still build the index, which is a mutable cache over the
 * tuning list.
 */
#include "game/audio/game_audio_library.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "engine/assets/resources.h"

namespace brasswold::audio {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters because std::tolower has undefined behaviour for a negative
  // char, which bytes above 127 can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool HasAny(const std::string& name, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return name.find(w) != std::string::npos; });
}

}  // namespace

void GameAudioLibrary::DescribeFields(engine::assets::FieldList<GameAudioLibrary>& f) {
  using L = GameAudioLibrary;
  f.Ref("mixer", &L::mixer_);
  f.String("musicGroup", &L::musicGroup_);
  f.String("sfxGroup", &L::sfxGroup_);
  f.String("uiGroup", &L::uiGroup_);
  f.Ref("uiClick", &L::uiClick_);
  f.Ref("uiBack", &L::uiBack_);
  f.Ref("uiConfirm", &L::uiConfirm_);
  f.Ref("uiError", &L::uiError_);
  f.Ref("uiOpen", &L::uiOpen_);
  f.Ref("uiClose", &L::uiClose_);
  f.Ref("uiSelect", &L::uiSelect_);
  f.Ref("uiSwitch", &L::uiSwitch_);
  f.Ref("damage", &L::damage_);
  f.Ref("wallImpact", &L::wallImpact_);
  f.Ref("reload", &L::reload_);
  f.Ref("death", &L::death_);
  f.Ref("respawn", &L::respawn_);
  f.Ref("kill", &L::kill_);
  f.Ref("gemPickup", &L::gemPickup_);
  f.Ref("victory", &L::victory_);
  f.Ref("defeat", &L::defeat_);
  f.Ref("countdown", &L::countdown_);
  f.Ref("ultimateReady", &L::ultimateReady_);
  f.Ref("crateImpact", &L::crateImpact_);
  f.Ref("purchase", &L::purchase_);
  f.Ref("claim", &L::claim_);
  f.Ref("heroUnlock", &L::heroUnlock_);
  f.Ref("upgrade", &L::upgrade_);
  f.Array("cueTuning", &L::cueTuning_);
  f.Ref("lobbyMusic", &L::lobbyMusic_);
  f.Ref("matchMusic", &L::matchMusic_);
  f.Ref("resultsMusic", &L::resultsMusic_);
}

void GameAudioLibrary::OnLoaded() {
  // A group name the mixer does not have would leave a bus silently unscaled; say so at load.
  for (const std::string* name : {&musicGroup_, &sfxGroup_, &uiGroup_}) {
    // A blank name is allowed and means no group: Group() returns null for it too.
    if (name->empty()) continue;
    // A name given without a mixer fails the load as well, since there is nothing to find it in.
    if (!mixer_ || !mixer_->FindGroup(*name)) {
      throw engine::assets::AssetError(engine::assets::Resources::FileFor(path()) +
                                       ": the mixer has no group \"" + *name + "\"");
    }
  }
  RebuildTuningMap();
}

void GameAudioLibrary::RebuildTuningMap() const {
  tuning_.clear();
  for (size_t i = 0; i < cueTuning_.size(); ++i) {
    // Entries without a clip have no name to be found by and are skipped. The index refers to a
    // position, so reordering cueTuning_ calls for a rebuild.
    if (cueTuning_[i].clip) tuning_[cueTuning_[i].clip->name()] = i;
  }
}

const AudioCueTuning* GameAudioLibrary::TuningFor(const common::AudioClipPtr& clip) const {
  if (!clip) return nullptr;
  // Covers a library that is queried before OnLoaded has built the index.
  if (tuning_.empty() && !cueTuning_.empty()) RebuildTuningMap();
  auto it = tuning_.find(clip->name());
  // The pointer leads into cueTuning_ and holds only until that vector changes.
  return it == tuning_.end() ? nullptr : &cueTuning_[it->second];
}

const common::AudioClipPtr& GameAudioLibrary::UiCue(std::string_view buttonName) const {
  const std::string name = Lower(buttonName);
  // Words match anywhere in the lowered name, so the order of these tests decides mixed names:
  // "CloseSettings" becomes "closesettings" and gets the close cue, because "close" is tested
  // before "settings".
  if (HasAny(name, {"back", "return", "cancel"})) return uiBack_;
  if (HasAny(name, {"close"})) return uiClose_;
  if (HasAny(name, {"confirm", "save", "play", "battle"})) return uiConfirm_;
  if (HasAny(name, {"error", "deny"})) return uiError_;
  if (HasAny(name, {"open", "settings", "cards"})) return uiOpen_;
  if (HasAny(name, {"select", "hero"})) return uiSelect_;
  if (HasAny(name, {"toggle", "switch"})) return uiSwitch_;
  return uiClick_;
}

const common::AudioClipPtr& GameAudioLibrary::RewardCue(GameUiReward reward) const {
  switch (reward) {
    case GameUiReward::Purchase:
      return purchase_;
    case GameUiReward::Claim:
      return claim_;
    case GameUiReward::HeroUnlock:
      return heroUnlock_;
    case GameUiReward::Upgrade:
      return upgrade_;
  }
  return uiConfirm_;
}

GameAudioLibrary::MixerGroupPtr GameAudioLibrary::Group(const std::string& name) const {
  if (!mixer_ || name.empty()) return nullptr;
  return mixer_->FindGroup(name);
}

GameAudioLibrary::MixerGroupPtr GameAudioLibrary::MusicGroup() const {
  return Group(musicGroup_);
}
GameAudioLibrary::MixerGroupPtr GameAudioLibrary::SfxGroup() const {
  return Group(sfxGroup_);
}
GameAudioLibrary::MixerGroupPtr GameAudioLibrary::UiGroup() const {
  return Group(uiGroup_);
}

}  // namespace brasswold::audio
