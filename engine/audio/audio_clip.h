#pragma once
// A decoded sound: interleaved float samples at one rate. Clips are shared and immutable once
// made; sources and the back end hold them by shared pointer, and the game compares them by
// identity (the same resource path gives the same clip).
//
// OpenAL places only mono sounds in space, so a clip also gives its mono down-mix (the mean of
// its channels), made on first use; sounds played at the listener keep their channels.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class AudioClip {
 public:
  // A clip without samples: a name that plays as nothing (length 0).
  explicit AudioClip(std::string name);
  // `samples` holds frames × channels values in -1..1, channel-interleaved.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Silence of the given length, for tests and placeholders (no sample memory is kept).
  static std::shared_ptr<AudioClip> Silent(std::string name, double seconds, int frequency = 8000);

  // Decodes a sound file (WAV, OGG, FLAC, anything libsndfile reads). None, with `error` set,
  // when the file cannot be read or holds no sound.
  static std::shared_ptr<AudioClip> Decode(const std::string& file, std::string name,
                                           std::string* error = nullptr);
  // Decodes sound bytes that came from outside (a download): a sound of more than `maxSamples`
  // samples (frames × channels) is refused from its header, before any sample memory is taken.
  static std::shared_ptr<AudioClip> DecodeBytes(std::string_view bytes, std::string name,
                                                int64_t maxSamples, std::string* error = nullptr);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int64_t frames() const { return frames_; }
  // Seconds at pitch 1.
  double length() const;
  // Interleaved samples; empty for a silent clip.
  const std::vector<float>& samples() const { return samples_; }
  // The mean of the channels per frame; the samples themselves for a mono clip.
  const std::vector<float>& monoSamples() const;

 private:
  AudioClip(std::string name, int channels, int frequency, int64_t frames);

  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  int64_t frames_ = 0;
  std::vector<float> samples_;
  mutable std::vector<float> mono_;
  mutable bool monoMade_ = false;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Where clip resources come from. A clip path "Audio/Ui/Click" reads the first file found among
// "<resource root>/Audio/Ui/Click.{wav,ogg,flac}" and then the same names under the sound
// root, where the build writes the synthesised sounds.
class AudioClips {
 public:
  // The sound root: SetSoundRoot's folder when set (SetSoundRoot("") clears it), else
  // $BRASSWOLD_SOUNDS_DIR, else the build's sound folder.
  static void SetSoundRoot(std::string dir);
  static std::string SoundRoot();
  // The file a clip path reads, or "" when none exists.
  static std::string FileFor(const std::string& path);
  // Registers the clip loader with Resources (once).
  static void RegisterLoader();
};

}  // namespace engine::audio
