#pragma once
// What the audio system asks of a back end. Every source has one voice of its own (made on its
// first Play); one-shots are fire-and-forget. Gains arrive computed: the source's volume times
// its group chain, with the listener's master volume given to the listener, so back ends
// never see the mixer.

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/math/types.h"

namespace engine::audio {

// How a voice sounds; positions are in world space (Y up, Z forward, X right).
struct VoiceParams {
  Vector3 position{0.0f};
  // In the world with distance roll-off; otherwise at the listener, unattenuated.
  bool spatial = false;
  float gain = 1.0f;  // volume × group chain (not the master volume)
  float pitch = 1.0f;
  bool loop = false;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
};

struct ListenerParams {
  Vector3 position{0.0f};
  Vector3 forward{0.0f, 0.0f, 1.0f};
  Vector3 up{0.0f, 1.0f, 0.0f};
  float gain = 1.0f;  // the master volume
};

// Who asked for a sound, for the record of the null back end.
// Views of names that outlive the call: a play copies what it keeps.
struct VoiceOwner {
  std::string_view object;  // the source's object name
  std::string_view group;   // its output group, "" when unrouted
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // A voice id for one source; ReleaseVoice gives it back (stopping it).
  virtual int CreateVoice() = 0;
  virtual void ReleaseVoice(int voice) = 0;
  // Starts the clip from its beginning on the voice (stopping what it played).
  virtual void Play(int voice, const std::shared_ptr<const AudioClip>& clip,
                    const VoiceParams& params, const VoiceOwner& owner) = 0;
  // Follows a playing voice's position and gain.
  virtual void Update(int voice, const VoiceParams& params) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) = 0;
  // A clip played once where the params say, overlapping whatever else plays.
  virtual void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                           const VoiceOwner& owner) = 0;
  virtual void SetListener(const ListenerParams& listener) = 0;
  // Stops every voice and one-shot (a runtime reset).
  virtual void StopAll() = 0;
};

// The gain a listener hears from a spatial voice at `distance`: the inverse-distance law
// clamped to the voice's range, min / clamp(distance, min, max), so 1 within the minimum
// distance and held beyond the maximum.
float DistanceAttenuation(float distance, float minDistance, float maxDistance);

}  // namespace engine::audio
