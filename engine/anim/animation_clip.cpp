#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

PoseValue* Pose::Find(const std::string& path, TrackProperty property) {
  for (Entry& e : entries_)
    if (e.property == property && *e.path == path) return &e.value;
  return nullptr;
}

const PoseValue* Pose::Find(const std::string& path, TrackProperty property) const {
  for (const Entry& e : entries_)
    if (e.property == property && *e.path == path) return &e.value;
  return nullptr;
}

PoseValue& Pose::At(const std::string& path, TrackProperty property) {
  if (PoseValue* v = Find(path, property)) return *v;
  entries_.push_back(Entry{&path, property, PoseValue{}});
  return entries_.back().value;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length > 0 ? length : 1e-3f), loop_(loop) {}

AnimationClip& AnimationClip::Key(const std::string& path, TrackProperty property, float time,
                                  Vector3 value) {
  Track* track = nullptr;
  for (Track& t : tracks_)
    if (t.path == path && t.property == property) track = &t;
  if (!track) {
    tracks_.push_back(Track{path, property, {}});
    track = &tracks_.back();
  }
  Keyframe k{time, value};
  auto it = std::upper_bound(track->keys.begin(), track->keys.end(), k,
                             [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  track->keys.insert(it, k);
  return *this;
}

void AnimationClip::Sample(float time, Pose& out) const {
  float t = time;
  if (loop_) {
    t = std::fmod(t, length_);
    if (t < 0) t += length_;
  } else {
    t = std::clamp(t, 0.0f, length_);
  }
  for (const Track& track : tracks_) {
    if (track.keys.empty()) continue;
    Vector3 v;
    if (t <= track.keys.front().time) {
      v = track.keys.front().value;
    } else if (t >= track.keys.back().time) {
      v = track.keys.back().value;
    } else {
      auto hi = std::upper_bound(track.keys.begin(), track.keys.end(), t,
                                 [](float x, const Keyframe& k) { return x < k.time; });
      auto lo = hi - 1;
      float span = hi->time - lo->time;
      float f = span > 0 ? (t - lo->time) / span : 0.0f;
      v = glm::mix(lo->value, hi->value, f);
    }
    PoseValue& pv = out.At(track.path, track.property);
    if (track.property == TrackProperty::LocalRotation) {
      pv.rotation = math::Euler(v);
    } else {
      pv.vector = v;
    }
  }
}

}  // namespace engine::anim
