/*
 * Builds keyframed clips and samples them at a given time into a pose. Key() files each key under
 * the track for its path and property, in time order, and rebakes rotation tracks from Euler
 * degrees into denser quaternion keys. Sample() then reads the baked keys for rotations and the
 * plain keys for the rest, finding neighbours by binary search, which relies on that order.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/math/vector_math.h"

namespace engine::anim {

namespace {

// The widest turn about one axis between two baked rotation keys: well short of a half turn,
// so the slerp goes the way the Euler keys do, and short enough that its path stays within a
// fraction of a degree of theirs.
constexpr float kWidestStepDegrees = 45.0f;

void BakeRotations(Track& track) {
  track.rotations.clear();
  for (size_t i = 0; i < track.keys.size(); ++i) {
    const Keyframe& key = track.keys[i];
    if (i > 0) {
      const Keyframe& prev = track.keys[i - 1];
      const Vector3 turn = glm::abs(key.value - prev.value);
      const float widest = std::max({turn.x, turn.y, turn.z});
      // A turn from 0 to 180 degrees about one axis gives 4 steps, so extra keys land at 45, 90
      // and 135; the key itself is pushed after the loop. The minimum of 1 covers equal keys.
      const int steps = std::max(1, static_cast<int>(std::ceil(widest / kWidestStepDegrees)));
      for (int s = 1; s < steps; ++s) {
        const float f = static_cast<float>(s) / static_cast<float>(steps);
        track.rotations.push_back({prev.time + (key.time - prev.time) * f,
                                   math::Euler(glm::mix(prev.value, key.value, f))});
      }
    }
    track.rotations.push_back({key.time, math::Euler(key.value)});
  }
}

float KeyTime(const Keyframe& k) {
  return k.time;
}
float KeyTime(const RotationKey& k) {
  return k.time;
}

// The two keys around t and how far t lies between them; both the same key outside the span.
template <typename Key>
void Around(const std::vector<Key>& keys, float t, const Key*& lo, const Key*& hi, float& f) {
  f = 0.0f;
  if (t <= KeyTime(keys.front())) {
    lo = hi = &keys.front();
    return;
  }
  if (t >= KeyTime(keys.back())) {
    lo = hi = &keys.back();
    return;
  }
  // Both ends have returned by now, so a key later than t exists and has one before it.
  auto upper = std::upper_bound(keys.begin(), keys.end(), t,
                                [](float x, const Key& k) { return x < KeyTime(k); });
  hi = &*upper;
  lo = hi - 1;
  const float span = hi->time - lo->time;
  f = span > 0 ? (t - lo->time) / span : 0.0f;
}

}  // namespace

// The minimum length keeps the divisor of fmod in Sample() above zero.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length > 0 ? length : 1e-3f), loop_(loop) {}

AnimationClip& AnimationClip::Key(const std::string& path, TrackProperty property, float time,
                                  Vector3 value) {
  Track* track = nullptr;
  for (Track& t : tracks_)
    if (t.path == path && t.property == property) track = &t;
  if (!track) {
    tracks_.push_back(Track{path, property, {}, {}});
    track = &tracks_.back();
  }
  Keyframe k{time, value};
  // A key at an already used time goes after the earlier ones.
  auto it = std::upper_bound(track->keys.begin(), track->keys.end(), k,
                             [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  track->keys.insert(it, k);
  // A new key changes the steps on both sides of it, so the whole track is baked again.
  if (property == TrackProperty::LocalRotation) BakeRotations(*track);
  return *this;
}

// channels[i] is the output slot of the i-th track, in the order tracks were first keyed; a
// negative one skips the track. Slots must lie within both out and set. Flags are only raised
// here, so clearing them is up to the caller.
void AnimationClip::Sample(float time, std::span<const int> channels, std::span<PoseValue> out,
                           std::span<uint8_t> set) const {
  float t = time;
  if (loop_) {
    t = std::fmod(t, length_);
    // fmod keeps the sign: with length 1, -0.25 becomes 0.75.
    if (t < 0) t += length_;
  } else {
    t = std::clamp(t, 0.0f, length_);
  }
  const size_t count = std::min(tracks_.size(), channels.size());
  for (size_t i = 0; i < count; ++i) {
    const int channel = channels[i];
    const Track& track = tracks_[i];
    if (channel < 0 || track.keys.empty()) continue;
    PoseValue& pv = out[static_cast<size_t>(channel)];
    set[static_cast<size_t>(channel)] = 1;
    float f;
    if (track.property == TrackProperty::LocalRotation) {
      const RotationKey* lo;
      const RotationKey* hi;
      Around(track.rotations, t, lo, hi, f);
      pv.rotation = lo == hi ? lo->value : math::Slerp(lo->value, hi->value, f);
    } else {
      const Keyframe* lo;
      const Keyframe* hi;
      Around(track.keys, t, lo, hi, f);
      pv.vector = lo == hi ? lo->value : glm::mix(lo->value, hi->value, f);
    }
  }
}

}  // namespace engine::anim
