#pragma once
// The back end without a sound device (--headless, tests, a machine with no output). It keeps
// the same voices as a device would: a voice plays from its Play until its clip's length at
// its pitch has passed in unscaled time (for ever when looping) or until it is stopped. Every
// play is recorded with what the listener would hear, so tests and tools can read the
// decisions the game made.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/backend.h"

namespace engine::audio {

struct PlayRecord {
  uint64_t frame = 0;
  double time = 0.0;  // unscaled seconds
  std::string clip;
  std::string object;  // the source's object
  std::string group;   // its output group, "" when unrouted
  Vector3 position{0.0f};
  bool spatial = false;
  bool loop = false;
  bool oneShot = false;
  float gain = 0.0f;  // volume × group chain
  float pitch = 1.0f;
  float distance = 0.0f;   // from the listener (0 when not spatial)
  float heardGain = 0.0f;  // gain × master volume × distance attenuation
};

class NullAudioBackend final : public AudioBackend {
 public:
  // The record keeps the latest plays only, so a long run does not grow without bound.
  static constexpr size_t kRecordCapacity = 8192;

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

  const std::deque<PlayRecord>& plays() const { return plays_; }
  // Plays ever recorded, also those the record has let go.
  uint64_t totalPlays() const { return totalPlays_; }
  void ClearRecord();
  // Voices playing now (one-shots excluded), and the most that ever played at once.
  int playingVoices();
  int peakPlayingVoices() const { return peakVoices_; }
  const ListenerParams& listener() const { return listener_; }
  // The params a voice last received; none for an unknown voice.
  const VoiceParams* voiceParams(int voice) const;

 private:
  struct Voice {
    bool used = false;
    bool playing = false;
    double endTime = 0.0;  // unscaled; ignored when looping
    VoiceParams params;
  };

  PlayRecord MakeRecord(const AudioClip& clip, const VoiceParams& params,
                        const VoiceOwner& owner) const;
  void Record(PlayRecord record);

  std::vector<Voice> voices_;
  std::vector<int> free_;
  std::deque<PlayRecord> plays_;
  uint64_t totalPlays_ = 0;
  int peakVoices_ = 0;
  ListenerParams listener_;
};

}  // namespace engine::audio
