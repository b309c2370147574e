#pragma once
// The audio system: the back end in use, the live sources and listeners, and the per-frame
// copy of the listener and of every playing source's position and gain to the back end.
//
// Back ends:
//   Null    no sound. Voices, their lengths and every play are kept and recorded (see
//           NullAudioBackend), so headless runs and tests make the same decisions. Used when
//           nothing else was started.
//   Device  OpenAL Soft on the default output device. A machine without one logs one warning
//           and runs on the null back end.
// The window build starts the device; --headless and tests use the null back end.

#include <cstdint>
#include <memory>

namespace engine::audio {

class AudioBackend;
class AudioListener;
class AudioSource;
class NullAudioBackend;

enum class AudioBackendKind { Null, Device };

class AudioSystem {
 public:
  // Registers the mixer asset type, the clip loader, the frame hook and the reset callback.
  // Idempotent; the game calls it from its registration.
  static void Register();

  // Both starts register first.
  // Switches to the null back end (sources playing on another back end stop). Idempotent.
  static void StartNull();
  // Opens the default output device; false (one warning, null back end) when there is none.
  static bool StartDevice();
  // Closes the device; the next sound starts the null back end.
  static void Stop();

  static AudioBackendKind backendKind();
  // The recording back end when it is the one in use, else none.
  static NullAudioBackend* nullBackend();
  // The back end in use (the null one when none was started).
  static AudioBackend& backend();

  // The first active and enabled listener, or none.
  static AudioListener* activeListener();

  // Copies the listener and every playing source to the back end; the frame hook runs it
  // after the end-of-frame callbacks, when cameras and objects have moved.
  static void Update();

 private:
  friend class AudioSource;
  friend class AudioListener;
  static void Add(AudioSource* source);
  static void Remove(AudioSource* source);
  static void Add(AudioListener* listener);
  static void Remove(AudioListener* listener);
  // Sends the listener now, so a sound started this frame is placed against where it stands.
  static void SyncListener();
  static void Replace(std::unique_ptr<AudioBackend> next, AudioBackendKind kind);
};

}  // namespace engine::audio
