#pragma once
// A sound emitter on a game object. It plays its clip on a voice of its own (made on the first
// Play) at its object's position, or at the listener when its spatial blend is below one half
// (OpenAL renders a sound either in the world or at the listener, nothing between). Roll-off
// is logarithmic: full volume within minDistance, then minDistance / distance down to
// maxDistance, held beyond it. Nothing plays on creation.
//
// `volume` is what game code set; what is heard is EffectiveGain(): volume × the gains of the
// output group and its parents × the listener's master volume, computed here and never
// written back into `volume`.
//
// Disabling the source or its object stops its clip; one-shots already started play out where
// they were started.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/backend.h"
#include "engine/core/component.h"

namespace engine::audio {

class AudioSource : public core::Component {
 public:
  AudioSource();
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  // Linear, clamped to 0..1.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // 0: at the listener; 1: in the world.
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);
  bool spatial() const { return spatialBlend_ >= 0.5f; }
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float distance);
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float distance);
  const std::shared_ptr<AudioMixerGroup>& outputGroup() const { return outputGroup_; }
  void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) { outputGroup_ = std::move(group); }

  // Starts the clip from its beginning at the object's position as it is now (nothing without
  // a clip, or while the source is not active and enabled).
  void Play();
  void Stop();
  // True while the clip plays: until a non-looping clip ends, or Stop.
  bool isPlaying() const;
  // Plays a clip once at the object's current position, overlapping the source's own clip
  // and earlier one-shots; volumeScale multiplies the source's volume.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

  // volume × group chain × listener master.
  float EffectiveGain() const;
  // The params the back end gets now (gain without the master volume).
  VoiceParams CurrentParams() const;
  // The voice this source plays on (-1 before its first Play), for back-end inspection.
  int voice() const { return voice_; }

  void OnDisable() override;

 private:
  friend class AudioSystem;
  VoiceOwner Owner() const;

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<AudioMixerGroup> outputGroup_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  float spatialBlend_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  int voice_ = -1;
  bool started_ = false;  // Play was called and Stop was not
};

}  // namespace engine::audio
