#pragma once
// Clips: keyframed local placement of the parts of a rig, addressed by transform path below
// the animated object ("Torso/ArmL"). Heroes are rigs of primitives, so a pose is just where
// each part sits: position, rotation (authored as Euler degrees) and scale.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace engine::anim {

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale };

struct Keyframe {
  float time = 0;
  Vector3 value{0, 0, 0};  // rotations: Euler degrees (engine order)
};

struct Track {
  std::string path;  // "" = the animated object itself
  TrackProperty property = TrackProperty::LocalPosition;
  std::vector<Keyframe> keys;  // sorted by time
};

// One sampled property value of a part.
struct PoseValue {
  Vector3 vector{0, 0, 0};          // position or scale
  Quaternion rotation{1, 0, 0, 0};  // rotation
};

// Sampled values by (path, property). A small flat list: poses are rebuilt every frame and a
// rig has a handful of parts, so reusing one list (Clear keeps its capacity) allocates nothing.
class Pose {
 public:
  struct Entry {
    const std::string* path;  // points into a clip's track, which outlives the pose's use
    TrackProperty property;
    PoseValue value;
  };
  PoseValue* Find(const std::string& path, TrackProperty property);
  const PoseValue* Find(const std::string& path, TrackProperty property) const;
  PoseValue& At(const std::string& path, TrackProperty property);
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>& entries() { return entries_; }

 private:
  std::vector<Entry> entries_;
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

  // Samples every track at `time` seconds (wrapped when looping, held at the ends otherwise)
  // into `out`.
  void Sample(float time, Pose& out) const;

 private:
  std::string name_;
  float length_;
  bool loop_;
  std::vector<Track> tracks_;
};

}  // namespace engine::anim
