#pragma once
// Clips: keyframed local placement of the parts of a rig, addressed by transform path below
// the animated object ("Torso/ArmL"). Heroes are rigs of primitives, so a pose is just where
// each part sits: position, rotation (authored as Euler degrees) and scale.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace engine::anim {

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale };

struct Keyframe {
  float time = 0;
  Vector3 value{0, 0, 0};  // rotations: Euler degrees (engine order)
};

struct RotationKey {
  float time = 0;
  Quaternion value{1, 0, 0, 0};
};

struct Track {
  std::string path;  // "" = the animated object itself
  TrackProperty property = TrackProperty::LocalPosition;
  std::vector<Keyframe> keys;  // as authored, sorted by time
  // A rotation track's keys as quaternions, sampled by slerp. Two authored keys further apart
  // than an eighth of a turn on an axis get keys in between, so the part still turns the way
  // the Euler keys say (a slerp alone would take the shorter way round).
  std::vector<RotationKey> rotations;
};

// One sampled property value of a part.
struct PoseValue {
  Vector3 vector{0, 0, 0};          // position or scale
  Quaternion rotation{1, 0, 0, 0};  // rotation
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name, float length = 1.0f, bool loop = true);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  bool loop() const { return loop_; }

  // Adds (or extends) a track; keys may come in any order.
  AnimationClip& Key(const std::string& path, TrackProperty property, float time, Vector3 value);
  const std::vector<Track>& tracks() const { return tracks_; }

  // Samples every track at `time` seconds (wrapped when looping, held at the ends otherwise):
  // track i lands in out[channels[i]], which is marked in `set`; a track mapped to a negative
  // channel is skipped. The animator maps tracks to its rig's parts once.
  void Sample(float time, std::span<const int> channels, std::span<PoseValue> out,
              std::span<uint8_t> set) const;

 private:
  std::string name_;
  float length_;
  bool loop_;
  std::vector<Track> tracks_;
};

}  // namespace engine::anim
