/*
 * Holds the one back end in use and the list of live sources, and connects them to the frame loop.
 * Sources reach the back end through backend(), which starts the null one on demand, and the
 * end-of-frame hook then refreshes the voices still playing. Switching goes through Replace, which
 * takes the voices away from the sources before the old back end is destroyed. All state sits in
 * one State object reached through S(), with no locking.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_backend.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::audio {

namespace {

constexpr const char* kTag = "Audio";
// After the render hooks' order range: cameras and objects have moved for the frame.
constexpr int kUpdateHookOrder = 1000;

// The kind is also Null while the backend pointer is empty, so the start functions test both. The
// lists hold plain pointers and own nothing, which is why a source must remove itself before it
// dies.
struct State {
  std::unique_ptr<AudioBackend> backend;
  AudioBackendKind kind = AudioBackendKind::Null;
  std::vector<AudioSource*> sources;
  std::vector<AudioListener*> listeners;
  int hook = -1;
};

// Never destroyed: sources may outlive static destruction order.
State& S() {
  static State* s = new State;
  return *s;
}

void EnsureHook() {
  State& s = S();
  if (s.hook >= 0) return;
  s.hook = core::Runtime::AddHook(
      core::FramePhase::EndOfFrame, [] { AudioSystem::Update(); }, kUpdateHookOrder);
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  // Keeps the order of the remaining items, on which activeListener's choice of the first match
  // depends. An item not in the list changes nothing.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void AudioSystem::Register() {
  static const bool registered = [] {
    assets::Resources::RegisterType<AudioMixer>();
    AudioClips::RegisterLoader();
    // A reset leaves the sources' started_ flags alone; the next Update finds their voices silent
    // and clears them.
    core::Runtime::AddResetCallback([] {
      if (S().backend) S().backend->StopAll();
      if (NullAudioBackend* null = nullBackend()) null->ClearRecord();
      AudioListener::SetVolume(1.0f);
    });
    return true;
  }();
  (void)registered;
  EnsureHook();
}

// Voices belong to the back end that made them: before another takes over, every source lets
// its voice go and reads as stopped.
void AudioSystem::Replace(std::unique_ptr<AudioBackend> next, AudioBackendKind kind) {
  State& s = S();
  for (AudioSource* source : s.sources) {
    // The release has to come before the assignment below, which destroys the back end that knows
    // these voice ids.
    if (s.backend && source->voice_ >= 0) s.backend->ReleaseVoice(source->voice_);
    source->voice_ = -1;
    source->started_ = false;
  }
  s.backend = std::move(next);
  s.kind = kind;
  if (s.backend) EnsureHook();
}

void AudioSystem::StartNull() {
  Register();
  if (S().backend && S().kind == AudioBackendKind::Null) return;
  Replace(std::make_unique<NullAudioBackend>(), AudioBackendKind::Null);
}

bool AudioSystem::StartDevice() {
  Register();
  if (S().backend && S().kind == AudioBackendKind::Device) return true;
  std::string error;
  std::unique_ptr<OpenAlBackend> device = OpenAlBackend::Open(error);
  // The device is opened before anything is replaced, so if this fails while the null back end is
  // running, StartNull returns early and its voices go on undisturbed.
  if (!device) {
    core::Log::Warning(kTag, error + "; the game runs without sound");
    StartNull();
    return false;
  }
  core::Log::Info(kTag, "playing on \"" + device->deviceName() + "\"");
  Replace(std::move(device), AudioBackendKind::Device);
  return true;
}

void AudioSystem::Stop() {
  Replace(nullptr, AudioBackendKind::Null);
}

AudioBackendKind AudioSystem::backendKind() {
  return S().kind;
}

NullAudioBackend* AudioSystem::nullBackend() {
  if (S().kind != AudioBackendKind::Null) return nullptr;
  // Before any start, or after Stop, the pointer is empty and the cast yields null, so callers
  // must check the result.
  return static_cast<NullAudioBackend*>(S().backend.get());
}

AudioBackend& AudioSystem::backend() {
  if (!S().backend) StartNull();
  return *S().backend;
}

AudioListener* AudioSystem::activeListener() {
  for (AudioListener* listener : S().listeners) {
    if (listener->isActiveAndEnabled()) return listener;
  }
  return nullptr;
}

void AudioSystem::SyncListener() {
  // Without an active listener the defaults stand: the origin, facing +Z with +Y up, still at the
  // master volume.
  ListenerParams params;
  params.gain = AudioListener::volume();
  if (AudioListener* listener = activeListener()) {
    const core::Transform& t = listener->transform();
    params.position = t.position();
    params.forward = t.forward();
    params.up = t.up();
  }
  backend().SetListener(params);
}

void AudioSystem::Update() {
  if (!S().backend) return;
  SyncListener();
  AudioBackend& b = *S().backend;
  for (AudioSource* source : S().sources) {
    if (!source->started_ || source->voice_ < 0) continue;
    // A clip that ran out is noticed here, and its source is skipped from then on until it is
    // played again.
    if (!b.IsPlaying(source->voice_)) {
      source->started_ = false;
      continue;
    }
    b.Update(source->voice_, source->CurrentParams());
  }
}

void AudioSystem::Add(AudioSource* source) {
  S().sources.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
  State& s = S();
  // Tests the pointer instead of calling backend(), which would start a null back end just to
  // destroy a source.
  if (s.backend && source->voice_ >= 0) s.backend->ReleaseVoice(source->voice_);
  source->voice_ = -1;
  Erase(s.sources, source);
}

void AudioSystem::Add(AudioListener* listener) {
  S().listeners.push_back(listener);
}

void AudioSystem::Remove(AudioListener* listener) {
  Erase(S().listeners, listener);
}

}  // namespace engine::audio
