/*
 * Imitates playback by the clock: a voice is a slot with an end time, and whether it still plays
 * is worked out when someone asks. Play and PlayOneShot both write to the log through Record,
 * which computes the heard gain from the listener last set, so SetListener must come before the
 * play it should affect. One-shots exist only as log entries and take no voice.
 */
#include "engine/audio/null_backend.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine::audio {

namespace {

double Now() {
  return core::Time::unscaledTime();
}

double EndOf(const AudioClip& clip, float pitch) {
  // A 2 second clip at pitch 0.5 ends 4 seconds from now. The floor on pitch prevents a division
  // by zero.
  return Now() + clip.length() / std::max(pitch, 1e-3f);
}

}  // namespace

float DistanceAttenuation(float distance, float minDistance, float maxDistance) {
  // With a range of 2 to 10, distance 1 gives 1, distance 5 gives 0.4 and distance 50 gives 0.2.
  // The small floor keeps the division defined at a minimum of 0, and the upper bound is raised to
  // the reference because std::clamp needs low <= high.
  const float reference = std::max(minDistance, 1e-4f);
  const float d = std::clamp(distance, reference, std::max(reference, maxDistance));
  return reference / d;
}

NullAudioBackend::NullAudioBackend() {
  voices_.reserve(kVoiceRoom);
  free_.reserve(kVoiceRoom);
}

int NullAudioBackend::CreateVoice() {
  if (!free_.empty()) {
    const int id = free_.back();
    free_.pop_back();
    voices_[static_cast<size_t>(id)] = Voice{};
    voices_[static_cast<size_t>(id)].used = true;
    return id;
  }
  voices_.emplace_back().used = true;
  return static_cast<int>(voices_.size()) - 1;
}

void NullAudioBackend::ReleaseVoice(int voice) {
  // The used check makes a second release harmless; otherwise the id would enter free_ twice and
  // two sources would share a voice.
  if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !voices_[voice].used) return;
  voices_[static_cast<size_t>(voice)] = Voice{};
  free_.push_back(voice);
}

void NullAudioBackend::Play(int voice, const std::shared_ptr<const AudioClip>& clip,
                            const VoiceParams& params, const VoiceOwner& owner) {
  if (voice < 0 || voice >= static_cast<int>(voices_.size()) || !clip) return;
  Voice& v = voices_[static_cast<size_t>(voice)];
  v.params = params;
  // A clip without frames is still recorded as a play, but its voice never counts as playing.
  v.playing = clip->frames() > 0;
  v.endTime = EndOf(*clip, params.pitch);
  Record(*clip, params, owner);
  // Counted after the voice is marked as playing, so the peak includes it.
  peakVoices_ = std::max(peakVoices_, playingVoices());
}

void NullAudioBackend::Update(int voice, const VoiceParams& params) {
  if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
  voices_[static_cast<size_t>(voice)].params = params;
}

void NullAudioBackend::Stop(int voice) {
  if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
  voices_[static_cast<size_t>(voice)].playing = false;
}

bool NullAudioBackend::IsPlaying(int voice) {
  if (voice < 0 || voice >= static_cast<int>(voices_.size())) return false;
  Voice& v = voices_[static_cast<size_t>(voice)];
  // Voices expire here, on being asked, and not by a timer; playingVoices relies on this to drop
  // finished ones from its count.
  if (v.playing && !v.params.loop && Now() >= v.endTime) v.playing = false;
  return v.playing;
}

void NullAudioBackend::PlayOneShot(const std::shared_ptr<const AudioClip>& clip,
                                   const VoiceParams& params, const VoiceOwner& owner) {
  if (!clip) return;
  PlayRecord& record = Record(*clip, params, owner);
  record.oneShot = true;
  record.loop = false;
}

void NullAudioBackend::SetListener(const ListenerParams& listener) {
  listener_ = listener;
}

void NullAudioBackend::StopAll() {
  for (Voice& v : voices_) v.playing = false;
}

void NullAudioBackend::ClearRecord() {
  plays_.Clear();
  totalPlays_ = 0;
  peakVoices_ = 0;
}

int NullAudioBackend::playingVoices() {
  int n = 0;
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i) n += IsPlaying(i) ? 1 : 0;
  return n;
}

const VoiceParams* NullAudioBackend::voiceParams(int voice) const {
  if (voice < 0 || voice >= static_cast<int>(voices_.size())) return nullptr;
  if (!voices_[static_cast<size_t>(voice)].used) return nullptr;
  // Points into the voice table, so the pointer can dangle once CreateVoice grows the table.
  return &voices_[static_cast<size_t>(voice)].params;
}

PlayRecord& PlayLog::Append() {
  if (ring_.empty()) {
    ring_.resize(std::max<size_t>(capacity_, 1));
    for (PlayRecord& r : ring_) {
      r.clip.reserve(kNameRoom);
      r.object.reserve(kNameRoom);
      r.group.reserve(kNameRoom);
    }
  }
  // Free slots after the newest come first (the head stays at the oldest), then the oldest
  // record gives way.
  if (size_ < ring_.size()) return ring_[(head_ + size_++) % ring_.size()];
  // With 8192 slots and head_ at 0, play 8193 takes slot 0 and head_ moves to 1, now the oldest.
  PlayRecord& oldest = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  return oldest;
}

PlayRecord& NullAudioBackend::Record(const AudioClip& clip, const VoiceParams& params,
                                     const VoiceOwner& owner) {
  ++totalPlays_;
  // The slot may still hold an older play, so every field is written again, including oneShot,
  // which PlayOneShot sets afterwards.
  PlayRecord& r = plays_.Append();
  r.frame = core::Time::frameCount();
  r.time = Now();
  r.clip = clip.name();
  r.object = owner.object;
  r.group = owner.group;
  r.position = params.position;
  r.spatial = params.spatial;
  r.loop = params.loop;
  r.oneShot = false;
  r.gain = params.gain;
  r.pitch = params.pitch;
  // Gain 0.5 at master volume 0.5 is 0.25; a spatial play at distance 4 with minimum 1 is then
  // heard at 0.0625.
  r.heardGain = params.gain * listener_.gain;
  if (params.spatial) {
    r.distance = glm::length(params.position - listener_.position);
    r.heardGain *= DistanceAttenuation(r.distance, params.minDistance, params.maxDistance);
  } else {
    r.distance = 0.0f;
  }
  return r;
}

}  // namespace engine::audio
