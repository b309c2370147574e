#pragma once
// The mixer: a tree of output groups, each with a volume in decibels, and named parameters
// exposed for code to set. A source routed into a group is heard at its own volume times the
// linear gain of the group and of every group above it. An authored data asset:
//
//   {"$type": "AudioMixer",
//    "groups": [{"name": "Master"}, {"name": "SFX", "parent": "Master", "volume": -3}],
//    "exposedParameters": [{"name": "EffectsVolume", "group": "SFX"}]}
//
// Groups are listed parents first. A group handed out keeps its mixer alive and knows it, so
// code can ask whether a source's group belongs to a given mixer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/field_list.h"

namespace engine::audio {

class AudioMixer;

class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  const AudioMixerGroup* parent() const { return parent_; }
  const AudioMixer* mixer() const { return mixer_; }
  float volumeDecibels() const { return volumeDb_; }
  // This group's gain times its parents'.
  float chainGain() const;

 private:
  friend class AudioMixer;
  std::string name_;
  AudioMixerGroup* parent_ = nullptr;
  AudioMixer* mixer_ = nullptr;
  float volumeDb_ = 0.0f;
};

// 10^(dB/20); -80 dB and below is silence.
float DecibelsToGain(float decibels);

class AudioMixer : public assets::DataAsset, public std::enable_shared_from_this<AudioMixer> {
 public:
  static constexpr std::string_view kAssetType = "AudioMixer";
  static constexpr float kSilenceDecibels = -80.0f;

  struct GroupEntry {
    std::string name;
    std::string parent;
    float volume = 0.0f;  // dB
    static void DescribeFields(assets::FieldList<GroupEntry>& f);
  };
  struct ExposedParameter {
    std::string name;
    std::string group;
    static void DescribeFields(assets::FieldList<ExposedParameter>& f);
  };

  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Builds a mixer in code (tests, tools); the entries are checked as an asset file's are,
  // with std::invalid_argument for a bad one.
  static std::shared_ptr<AudioMixer> Create(std::vector<GroupEntry> groups,
                                            std::vector<ExposedParameter> exposed);

  // The group of that name (it keeps the mixer alive), or none.
  std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);
  std::shared_ptr<const AudioMixerGroup> FindGroup(std::string_view name) const;
  size_t groupCount() const { return groups_.size(); }

  // Sets an exposed parameter, in dB (clamped to -80..20); false when the name is not exposed.
  bool SetFloat(std::string_view name, float decibels);
  bool GetFloat(std::string_view name, float& decibels) const;

  static void DescribeFields(assets::FieldList<AudioMixer>& f);
  void OnLoaded() override;

 private:
  // Builds the group tree from the entries; the message of a bad entry, else "".
  std::string Build();
  AudioMixerGroup* Find(std::string_view name) const;

  std::vector<GroupEntry> groupEntries_;
  std::vector<ExposedParameter> exposedEntries_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
};

}  // namespace engine::audio
