#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace engine::audio {

namespace {

constexpr const char* kTag = "Audio";

std::string& SoundRootOverride() {
  static std::string root;
  return root;
}

std::string LastSegment(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AudioClip::AudioClip(std::string name) : name_(std::move(name)) {}

AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t frames)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), frames_(frames) {}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency),
      samples_(std::move(samples)) {
  frames_ = static_cast<int64_t>(samples_.size()) / channels_;
  samples_.resize(static_cast<size_t>(frames_ * channels_));
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, double seconds, int frequency) {
  if (frequency < 1) frequency = 1;
  const auto frames = static_cast<int64_t>(std::llround(std::max(0.0, seconds) * frequency));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), 1, frequency, frames));
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& file, std::string name,
                                             std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
    if (error) *error = file + ": " + why;
    return nullptr;
  };
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) return fail(sf_strerror(nullptr));
  if (info.channels < 1 || info.samplerate < 1 || info.frames <= 0) {
    sf_close(sf);
    return fail("holds no sound");
  }
  std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t read = sf_readf_float(sf, samples.data(), info.frames);
  sf_close(sf);
  if (read <= 0) return fail("holds no sound");
  samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
  return std::make_shared<AudioClip>(std::move(name), info.channels, info.samplerate,
                                     std::move(samples));
}

double AudioClip::length() const {
  return static_cast<double>(frames_) / frequency_;
}

const std::vector<float>& AudioClip::monoSamples() const {
  if (channels_ == 1) return samples_;
  if (!monoMade_) {
    monoMade_ = true;
    mono_.resize(samples_.empty() ? 0 : static_cast<size_t>(frames_));
    for (size_t f = 0; f < mono_.size(); ++f) {
      float sum = 0.0f;
      for (int c = 0; c < channels_; ++c) sum += samples_[f * channels_ + c];
      mono_[f] = sum / static_cast<float>(channels_);
    }
  }
  return mono_;
}

void AudioClips::SetSoundRoot(std::string dir) {
  SoundRootOverride() = std::move(dir);
}

std::string AudioClips::SoundRoot() {
  if (!SoundRootOverride().empty()) return SoundRootOverride();
  if (const char* env = std::getenv("BRASSWOLD_SOUNDS_DIR"); env && *env) return env;
  return BRASSWOLD_SOUND_DIR;
}

std::string AudioClips::FileFor(const std::string& path) {
  if (!assets::Resources::IsValidPath(path)) return {};
  for (const std::string& root : {assets::Resources::Root(), SoundRoot()}) {
    for (const char* extension : {".wav", ".ogg", ".flac"}) {
      std::string file = root + "/" + path + extension;
      std::error_code ec;
      if (std::filesystem::is_regular_file(file, ec)) return file;
    }
  }
  return {};
}

void AudioClips::RegisterLoader() {
  assets::Resources::RegisterLoader<AudioClip>(
      [](const std::string& path) -> std::shared_ptr<AudioClip> {
        const std::string file = FileFor(path);
        if (file.empty()) return nullptr;
        std::string error;
        std::shared_ptr<AudioClip> clip = AudioClip::Decode(file, LastSegment(path), &error);
        // An unreadable file reads as a missing clip: the asset that names it then fails to
        // load with the reference, and the reason is here.
        if (!clip) core::Log::Error(kTag, error);
        return clip;
      });
}

}  // namespace engine::audio
