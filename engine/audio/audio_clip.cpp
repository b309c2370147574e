/*
 * Turns sound files or bytes in memory into shared clips of interleaved floats, and finds the file
 * behind a clip path. Both decode routes open a libsndfile handle and pass it to DecodeOpened,
 * which checks the header, reads the samples and closes the handle. A load through Resources runs
 * the registered loader: FileFor picks a file, Decode reads it, and a failure is logged and
 * returned as none. The sound root override is one process-wide string read at each lookup, so a
 * change affects only later lookups.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// Takes the frame count by itself, so frames_ can be positive while samples_ is empty. Nothing is
// corrected here: the caller must pass a frequency of at least 1, because length() divides by it.
AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t frames)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), frames_(frames) {}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency),
      samples_(std::move(samples)) {
  // Integer division drops an incomplete last frame: 7 stereo samples give 3 frames, and the
  // resize then keeps 6 samples.
  frames_ = static_cast<int64_t>(samples_.size()) / channels_;
  samples_.resize(static_cast<size_t>(frames_ * channels_));
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, double seconds, int frequency) {
  if (frequency < 1) frequency = 1;
  // A negative length gives 0 frames; 0.5 s at 8000 gives 4000.
  const auto frames = static_cast<int64_t>(std::llround(std::max(0.0, seconds) * frequency));
  // Uses new because std::make_shared cannot reach the private constructor.
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), 1, frequency, frames));
}

namespace {

// Reads a sound file held in memory through libsndfile's virtual file interface.
struct MemoryFile {
  // Borrowed, not copied: the bytes must outlive the libsndfile handle that reads them.
  std::string_view bytes;
  sf_count_t position = 0;

  static sf_count_t Length(void* self) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size());
  }
  static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
    auto* f = static_cast<MemoryFile*>(self);
    const sf_count_t size = Length(self);
    sf_count_t to = whence == SEEK_SET   ? offset
                    : whence == SEEK_CUR ? f->position + offset
                                         : size + offset;
    // The end itself is a valid position, from which Read returns 0. A refused seek leaves the
    // position as it was.
    if (to < 0 || to > size) return -1;
    f->position = to;
    return to;
  }
  static sf_count_t Read(void* out, sf_count_t count, void* self) {
    auto* f = static_cast<MemoryFile*>(self);
    const sf_count_t left = Length(self) - f->position;
    // A request past the end is cut to what is left: with 10 bytes left, asking for 64 gives 10.
    const sf_count_t n = count < left ? count : left;
    if (n <= 0) return 0;
    std::memcpy(out, f->bytes.data() + f->position, static_cast<size_t>(n));
    f->position += n;
    return n;
  }
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t Tell(void* self) { return static_cast<MemoryFile*>(self)->position; }
};

// Decodes an opened sound whose header allows at most `maxSamples` samples.
std::shared_ptr<AudioClip> DecodeOpened(SNDFILE* sf, const SF_INFO& info, std::string name,
                                        int64_t maxSamples, std::string& why) {
  // The handle is closed on every path out of here, so callers must not close it. Ruling out zero
  // channels first also keeps the division below valid.
  if (info.channels < 1 || info.samplerate < 1 || info.frames <= 0) {
    sf_close(sf);
    why = "holds no sound";
    return nullptr;
  }
  // Divides the limit instead of multiplying frames by channels, which could overflow on a huge
  // header value. With a limit of 10, a stereo sound of 5 frames passes and one of 6 is refused.
  if (info.frames > maxSamples / info.channels) {
    sf_close(sf);
    why = "holds more than " + std::to_string(maxSamples) + " samples";
    return nullptr;
  }
  std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t read = sf_readf_float(sf, samples.data(), info.frames);
  sf_close(sf);
  if (read <= 0) {
    why = "holds no sound";
    return nullptr;
  }
  // The decoder may deliver fewer frames than the header promised, so the buffer is cut to what
  // was read; otherwise the clip would end in zeros that count towards its length.
  samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
  return std::make_shared<AudioClip>(std::move(name), info.channels, info.samplerate,
                                     std::move(samples));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& file, std::string name,
                                             std::string* error) {
  SF_INFO info{};
  std::string why;
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  // INT64_MAX means no practical limit on the size of a sound file.
  auto clip = sf ? DecodeOpened(sf, info, std::move(name), INT64_MAX, why) : nullptr;
  if (!sf) why = sf_strerror(nullptr);
  if (!clip && error) *error = file + ": " + why;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeBytes(std::string_view bytes, std::string name,
                                                  int64_t maxSamples, std::string* error) {
  // Both this reader and the callback table live on the stack, which is enough because
  // DecodeOpened closes the handle before this function returns.
  MemoryFile memory{bytes};
  SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write,
                   &MemoryFile::Tell};
  SF_INFO info{};
  std::string why;
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &memory);
  auto clip = sf ? DecodeOpened(sf, info, std::move(name), maxSamples, why) : nullptr;
  if (!sf) why = std::string("not a sound file: ") + sf_strerror(nullptr);
  if (!clip && error) *error = why;
  return clip;
}

double AudioClip::length() const {
  // The cast avoids integer division: 4000 frames at 8000 is 0.5 s, not 0.
  return static_cast<double>(frames_) / frequency_;
}

const std::vector<float>& AudioClip::monoSamples() const {
  if (channels_ == 1) return samples_;
  // A flag marks the mix as made, since an empty mono_ is also a valid result. The returned
  // reference stays good as long as the clip does, because the mix is never rebuilt.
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
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("BRASSWOLD_SOUNDS_DIR"); env && *env) return env;
  return BRASSWOLD_SOUND_DIR;
}

std::string AudioClips::FileFor(const std::string& path) {
  if (!assets::Resources::IsValidPath(path)) return {};
  // The root outranks the extension: a .flac under the resource root wins over a .wav of the same
  // path under the sound root.
  for (const std::string& root : {assets::Resources::Root(), SoundRoot()}) {
    for (const char* extension : {".wav", ".ogg", ".flac"}) {
      std::string file = root + "/" + path + extension;
      std::error_code ec;
      // With the error code overload, a file system error reads as "not here" and the search goes
      // on instead of throwing.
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
