/*
 * Keeps the player's settings in one State, filled from the preference store on first use, and
 * pushes them out to audio, quality level and screen. A setter updates State and the store,
 * applies the change where there is one to apply, then raises the event. Volumes go through
 * ApplyVolumes, which sets the listener, the mixer and then the sources, tagged ones first and the
 * rest as effects. At start the reset hook clears State; Bootstrap then loads, applies and
 * subscribes to scene loads, each of which applies everything again.
 */
#include "game/settings/game_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "engine/render/screen.h"
#include "game/common/runtime_platform.h"
#include "game/settings/game_audio_source.h"
#include "game/settings/quality_levels.h"

namespace brasswold::settings {

namespace {

using engine::audio::AudioMixer;
using engine::audio::AudioSource;
using engine::platform::Preferences;

// An audio source without a GameAudioSource: the volume it had when first seen (its authored
// volume) and the volume last written to it. A volume that differs from the one written was
// set by other code since, and becomes the authored volume.
struct UntaggedVolume {
  engine::core::Ref<AudioSource> source;
  float baseVolume = 1.0f;
  float applied = 1.0f;
};

// The generation fills the upper 32 bits and the instance id the lower ones: generation 2 with id
// 5 gives 0x200000005.
uint64_t KeyOf(const AudioSource* source) {
  return (static_cast<uint64_t>(source->generation()) << 32) | source->instanceId();
}

struct State {
  bool loaded = false;
  PlayerInputMode controls = PlayerInputMode::Auto;
  float masterVolume = GameSettings::DefaultMasterVolume;
  float musicVolume = GameSettings::DefaultMusicVolume;
  float sfxVolume = GameSettings::DefaultSfxVolume;
  float aimSensitivity = GameSettings::DefaultAimSensitivity;
  int32_t qualityLevel = 0;
  bool fullscreen = false;
  std::shared_ptr<AudioMixer> audioMixer;
  // Keyed by object identity (slot and generation), so a source made where a destroyed one
  // was never inherits its volume.
  std::unordered_map<uint64_t, UntaggedVolume> untagged;
  engine::core::Subscription sceneLoaded;
};

// A function-local static is built on first call, so State is ready even for code that runs during
// static initialisation of another file.
State& S() {
  static State s;
  return s;
}

// Lives for the process: subscribers stay across the reset stage.
engine::core::Event<>& ChangedEvent() {
  static engine::core::Event<> changed;
  return changed;
}

// An empty list gives 0 instead of -1. Load uses this as the upper bound of std::clamp, which is
// undefined when the upper bound lies below the lower one.
int32_t HighestQualityIndex() {
  return std::max(0, QualityLevels::Count() - 1);
}

// NaN passes through std::clamp; a value that is not a number (a hand-edited file, a broken
// slider) takes the default instead of spreading into the audio and the aim.
float ClampFloat(float value, float low, float high, float fallback) {
  if (std::isnan(value)) return fallback;
  return std::clamp(value, low, high);
}

float LoadFloat(const char* key, float fallback, float low, float high) {
  return ClampFloat(Preferences::GetFloat(key, fallback), low, high, fallback);
}

void Load() {
  State& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.controls = static_cast<PlayerInputMode>(
      std::clamp(Preferences::GetInt(GameSettings::kControlsKey, 0), 0, 2));
  s.masterVolume =
      LoadFloat(GameSettings::kMasterVolumeKey, GameSettings::DefaultMasterVolume, 0.0f, 1.0f);
  s.musicVolume =
      LoadFloat(GameSettings::kMusicVolumeKey, GameSettings::DefaultMusicVolume, 0.0f, 1.0f);
  s.sfxVolume = LoadFloat(GameSettings::kSfxVolumeKey, GameSettings::DefaultSfxVolume, 0.0f, 1.0f);
  s.aimSensitivity =
      LoadFloat(GameSettings::kAimSensitivityKey, GameSettings::DefaultAimSensitivity,
                GameSettings::MinimumAimSensitivity, GameSettings::MaximumAimSensitivity);
  // Without a stored level the one in force is kept. Both values are clamped to the list: with
  // three levels a stored 7 becomes 2.
  const int32_t highest = HighestQualityIndex();
  const int32_t current = std::clamp(QualityLevels::Current(), 0, highest);
  s.qualityLevel =
      std::clamp(Preferences::GetInt(GameSettings::kQualityLevelKey, current), 0, highest);
  // The screen's present state is the default, so a player who never chose keeps the mode the
  // program started in.
  const bool screenFullscreen = engine::render::Screen::fullScreen();
  s.fullscreen = Preferences::GetInt(GameSettings::kFullscreenKey, screenFullscreen ? 1 : 0) != 0;
}

// Whether the source's output group belongs to the bound mixer, whose parameters then do the
// scaling.
bool RoutedIntoMixer(const AudioSource& source) {
  const State& s = S();
  return s.audioMixer && source.outputGroup() &&
         source.outputGroup()->mixer() == s.audioMixer.get();
}

// Without a mixer the master volume acts through the listener; with one, a source outside it
// takes the master volume itself.
float UnroutedMasterFactor() {
  return S().audioMixer ? S().masterVolume : 1.0f;
}

void ForgetDeadUntagged() {
  auto& untagged = S().untagged;
  // erase returns the next iterator, so the loop advances by hand only past entries that stay.
  for (auto it = untagged.begin(); it != untagged.end();) {
    it = it->second.source ? std::next(it) : untagged.erase(it);
  }
}

void ApplyUntagged(AudioSource& source) {
  State& s = S();
  auto [it, fresh] = s.untagged.try_emplace(KeyOf(&source));
  UntaggedVolume& entry = it->second;
  // Example without a mixer: a source first seen at 0.5 with effects at 0.4 is set to 0.2. On the
  // next pass it still reads 0.2, so the base stays 0.5, and effects at 0.8 give 0.4. Had other
  // code set 0.6 in between, 0.6 would become the new base.
  if (fresh || source.volume() != entry.applied) {
    entry.source = &source;
    entry.baseVolume = source.volume();
  }
  const float volume = RoutedIntoMixer(source)
                           ? entry.baseVolume
                           : entry.baseVolume * s.sfxVolume * UnroutedMasterFactor();
  source.SetVolume(volume);
  // Read back from the source, not taken from the computed value: the exact comparison above must
  // see what the source really holds, even if it adjusted the number.
  entry.applied = source.volume();
}

// Tagged sources are collected first so that the second pass can skip them; otherwise they would
// be scaled again as effects. Erasing their untagged entry covers a source that gained its tag
// after it was first seen.
void ApplyEverySource() {
  std::unordered_set<const AudioSource*> tagged;
  for (GameAudioSource* g : engine::core::FindObjectsByType<GameAudioSource>(true)) {
    if (AudioSource* source = g->Source()) {
      tagged.insert(source);
      S().untagged.erase(KeyOf(source));
      GameSettings::ApplyAudioSource(g);
    }
  }
  ForgetDeadUntagged();
  for (AudioSource* source : engine::core::FindObjectsByType<AudioSource>(true)) {
    if (!tagged.contains(source)) ApplyUntagged(*source);
  }
}

void ApplyVolumes() {
  State& s = S();
  // The master volume must act once. With a mixer it travels in the master parameter, so the
  // listener goes to full; left in both places, a master of 0.5 would be heard as 0.25.
  engine::audio::AudioListener::SetVolume(s.audioMixer ? 1.0f : s.masterVolume);
  if (AudioMixer* mixer = s.audioMixer.get()) {
    // A mixer without one of the parameters simply does not scale that bus.
    mixer->SetFloat(GameSettings::kMasterParameter, GameSettings::VolumeToDecibels(s.masterVolume));
    mixer->SetFloat(GameSettings::kMusicParameter, GameSettings::VolumeToDecibels(s.musicVolume));
    mixer->SetFloat(GameSettings::kSfxParameter, GameSettings::VolumeToDecibels(s.sfxVolume));
    mixer->SetFloat(GameSettings::kUiParameter, GameSettings::VolumeToDecibels(s.sfxVolume));
  }
  ApplyEverySource();
}

// The field is a reference into State. Load has to run before the assignment: on first use it
// fills every setting and would overwrite the new value if it came later.
void SetVolume(float& field, const char* key, float value, float fallback) {
  Load();
  field = ClampFloat(value, 0.0f, 1.0f, fallback);
  Preferences::SetFloat(key, field);
  ApplyVolumes();
  ChangedEvent().Raise();
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, and a plain char may be
  // negative, hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const char* TierName(GameQualityTier tier) {
  switch (tier) {
    case GameQualityTier::Low:
      return "Low";
    case GameQualityTier::Medium:
      return "Medium";
    case GameQualityTier::High:
      return "High";
  }
  return "";
}

}  // namespace

PlayerInputMode GameSettings::Controls() {
  Load();
  return S().controls;
}
float GameSettings::MasterVolume() {
  Load();
  return S().masterVolume;
}
float GameSettings::MusicVolume() {
  Load();
  return S().musicVolume;
}
float GameSettings::SfxVolume() {
  Load();
  return S().sfxVolume;
}
float GameSettings::AimSensitivity() {
  Load();
  return S().aimSensitivity;
}
int32_t GameSettings::QualityLevel() {
  Load();
  return S().qualityLevel;
}
bool GameSettings::Fullscreen() {
  Load();
  return S().fullscreen;
}

std::string GameSettings::CurrentQualityName() {
  const int32_t level = QualityLevel();
  // The list can be replaced through QualityLevels::Configure after the level was loaded, so the
  // index is checked again before it is used.
  if (level < 0 || level >= QualityLevels::Count()) return "Unknown";
  return QualityLevels::Names()[static_cast<size_t>(level)];
}

bool GameSettings::SupportsFullscreen() {
  return common::RuntimePlatform::IsDesktop();
}

void GameSettings::SetControls(PlayerInputMode value) {
  Load();
  const auto raw = static_cast<int32_t>(value);
  // An enum variable can hold any int32_t, so the raw number is checked. An unknown mode becomes
  // Auto here, whereas Load clamps a stored number to the nearest mode: 7 becomes Mobile there.
  S().controls = raw >= 0 && raw <= 2 ? value : PlayerInputMode::Auto;
  Preferences::SetInt(kControlsKey, static_cast<int32_t>(S().controls));
  ChangedEvent().Raise();
}

// Load comes first, so that a later first read cannot replace the override. It lasts until
// SetControls or a reload from the store.
void GameSettings::UseControlsForThisRun(PlayerInputMode value) {
  Load();
  const auto raw = static_cast<int32_t>(value);
  S().controls = raw >= 0 && raw <= 2 ? value : PlayerInputMode::Auto;
  ChangedEvent().Raise();
}

void GameSettings::SetMasterVolume(float value) {
  SetVolume(S().masterVolume, kMasterVolumeKey, value, DefaultMasterVolume);
}
void GameSettings::SetMusicVolume(float value) {
  SetVolume(S().musicVolume, kMusicVolumeKey, value, DefaultMusicVolume);
}
void GameSettings::SetSfxVolume(float value) {
  SetVolume(S().sfxVolume, kSfxVolumeKey, value, DefaultSfxVolume);
}

void GameSettings::SetAimSensitivity(float value) {
  Load();
  S().aimSensitivity =
      ClampFloat(value, MinimumAimSensitivity, MaximumAimSensitivity, DefaultAimSensitivity);
  Preferences::SetFloat(kAimSensitivityKey, S().aimSensitivity);
  ChangedEvent().Raise();
}

// The resolved index is stored, not the tier, so the saved number has its meaning only within the
// list of levels it was resolved against.
void GameSettings::SetQuality(GameQualityTier tier) {
  Load();
  S().qualityLevel = ResolveQualityIndex(tier);
  Preferences::SetInt(kQualityLevelKey, S().qualityLevel);
  QualityLevels::Set(S().qualityLevel, true);
  ChangedEvent().Raise();
}

void GameSettings::SetFullscreen(bool value) {
  Load();
  S().fullscreen = value;
  Preferences::SetInt(kFullscreenKey, value ? 1 : 0);
  if (SupportsFullscreen()) engine::render::Screen::SetFullScreen(value);
  ChangedEvent().Raise();
}

// With four levels whose names match no tier, Low gives 0, Medium 4 / 2 = 2 and High 3. The check
// for an empty list keeps High from returning -1.
int32_t GameSettings::ResolveQualityIndex(GameQualityTier tier) {
  const auto& names = QualityLevels::Names();
  const std::string wanted = Lower(TierName(tier));
  for (size_t i = 0; i < names.size(); ++i) {
    if (!wanted.empty() && Lower(names[i]) == wanted) return static_cast<int32_t>(i);
  }
  const int32_t count = QualityLevels::Count();
  if (count == 0) return 0;
  switch (tier) {
    case GameQualityTier::Medium:
      return count / 2;
    case GameQualityTier::High:
      return count - 1;
    default:
      return 0;
  }
}

// Tiers cover ranges, so levels between the named ones count too. With Low at 0, Medium at 2 and
// High at 3, levels 1 and 2 both count as Medium, which lies strictly between the outer two.
bool GameSettings::IsQualityTierActive(GameQualityTier tier) {
  Load();
  const int32_t low = ResolveQualityIndex(GameQualityTier::Low);
  const int32_t medium = ResolveQualityIndex(GameQualityTier::Medium);
  const int32_t high = ResolveQualityIndex(GameQualityTier::High);
  const int32_t q = S().qualityLevel;
  switch (tier) {
    case GameQualityTier::Low:
      return q <= low;
    case GameQualityTier::Medium:
      return low < q && q < high;
    case GameQualityTier::High:
      // When Medium and High resolve to one level, High answers at every level.
      return q >= high || (medium == high && q != medium);
  }
  return false;
}

void GameSettings::ApplyAll() {
  Load();
  ApplyVolumes();
  const int32_t q = S().qualityLevel;
  if (q >= 0 && q < QualityLevels::Count()) QualityLevels::Set(q, true);
  if (SupportsFullscreen()) engine::render::Screen::SetFullScreen(S().fullscreen);
}

void GameSettings::BindAudioMixer(std::shared_ptr<AudioMixer> mixer) {
  Load();
  // The mixer is stored before the volumes are applied, because the routing check and the master
  // factor read it from State. Unbinding hands the master volume back to the listener.
  S().audioMixer = std::move(mixer);
  ApplyVolumes();
}

const std::shared_ptr<AudioMixer>& GameSettings::BoundMixer() {
  return S().audioMixer;
}

void GameSettings::RefreshAudioSources() {
  Load();
  ApplyEverySource();
}

void GameSettings::ApplyAudioSource(GameAudioSource* tagged) {
  if (!tagged) return;
  AudioSource* source = tagged->Source();
  if (!source) return;
  Load();
  const State& s = S();
  if (RoutedIntoMixer(*source)) {
    source->SetVolume(tagged->BaseVolume());
    return;
  }
  const float bus = tagged->Bus() == GameAudioBus::Music ? s.musicVolume : s.sfxVolume;
  source->SetVolume(tagged->BaseVolume() * bus * UnroutedMasterFactor());
}

bool GameSettings::Save() {
  return Preferences::Save();
}

void GameSettings::ReloadFromPreferences() {
  // Load returns early while this flag is set, so clearing it forces the new read. The bound mixer
  // and the remembered untagged volumes stay, and no Changed event is raised from here.
  S().loaded = false;
  Load();
  ApplyAll();
}

engine::core::Event<>& GameSettings::Changed() {
  return ChangedEvent();
}

float GameSettings::VolumeToDecibels(float volume) {
  // Written as a negated comparison so that NaN also lands on the floor; log10 of 0 would be minus
  // infinity. A volume of 0.1 gives -20 dB and 0.5 about -6.
  if (!(volume > 0.0f)) return -80.0f;
  return 20.0f * std::log10(volume);
}

// The plain values can stay as they are: with the flag cleared, the next Load overwrites each of
// them.
void GameSettings::ResetForProgramStart() {
  State& s = S();
  s.loaded = false;
  s.audioMixer.reset();
  s.untagged.clear();
  s.sceneLoaded.Reset();
}

void GameSettings::Bootstrap() {
  Load();
  // The old subscription is dropped before the new one is made, so a second Bootstrap leaves a
  // single handler.
  S().sceneLoaded.Reset();
  S().sceneLoaded = engine::core::SceneManager::SubscribeSceneLoaded(
      [](engine::core::Scene&) {
        // The sources of the unloaded scene are gone; every other one keeps its authored
        // volume, so a scene load never scales a source again from its scaled volume.
        ForgetDeadUntagged();
        ApplyAll();
      },
      engine::core::scene_loaded_order::kSettings);
  // Covers what exists already, without waiting for a scene load.
  ApplyAll();
}

void GameSettings::RegisterStartupHooks() {
  using engine::core::StartupHooks;
  StartupHooks::Register(StartupHooks::Stage::Reset, "GameSettings",
                         [] { ResetForProgramStart(); });
  StartupHooks::Register(StartupHooks::Stage::BeforeFirstScene, "GameSettings",
                         [] { Bootstrap(); });
  // The static's initialiser runs once per process, so calling this method again adds no second
  // reset callback.
  static const bool resetWithRuntime = [] {
    engine::core::Runtime::AddResetCallback([] { ResetForProgramStart(); });
    return true;
  }();
  (void)resetWithRuntime;
}

}  // namespace brasswold::settings
