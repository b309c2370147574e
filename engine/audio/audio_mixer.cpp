/*
 * Builds the group tree from flat entries, then finds groups and changes volumes by name. An asset
 * load (OnLoaded) and Create both go through Build, which returns the first problem as text so
 * that each can throw its own exception type. No gain is cached: SetFloat writes decibels into a
 * group, and the next chainGain call on it or a group below it uses them.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/assets/resources.h"

namespace engine::audio {

float DecibelsToGain(float decibels) {
  // Written as a negated test so that NaN also gives 0. Above the floor, -20 dB gives 0.1 and 0 dB
  // gives 1.
  if (!(decibels > AudioMixer::kSilenceDecibels)) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixerGroup::chainGain() const {
  float gain = 1.0f;
  // Gains multiply up to the root: a group at -20 dB under a parent at -20 dB gives 0.1 × 0.1 =
  // 0.01. One silent group silences everything below it.
  for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= DecibelsToGain(g->volumeDb_);
  return gain;
}

void AudioMixer::GroupEntry::DescribeFields(assets::FieldList<GroupEntry>& f) {
  f.String("name", &GroupEntry::name);
  f.String("parent", &GroupEntry::parent);
  f.Float("volume", &GroupEntry::volume, 0.0f).Range(kSilenceDecibels, 20.0f);
}

void AudioMixer::ExposedParameter::DescribeFields(assets::FieldList<ExposedParameter>& f) {
  f.String("name", &ExposedParameter::name);
  f.String("group", &ExposedParameter::group);
}

void AudioMixer::DescribeFields(assets::FieldList<AudioMixer>& f) {
  f.Array("groups", &AudioMixer::groupEntries_);
  f.Array("exposedParameters", &AudioMixer::exposedEntries_);
}

void AudioMixer::OnLoaded() {
  const std::string problem = Build();
  if (!problem.empty())
    throw assets::AssetError(assets::Resources::FileFor(path()) + ": " + problem);
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::vector<GroupEntry> groups,
                                               std::vector<ExposedParameter> exposed) {
  auto mixer = std::make_shared<AudioMixer>();
  mixer->groupEntries_ = std::move(groups);
  mixer->exposedEntries_ = std::move(exposed);
  const std::string problem = mixer->Build();
  if (!problem.empty()) throw std::invalid_argument("AudioMixer: " + problem);
  return mixer;
}

std::string AudioMixer::Build() {
  // Starts from empty, or a second run would report its own earlier groups as duplicates.
  groups_.clear();
  for (const GroupEntry& entry : groupEntries_) {
    if (entry.name.empty()) return "a group has no name";
    if (Find(entry.name)) return "group \"" + entry.name + "\" is listed twice";
    AudioMixerGroup* parent = nullptr;
    if (!entry.parent.empty()) {
      // Find sees only the groups added so far, so a parent must come earlier in the list. That
      // rules out cycles, and chainGain's walk up the parents relies on it to end.
      parent = Find(entry.parent);
      if (!parent) {
        return "group \"" + entry.name + "\" names the parent \"" + entry.parent +
               "\", which is not listed before it";
      }
    }
    auto group = std::make_unique<AudioMixerGroup>();
    group->name_ = entry.name;
    group->parent_ = parent;
    group->mixer_ = this;
    group->volumeDb_ = std::clamp(entry.volume, kSilenceDecibels, 20.0f);
    // Groups are held by pointer so that their addresses stay fixed while the vector grows;
    // parent_ links point straight at them.
    groups_.push_back(std::move(group));
  }
  for (size_t i = 0; i < exposedEntries_.size(); ++i) {
    const ExposedParameter& p = exposedEntries_[i];
    if (p.name.empty()) return "an exposed parameter has no name";
    if (!Find(p.group)) {
      return "exposed parameter \"" + p.name + "\" names the unknown group \"" + p.group + "\"";
    }
    for (size_t j = 0; j < i; ++j) {
      if (exposedEntries_[j].name == p.name) {
        return "exposed parameter \"" + p.name + "\" is listed twice";
      }
    }
  }
  return {};
}

AudioMixerGroup* AudioMixer::Find(std::string_view name) const {
  for (const auto& g : groups_) {
    if (g->name_ == name) return g.get();
  }
  return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
  AudioMixerGroup* g = Find(name);
  if (!g) return nullptr;
  // Shares ownership of the mixer while pointing at the group. The mixer must itself be held by a
  // shared_ptr, or shared_from_this throws.
  return std::shared_ptr<AudioMixerGroup>(shared_from_this(), g);
}

std::shared_ptr<const AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
  AudioMixerGroup* g = Find(name);
  if (!g) return nullptr;
  return std::shared_ptr<const AudioMixerGroup>(shared_from_this(), g);
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  for (const ExposedParameter& p : exposedEntries_) {
    if (p.name != name) continue;
    AudioMixerGroup* g = Find(p.group);
    if (!g) return false;
    // NaN would silence nothing and poison every gain below the group.
    g->volumeDb_ =
        std::isnan(decibels) ? kSilenceDecibels : std::clamp(decibels, kSilenceDecibels, 20.0f);
    return true;
  }
  return false;
}

// On false, decibels is left untouched. On true it holds the clamped value, so setting 50 reads
// back as 20.
bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  for (const ExposedParameter& p : exposedEntries_) {
    if (p.name != name) continue;
    const AudioMixerGroup* g = Find(p.group);
    if (!g) return false;
    decibels = g->volumeDb_;
    return true;
  }
  return false;
}

}  // namespace engine::audio
