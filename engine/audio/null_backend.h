#pragma once
// The back end without a sound device (--headless, tests, a machine with no output). It keeps
// the same voices as a device would: a voice plays from its Play until its clip's length at
// its pitch has passed in unscaled time (for ever when looping) or until it is stopped. Every
// play is recorded with what the listener would hear, so tests and tools can read the
// decisions the game made.

#include <cstddef>
#include <cstdint>
#include <iterator>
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

// The latest plays, oldest first. The first play makes every record the log will hold, each
// with room for names of kNameRoom characters, so that recording a play later (a fresh record
// or, once the log has wrapped, the oldest one's) allocates nothing.
class PlayLog {
 public:
  static constexpr size_t kNameRoom = 48;
  explicit PlayLog(size_t capacity) : capacity_(capacity) {}

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const PlayRecord& operator[](size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
  const PlayRecord& front() const { return (*this)[0]; }
  const PlayRecord& back() const { return (*this)[size_ - 1]; }

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = PlayRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const PlayRecord*;
    using reference = const PlayRecord&;
    Iterator(const PlayLog* log, size_t i) : log_(log), i_(i) {}
    reference operator*() const { return (*log_)[i_]; }
    pointer operator->() const { return &(*log_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++i_;
      return was;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }

   private:
    const PlayLog* log_;
    size_t i_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size_); }

  // The record for a new play: a fresh one, or the oldest's once the log is full.
  PlayRecord& Append();
  void Clear() {
    head_ = 0;
    size_ = 0;
  }

 private:
  std::vector<PlayRecord> ring_;  // every record, made at the first play
  size_t capacity_;
  size_t head_ = 0;
  size_t size_ = 0;
};

class NullAudioBackend final : public AudioBackend {
 public:
  // The record keeps the latest plays only, so a long run does not grow without bound.
  static constexpr size_t kRecordCapacity = 8192;
  // Sources a scene makes: their voices are made without growing the table in play.
  static constexpr size_t kVoiceRoom = 256;

  NullAudioBackend();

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

  const PlayLog& plays() const { return plays_; }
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

  // Records a play in the log and returns its record.
  PlayRecord& Record(const AudioClip& clip, const VoiceParams& params, const VoiceOwner& owner);

  std::vector<Voice> voices_;
  std::vector<int> free_;
  PlayLog plays_{kRecordCapacity};
  uint64_t totalPlays_ = 0;
  int peakVoices_ = 0;
  ListenerParams listener_;
};

}  // namespace engine::audio
