/*
 * Plays sound through OpenAL, with one AL source for each voice and a fixed pool of sources shared
 * by the one-shots. Open builds the device, context and pool in that order, and the Impl
 * destructor undoes whatever part of that was reached. Both kinds of play end in Impl::Start,
 * which fetches the clip's buffer, applies the parameters and starts the source. Clips are
 * converted to 16-bit on first use, and their buffers are kept until the back end closes.
 */
#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine::audio {

namespace {

constexpr const char* kTag = "Audio";
constexpr int kOneShotSources = 16;

// The device libraries under OpenAL (ALSA above all) print their own complaints straight to
// the standard error when no device exists; the game says it once, in its own words. Only the
// device probe is muted, while the game is still single-threaded at start-up.
class QuietStderr {
 public:
  QuietStderr() {
    // Duplicates the real standard error so that the destructor can put it back.
    saved_ = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    // Redirects only if the original was saved, since it could not be restored otherwise. The
    // extra descriptor can be closed afterwards because standard error holds its own duplicate.
    if (saved_ >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    if (devNull >= 0) close(devNull);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

std::vector<int16_t> ToPcm16(const std::vector<float>& samples, size_t count) {
  // The buffer has exactly count values; where the clip has fewer samples, the rest stays silent.
  std::vector<int16_t> pcm(count, 0);
  for (size_t i = 0; i < std::min(count, samples.size()); ++i) {
    const float s = std::clamp(samples[i], -1.0f, 1.0f);
    // After clamping, 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16384, so the
    // conversion cannot overflow.
    pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  return pcm;
}

void ToAl(const Vector3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  // The engine's Z points forward while OpenAL's points backward, so (1, 2, 3) becomes (1, 2, -3).
  // Positions and directions must both pass through here, or front and back would disagree.
  out[2] = -v.z;
}

}  // namespace

// Owns the OpenAL objects. A voice id is an index into voices, not an AL name, and the buffers are
// shared by voices and one-shots.
struct OpenAlBackend::Impl {
  struct Buffers {
    std::shared_ptr<const AudioClip> clip;  // kept while its buffers exist
    ALuint mono = 0;
    ALuint native = 0;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string deviceName;
  std::vector<ALuint> voices;  // 0: a free id
  std::vector<ALuint> oneShots;
  size_t nextOneShot = 0;
  std::unordered_map<const AudioClip*, Buffers> buffers;

  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip, bool mono) {
    Buffers& b = buffers[clip.get()];
    // Holding the clip keeps its address from being reused by another clip, which would then find
    // the wrong buffers under the same key.
    b.clip = clip;
    // OpenAL takes one or two channels; more are heard as their down-mix.
    const bool useMono = mono || clip->channels() != 2;
    // The two forms are made separately and only when needed: a stereo clip played both in the
    // world and at the listener ends up with both. OpenAL places only mono buffers in space, hence
    // the mono form for spatial plays.
    ALuint& id = useMono ? b.mono : b.native;
    if (id != 0) return id;
    alGenBuffers(1, &id);
    // A clip with no frames gets one frame of silence, so the buffer is never empty.
    const size_t frames = static_cast<size_t>(std::max<int64_t>(clip->frames(), 1));
    std::vector<int16_t> pcm =
        useMono ? ToPcm16(clip->monoSamples(), frames) : ToPcm16(clip->samples(), frames * 2);
    alBufferData(id, useMono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
      core::Log::Error(kTag, "clip \"" + clip->name() + "\" could not be handed to the device (" +
                                 std::to_string(err) + ")");
    }
    return id;
  }

  static void Apply(ALuint source, const VoiceParams& p) {
    // A sound outside the world stays at zero relative to the listener, with roll-off 0, so moving
    // the listener does not change it.
    ALfloat pos[3] = {0.0f, 0.0f, 0.0f};
    if (p.spatial) ToAl(p.position, pos);
    alSourcei(source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(source, AL_POSITION, pos);
    alSourcef(source, AL_GAIN, std::max(0.0f, p.gain));
    alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.01f, 4.0f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Uses the same floor and the same raised maximum as DistanceAttenuation, so the null back
    // end's recorded gain follows the same curve.
    const float reference = std::max(p.minDistance, 1e-4f);
    alSourcef(source, AL_REFERENCE_DISTANCE, reference);
    alSourcef(source, AL_MAX_DISTANCE, std::max(reference, p.maxDistance));
    alSourcef(source, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
  }

  void Start(ALuint source, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& p) {
    // OpenAL refuses to change the buffer of a playing source, so it is stopped first. The
    // parameters go in before the start, so that no sound is heard with the previous ones.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(clip, p.spatial)));
    Apply(source, p);
    alSourcePlay(source);
  }

  // Gives 0 both for an id out of range and for a freed one, so callers need a single test.
  ALuint Voice(int id) const {
    if (id < 0 || id >= static_cast<int>(voices.size())) return 0;
    return voices[static_cast<size_t>(id)];
  }

  // The order matters: a buffer still attached to a source cannot be deleted, so sources go first,
  // then buffers, the context and finally the device. It also runs when Open gives up halfway,
  // hence the checks for what was never made.
  ~Impl() {
    for (ALuint s : voices) {
      if (s != 0) alDeleteSources(1, &s);
    }
    if (!oneShots.empty()) alDeleteSources(static_cast<ALsizei>(oneShots.size()), oneShots.data());
    for (auto& [clip, b] : buffers) {
      if (b.mono) alDeleteBuffers(1, &b.mono);
      if (b.native) alDeleteBuffers(1, &b.native);
    }
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
  }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::string& error) {
  auto impl = std::make_unique<Impl>();
  {
    QuietStderr quiet;
    impl->device = alcOpenDevice(nullptr);
  }
  if (!impl->device) {
    error = "no sound device could be opened";
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    error = "the sound device refused a playback context";
    return nullptr;
  }
  if (const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER)) {
    impl->deviceName = name;
  }
  // The clamped inverse model computes min / clamp(distance, min, max), matching
  // DistanceAttenuation.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  impl->oneShots.resize(kOneShotSources);
  alGenSources(kOneShotSources, impl->oneShots.data());
  if (alGetError() != AL_NO_ERROR) {
    error = "the sound device has no sources to play on";
    // No sources were generated, so the list is emptied to keep the destructor from deleting names
    // that do not exist.
    impl->oneShots.clear();
    return nullptr;
  }
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
OpenAlBackend::~OpenAlBackend() = default;

const std::string& OpenAlBackend::deviceName() const {
  return impl_->deviceName;
}

int OpenAlBackend::CreateVoice() {
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) {
    core::Log::Warning(kTag, "the sound device has no free source; a sound stays silent");
    return -1;
  }
  auto& v = impl_->voices;
  // Freed slots are filled first: with voices {5, 0, 7} the new source gets id 1.
  auto it = std::find(v.begin(), v.end(), 0u);
  if (it != v.end()) {
    *it = source;
    return static_cast<int>(it - v.begin());
  }
  v.push_back(source);
  return static_cast<int>(v.size()) - 1;
}

void OpenAlBackend::ReleaseVoice(int voice) {
  ALuint source = impl_->Voice(voice);
  if (source == 0) return;
  alSourceStop(source);
  alDeleteSources(1, &source);
  // The slot is zeroed and not erased, because erasing would shift the ids other sources hold.
  impl_->voices[static_cast<size_t>(voice)] = 0;
}

void OpenAlBackend::Play(int voice, const std::shared_ptr<const AudioClip>& clip,
                         const VoiceParams& params, const VoiceOwner&) {
  const ALuint source = impl_->Voice(voice);
  if (source == 0 || !clip) return;
  impl_->Start(source, clip, params);
}

void OpenAlBackend::Update(int voice, const VoiceParams& params) {
  if (const ALuint source = impl_->Voice(voice)) Impl::Apply(source, params);
}

void OpenAlBackend::Stop(int voice) {
  if (const ALuint source = impl_->Voice(voice)) alSourceStop(source);
}

bool OpenAlBackend::IsPlaying(int voice) {
  const ALuint source = impl_->Voice(voice);
  if (source == 0) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenAlBackend::PlayOneShot(const std::shared_ptr<const AudioClip>& clip,
                                const VoiceParams& params, const VoiceOwner&) {
  if (!clip || impl_->oneShots.empty()) return;
  // A free one-shot source, else the one started longest ago.
  auto& pool = impl_->oneShots;
  // AL never names a source 0, so 0 can mean that the whole pool is busy.
  ALuint chosen = 0;
  for (ALuint s : pool) {
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
      chosen = s;
      break;
    }
  }
  if (chosen == 0) {
    chosen = pool[impl_->nextOneShot];
    impl_->nextOneShot = (impl_->nextOneShot + 1) % pool.size();
  }
  VoiceParams once = params;
  // A looping one-shot would never stop by itself and would keep its pool source occupied.
  once.loop = false;
  impl_->Start(chosen, clip, once);
}

void OpenAlBackend::SetListener(const ListenerParams& listener) {
  ALfloat pos[3];
  ToAl(listener.position, pos);
  // OpenAL expects six values, the forward vector followed by the up vector.
  ALfloat orientation[6];
  ToAl(listener.forward, orientation);
  ToAl(listener.up, orientation + 3);
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, std::max(0.0f, listener.gain));
}

void OpenAlBackend::StopAll() {
  // Sources and buffers survive, so voice ids stay valid and can be played again after a reset.
  for (ALuint s : impl_->voices) {
    if (s != 0) alSourceStop(s);
  }
  for (ALuint s : impl_->oneShots) alSourceStop(s);
}

}  // namespace engine::audio
