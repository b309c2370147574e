#pragma once
// The player's settings: control mode, master, music and effects volumes, aim sensitivity,
// quality level and fullscreen. Static and loaded from the preference store on first use, with
// every stored value clamped into its range. Each setter clamps, writes the store in memory,
// applies what it changes and raises Changed, also when the value did not change. Only Save
// makes the settings durable (the settings screen saves when it goes back).
//
// The volumes are applied to the listener's master volume (without a bound mixer), to the bound
// mixer's four exposed parameters, and to every audio source of the loaded scenes: a source
// tagged with a GameAudioSource by its bus, an untagged one as an effect. An untagged source's
// own volume is remembered the first time it is seen (and again whenever code sets a new one),
// so scaling always starts from that volume and never compounds.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/enum_names.h"
#include "engine/core/event.h"
#include "game/settings/player_input_mode.h"

namespace engine::audio {
class AudioMixer;
}

namespace brasswold::settings {

class GameAudioSource;

enum class GameQualityTier : int32_t { Low = 0, Medium = 1, High = 2 };

inline engine::assets::EnumNames<GameQualityTier> DescribeEnum(GameQualityTier) {
  return {{"Low", GameQualityTier::Low},
          {"Medium", GameQualityTier::Medium},
          {"High", GameQualityTier::High}};
}

class GameSettings {
 public:
  GameSettings() = delete;

  static constexpr float DefaultMasterVolume = 1.0f;
  static constexpr float DefaultMusicVolume = 0.8f;
  static constexpr float DefaultSfxVolume = 1.0f;
  static constexpr float DefaultAimSensitivity = 1.0f;
  static constexpr float MinimumAimSensitivity = 0.5f;
  static constexpr float MaximumAimSensitivity = 1.5f;

  static constexpr const char* kControlsKey = "Brasswold.Settings.Controls";
  static constexpr const char* kMasterVolumeKey = "Brasswold.Settings.MasterVolume";
  static constexpr const char* kMusicVolumeKey = "Brasswold.Settings.MusicVolume";
  static constexpr const char* kSfxVolumeKey = "Brasswold.Settings.SfxVolume";
  static constexpr const char* kAimSensitivityKey = "Brasswold.Settings.AimSensitivity";
  static constexpr const char* kQualityLevelKey = "Brasswold.Settings.QualityLevel";
  static constexpr const char* kFullscreenKey = "Brasswold.Settings.Fullscreen";

  // The bound mixer's parameters, in dB: master, music, effects, and the interface bus, which
  // follows the effects volume.
  static constexpr const char* kMasterParameter = "MyExposedParam";
  static constexpr const char* kMusicParameter = "MyExposedParam 1";
  static constexpr const char* kSfxParameter = "MyExposedParam 2";
  static constexpr const char* kUiParameter = "MyExposedParam 3";

  // ---- values (each loads on first use)
  static PlayerInputMode Controls();
  static float MasterVolume();
  static float MusicVolume();
  // Also drives the interface bus.
  static float SfxVolume();
  static float AimSensitivity();
  // An index into the engine's quality levels.
  static int32_t QualityLevel();
  static bool Fullscreen();
  // The name of the level at QualityLevel; "Unknown" when there is no such level.
  static std::string CurrentQualityName();
  // Desktop players only; elsewhere the flag is stored and announced but the screen untouched.
  static bool SupportsFullscreen();

  // ---- setters: clamp, store, apply, raise Changed
  // A value that is not one of the three modes becomes Auto.
  static void SetControls(PlayerInputMode value);
  // The controls of this run only (the command line's choice): raises Changed, stores nothing.
  static void UseControlsForThisRun(PlayerInputMode value);
  static void SetMasterVolume(float value);
  static void SetMusicVolume(float value);
  static void SetSfxVolume(float value);
  static void SetAimSensitivity(float value);
  static void SetQuality(GameQualityTier tier);
  static void SetFullscreen(bool value);

  // The first engine level named like the tier (ignoring case); without one: 0 for Low (and
  // when there are no levels), count / 2 for Medium, count - 1 for High.
  static int32_t ResolveQualityIndex(GameQualityTier tier);
  // Whether the current level counts as the tier (see the .cpp for the rule at the seams).
  static bool IsQualityTierActive(GameQualityTier tier);

  // Applies every stored value: volumes, the quality level (when it names a level) and, on the
  // desktop, fullscreen.
  static void ApplyAll();
  // Remembers the mixer whose parameters carry the volumes (none unbinds it) and applies the
  // volumes.
  static void BindAudioMixer(std::shared_ptr<engine::audio::AudioMixer> mixer);
  static const std::shared_ptr<engine::audio::AudioMixer>& BoundMixer();
  // Re-applies the volume of every audio source of the loaded scenes.
  static void RefreshAudioSources();
  // Sets one tagged source's volume from its authored volume and its bus; nothing without the
  // component or its source.
  static void ApplyAudioSource(GameAudioSource* tagged);

  // Writes the preference store to disk; false when it could not be written.
  static bool Save();
  // Forgets the loaded values, reads them again and applies them.
  static void ReloadFromPreferences();

  // Raised after every setter call.
  static engine::core::Event<>& Changed();

  // A linear volume in decibels: -80 at 0 or below, else 20 log10(v).
  static float VolumeToDecibels(float volume);

  // ---- program start
  // Reset stage: forgets the loaded values, the bound mixer and the remembered untagged volumes
  // and detaches the scene-load handler; the Changed subscribers stay.
  static void ResetForProgramStart();
  // Before the first scene: loads, attaches the scene-load handler (once) and applies all.
  static void Bootstrap();
  // Registers both start-up hooks (and the same reset for Runtime::Reset).
  static void RegisterStartupHooks();
};

}  // namespace brasswold::settings
