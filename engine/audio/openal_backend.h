#pragma once
// The back end over OpenAL Soft: one AL source per voice, a small pool of AL sources for
// one-shots, and one AL buffer per clip and channel layout (spatial voices get the mono
// down-mix, since OpenAL places only mono sounds). Distances follow the inverse-distance law
// clamped to each source's minimum and maximum distance with a roll-off of 1: 3/d between 3
// and 36 m for the game's voices, held beyond 36 m.
//
// Engine world space (Y up, Z forward, X right) maps to OpenAL's by negating Z, which keeps
// left and right where they are.

#include <memory>
#include <string>

#include "engine/audio/backend.h"

namespace engine::audio {

class OpenAlBackend final : public AudioBackend {
 public:
  // Opens the default output device; none, with `error` set, when there is no device.
  static std::unique_ptr<OpenAlBackend> Open(std::string& error);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  // The device's name, as OpenAL reports it.
  const std::string& deviceName() const;

  int CreateVoice() override;
  void ReleaseVoice(int voice) override;
  void Play(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
            const VoiceOwner& owner) override;
  void Update(int voice, const VoiceParams& params) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) override;
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                   const VoiceOwner& owner) override;
  void SetListener(const ListenerParams& listener) override;
  void StopAll() override;

 private:
  struct Impl;
  explicit OpenAlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::audio
