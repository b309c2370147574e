/*
 * Plays world sounds, interface cues and music through sources the service creates for itself in
 * Awake. The static calls look up the live instance and hand over to the internal routines, which
 * resolve the clip, look up its tuning and decide whether it may play. World sounds compete for a
 * fixed pool of voices whose volumes are rescaled together each frame and at each start. A scene
 * load stops the voices, finds the match and listener again, and then picks the music, so match_
 * must be refreshed before that choice.
 */
#include "game/audio/game_audio_service.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/resources.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/selectable.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/common/match_sounds.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "game/settings/game_audio_source.h"
#include "game/settings/game_settings.h"
#include "game/updates/remote_content.h"

namespace brasswold::audio {

namespace {
// The match's cues, played by whichever service is live (none: silent).
class ServiceMatchSounds final : public common::IMatchSounds {
 public:
  void PlayDamage(engine::Vector3 at, bool local) override {
    GameAudioService::PlayDamage(at, local);
  }
  void PlayWallImpact(engine::Vector3 at, bool local) override {
    GameAudioService::PlayWallImpact(at, local);
  }
  void PlayDeath(engine::Vector3 at, bool local) override {
    GameAudioService::PlayDeath(at, local);
  }
  void PlayRespawn(engine::Vector3 at, bool local) override {
    GameAudioService::PlayRespawn(at, local);
  }
  void PlayKill(engine::Vector3 at) override { GameAudioService::PlayKill(at); }
  void PlayGem(engine::Vector3 at, bool local) override { GameAudioService::PlayGem(at, local); }
};
// Static storage keeps this object alive longer than any one service; it holds no state, and its
// calls look up the live service each time.
ServiceMatchSounds serviceMatchSounds;

using engine::audio::AudioListener;
using engine::audio::AudioSource;
using engine::core::GameObject;
using settings::GameAudioBus;
using settings::GameAudioSource;

// Fallbacks for a clip without a tuning entry, or for a service without a library.
constexpr float kUntunedWorldImportance = 0.3f;
constexpr float kUntunedWorldGain = 0.55f;
constexpr float kUntunedPitchVariation = 0.025f;
constexpr float kUntunedUiImportance = 0.1f;
constexpr float kUntunedUiLevel = 0.2f;
// Limits tuned gains too: a tuned gain of 0.5 plays at 0.24, while the untuned 0.2 passes
// unchanged.
constexpr float kUiLevelCap = 0.24f;
constexpr float kRushTickWindow = 5.0f;

// Every start time and repeat check here uses this one clock, so the stamps can be compared.
double Now() {
  return engine::core::Time::unscaledTime();
}

// The generation fills the upper 32 bits, so an id used again under a new generation gets a new
// key: generation 2 with id 5 gives 0x200000005.
uint64_t KeyOf(const engine::core::Object* object) {
  return (static_cast<uint64_t>(object->generation()) << 32) | object->instanceId();
}

// The playing routines call this first, so tuning, repeat checks and the source all work with the
// resolved clip.
common::AudioClipPtr Resolve(const common::AudioClipPtr& clip) {
  return updates::RemoteContent::Resolve(clip);
}

}  // namespace

// ---- static operations

const GameAudioLibrary* GameAudioService::Library() {
  GameAudioService* s = Instance();
  return s ? s->library_.get() : nullptr;
}

int GameAudioService::ActiveWorldVoices() {
  GameAudioService* s = Instance();
  if (!s) return 0;
  int playing = 0;
  for (const PooledVoice& v : s->voices_) {
    if (AudioSource* source = v.source.get(); source && source->isPlaying()) ++playing;
  }
  return playing;
}

bool GameAudioService::PlayWorld(const common::AudioClipPtr& clip, engine::Vector3 position,
                                 bool localPriority, float level) {
  GameAudioService* s = Instance();
  return s && s->PlayWorldInternal(clip, position, localPriority, level, false);
}

bool GameAudioService::PlayUltimateReady() {
  GameAudioService* s = Instance();
  if (!s || !s->library_ || !s->library_->UltimateReady()) return false;
  GameObject* listener = s->ListenerObject();
  if (!listener) return false;
  // Placed exactly at the listener, the cue has distance 0 and loses no score; the last argument
  // turns off the hero offset, the 3D blend and the pitch variation.
  return s->PlayWorldInternal(s->library_->UltimateReady(), listener->transform().position(), true,
                              1.0f, true);
}

void GameAudioService::PlayLibraryCue(LibraryClip clipOf, engine::Vector3 position, bool local,
                                      float level) {
  GameAudioService* s = Instance();
  if (s && s->library_) {
    // The accessor is called on the live library only after both checks, so callers name a cue
    // without touching the library. An unset clip is turned away later by PlayWorldInternal.
    s->PlayWorldInternal((s->library_.get()->*clipOf)(), position, local, level, false);
  }
}

void GameAudioService::PlayDamage(engine::Vector3 position, bool local) {
  // The level is multiplied by the clip's gain, so it is not the final volume: an untuned damage
  // clip gets 0.65 * 0.55 = 0.3575 before the budget is applied.
  PlayLibraryCue(&GameAudioLibrary::Damage, position, local, 0.65f);
}
void GameAudioService::PlayWallImpact(engine::Vector3 position, bool local) {
  PlayLibraryCue(&GameAudioLibrary::WallImpact, position, local, 0.7f);
}
void GameAudioService::PlayReload(engine::Vector3 position, bool local) {
  PlayLibraryCue(&GameAudioLibrary::Reload, position, local, 0.6f);
}
void GameAudioService::PlayDeath(engine::Vector3 position, bool local) {
  PlayLibraryCue(&GameAudioLibrary::Death, position, local, 1.0f);
}
void GameAudioService::PlayRespawn(engine::Vector3 position, bool local) {
  PlayLibraryCue(&GameAudioLibrary::Respawn, position, local, 1.0f);
}
void GameAudioService::PlayKill(engine::Vector3 position) {
  // A kill is passed as local, so it skips the distance and repeat checks and draws on the
  // foreground budget.
  PlayLibraryCue(&GameAudioLibrary::Kill, position, true, 1.0f);
}
void GameAudioService::PlayGem(engine::Vector3 position, bool local) {
  PlayLibraryCue(&GameAudioLibrary::GemPickup, position, local, 1.0f);
}

void GameAudioService::PlayUi(std::string_view buttonName) {
  GameAudioService* s = Instance();
  if (s && s->library_) s->PlayUiClipInternal(s->library_->UiCue(buttonName));
}

void GameAudioService::PlayUiClip(const common::AudioClipPtr& clip) {
  if (GameAudioService* s = Instance()) s->PlayUiClipInternal(clip);
}

void GameAudioService::PlayReward(GameUiReward reward) {
  GameAudioService* s = Instance();
  if (s && s->library_) s->PlayUiClipInternal(s->library_->RewardCue(reward));
}

// ---- the world routine

bool GameAudioService::PlayWorldInternal(common::AudioClipPtr clip, engine::Vector3 position,
                                         bool localPriority, float level, bool nonSpatial) {
  clip = Resolve(clip);
  GameObject* listenerObject = ListenerObject();
  if (!clip || !listenerObject) return false;
  const engine::Vector3 listener = listenerObject->transform().position();

  // Heard from the listener as the source stands from the player's hero: the camera that
  // carries the listener hangs far above the hero.
  if (!nonSpatial) {
    if (match::MatchController* m = match_.get()) {
      if (match::MatchCombatant* player = m->PlayerCombatant()) {
        // With the listener at (0, 30, 0), the hero at (10, 0, 5) and a source at (13, 0, 5), the
        // sound moves to (3, 30, 0): 3 units from the listener, just as the source is 3 from the
        // hero. Without the shift the camera's height would count as distance.
        position += listener - player->transform().position();
      }
    }
  }
  const float distance = glm::length(position - listener);
  // These tests come before a voice is chosen or a pitch drawn, so a dropped sound disturbs
  // neither the pool nor the random sequence.
  if (!localPriority) {
    if (distance > kAudibleRadius) {
      ++counts_.tooFar;
      return false;
    }
    if (RepeatedTooSoon(clip)) {
      ++counts_.repeated;
      return false;
    }
  }

  const AudioCueTuning* tuning = library_ ? library_->TuningFor(clip) : nullptr;
  const float importance = tuning ? tuning->importance : kUntunedWorldImportance;
  const float gain = tuning ? tuning->gain : kUntunedWorldGain;
  const float variation =
      nonSpatial ? 0.0f : (tuning ? tuning->pitchVariation : kUntunedPitchVariation);

  PooledVoice& voice = ChooseVoice();
  AudioSource* source = voice.source.get();
  if (!source) return false;
  // Being local adds a full point, and distance takes away at most one. An untuned local sound 18
  // m away scores 2 + 0.3 - 0.5 = 1.8, while an untuned sound of someone else at the listener
  // scores 1 + 0.3 - 0 = 1.3.
  const float score =
      (localPriority ? 2.0f : 1.0f) + importance - std::min(1.0f, distance / kAudibleRadius);
  // A tie keeps the sound already playing. The importance of an idle voice is left over from its
  // last sound, so it counts only while the source plays.
  if (source->isPlaying() && voice.importance >= score) {
    ++counts_.outranked;
    return false;
  }

  source->Stop();
  source->transform().SetPosition(position);
  source->SetClip(clip);
  source->SetSpatialBlend(nonSpatial ? 0.0f : 1.0f);
  source->SetPitch(DrawPitch(variation));
  // These three fields must be set before ApplyVoiceBudget, which reads them to sort and scale
  // this voice.
  voice.foreground = localPriority;
  voice.importance = score;
  voice.authoredLevel = std::clamp(level, 0.0f, 1.0f) * gain;
  // The voice is not playing yet, so it is passed in to be counted. Its first moment is then
  // already within the budget instead of waiting for the next Update.
  ApplyVoiceBudget(&voice);
  source->Play();
  // Only a sound that started is remembered, so dropped repeats do not stretch the interval.
  RememberWorldPlay(clip);
  ++counts_.played;
  return true;
}

const GameAudioService::RecentClip* GameAudioService::FindRecent(
    const common::AudioClip* key) const {
  for (const RecentClip& r : recentWorldClips_) {
    if (r.key == key) return &r;
  }
  return nullptr;
}

void GameAudioService::RememberWorldPlay(const common::AudioClipPtr& clip) {
  for (RecentClip& r : recentWorldClips_) {
    if (r.key != clip.get()) continue;
    // The whole entry is replaced, weak pointer included, so an entry left by a freed clip at the
    // same address becomes valid for the new one.
    r = RecentClip{clip.get(), clip, Now()};
    return;
  }
  // Runs only before the first entry: clearing the list at a scene load keeps its capacity.
  if (recentWorldClips_.capacity() == 0) recentWorldClips_.reserve(kRecentClipRoom);
  recentWorldClips_.push_back(RecentClip{clip.get(), clip, Now()});
}

bool GameAudioService::RepeatedTooSoon(const common::AudioClipPtr& clip) const {
  const RecentClip* recent = FindRecent(clip.get());
  // A new clip can be allocated at a freed clip's address. The weak pointer tells them apart: it
  // locks to null for the freed one, which does not equal the clip asked for.
  if (!recent || recent->clip.lock() != clip) return false;
  return Now() - recent->startedAt < kWorldRepeatInterval;
}

// The first idle voice in pool order; else the least important busy one, the earliest on ties.
GameAudioService::PooledVoice& GameAudioService::ChooseVoice() {
  PooledVoice* weakest = &voices_[0];
  for (PooledVoice& v : voices_) {
    AudioSource* source = v.source.get();
    if (!source || !source->isPlaying()) return v;
    if (v.importance < weakest->importance) weakest = &v;
  }
  return *weakest;
}

uint32_t GameAudioService::NextPitchState(uint32_t x) {
  // Zero would map to zero forever, so the state has to start from a nonzero seed. The same seed
  // gives the same sequence of pitches.
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

float GameAudioService::PitchFor(uint32_t state, float variation) {
  // The low 16 bits, 0 to 65535, are mapped to -1 to 1. With a variation of 0.025, 0 gives a pitch
  // of 0.975 and 65535 gives 1.025.
  const auto r = static_cast<float>(state & 0xFFFFu);
  return 1.0f + (r / 32767.5f - 1.0f) * variation;
}

float GameAudioService::DrawPitch(float variation) {
  // The state advances even when the variation is 0, so each started world sound uses one step.
  audioRandom_ = NextPitchState(audioRandom_);
  return PitchFor(audioRandom_, variation);
}

// The player's sounds share one loudness budget and everything else a smaller one, so a
// crowded fight never drowns the player's own shots and hits.
void GameAudioService::ApplyVoiceBudget(const PooledVoice* starting) {
  auto counts = [&](const PooledVoice& v) {
    const AudioSource* source = v.source.get();
    // The starting voice is recognised by address, so the caller must pass an element of voices_,
    // not a copy.
    return source && (&v == starting || source->isPlaying());
  };
  float foreground = 0.0f;
  float background = 0.0f;
  for (const PooledVoice& v : voices_) {
    if (!counts(v)) continue;
    (v.foreground ? foreground : background) += v.authoredLevel;
  }
  // Three foreground voices at 0.3 add up to 0.9, so each is scaled by 0.52 / 0.9, about 0.58, and
  // plays at about 0.17. A sum within the budget keeps the factor 1: quiet scenes are not boosted,
  // and an empty group never divides by zero.
  const float foregroundFactor =
      foreground > kForegroundBudget ? kForegroundBudget / foreground : 1;
  const float backgroundFactor =
      background > kBackgroundBudget ? kBackgroundBudget / background : 1;
  for (const PooledVoice& v : voices_) {
    if (!counts(v)) continue;
    if (GameAudioSource* tag = v.settings.get()) {
      // The volume is worked out from the authored level, not from the last volume, so repeated
      // calls do not compound and voices grow louder again as others end.
      tag->Configure(GameAudioBus::Sfx,
                     v.authoredLevel * (v.foreground ? foregroundFactor : backgroundFactor),
                     v.source.get());
    }
  }
}

// ---- interface cues

void GameAudioService::PlayUiClipInternal(common::AudioClipPtr clip,
                                          std::optional<float> importanceOverride) {
  clip = Resolve(clip);
  AudioSource* source = uiSource_.get();
  if (!clip || !source) return;
  const AudioCueTuning* tuning = library_ ? library_->TuningFor(clip) : nullptr;
  const float importance = importanceOverride
                               ? *importanceOverride
                               : (tuning ? tuning->importance : kUntunedUiImportance);
  if (source->isPlaying()) {
    // uiImportance_ describes the cue now on the source, so it is compared only while that source
    // plays; an idle source takes any cue.
    if (importance < uiImportance_) return;
    // The short wait applies only between equals: a second untuned cue 0.01 s after the first is
    // dropped, while a more important one cuts in at once.
    if (importance == uiImportance_ && Now() - lastUiTime_ < kUiRepeatInterval) return;
  }
  source->Stop();
  source->SetClip(clip);
  if (GameAudioSource* tag = source->GetComponent<GameAudioSource>()) {
    tag->Configure(GameAudioBus::UI, std::min(kUiLevelCap, tuning ? tuning->gain : kUntunedUiLevel),
                   source);
  }
  source->SetPitch(1.0f);
  uiImportance_ = importance;
  lastUiTime_ = Now();
  source->Play();
}

void GameAudioService::BindButton(engine::ui::Selectable* selectable) {
  auto* button = dynamic_cast<engine::ui::Button*>(selectable);
  if (!button) return;
  const uint64_t key = KeyOf(button);
  // The same button can arrive from its enable event and from the scans of enabled buttons. A
  // second subscription would play the cue twice per click.
  if (boundButtons_.contains(key)) return;
  BoundButton& bound = boundButtons_[key];
  bound.button = button;
  // The name is read at the click, so a renamed button plays the cue of its new name.
  bound.click = button->onClick().Subscribe([ref = bound.button] {
    // The handler keeps a Ref, not a raw pointer, and checks it at the click, so a button that is
    // gone plays nothing.
    if (engine::ui::Button* b = ref.get(); b && b->gameObject()) PlayUi(b->gameObject()->name());
  });
}

void GameAudioService::BindEnabledButtons() {
  for (engine::ui::Selectable* s : engine::ui::Selectable::allSelectables()) BindButton(s);
}

void GameAudioService::PruneButtons() {
  // Erasing an entry also destroys the click subscription stored in it.
  std::erase_if(boundButtons_, [](const auto& entry) { return !entry.second.button; });
}

// ---- music and the match

void GameAudioService::SetMusic(common::AudioClipPtr clip) {
  clip = Resolve(clip);
  AudioSource* source = musicSource_.get();
  if (!source) return;
  // Returning here lets a track run on across scenes, and leaves a source without a clip alone
  // when null is asked for again.
  if (source->clip() == clip) return;
  source->Stop();
  source->SetClip(clip);
  // A null clip is a request for silence: the old track has been stopped and nothing starts in its
  // place.
  source->SetLoop(clip != nullptr);
  if (clip) source->Play();
}

void GameAudioService::OnMatchFinished(std::optional<common::TeamId> winningTeam) {
  match::MatchController* m = match_.get();
  if (!library_ || !m) return;
  // With neither a winning team nor a winning combatant the match has no victor, so the results
  // music plays without a verdict cue.
  if (!winningTeam && !m->WinningCombatant()) {
    SetMusic(library_->ResultsMusic());
    return;
  }
  match::MatchCombatant* player = m->PlayerCombatant();
  // The player wins either as the winning combatant or through the winning team. Team None is
  // ruled out so that a player without a team does not match a result of None. Without a player
  // the verdict is defeat.
  const bool won =
      player &&
      (player == m->WinningCombatant() ||
       (winningTeam && *winningTeam != common::TeamId::None && *winningTeam == player->Team()));
  // The match's verdict is never dropped for a click that happens to be playing.
  PlayUiClipInternal(won ? library_->Victory() : library_->Defeat(), kTopImportance);
  // Music has its own source, so the results track starts under the verdict cue without cutting
  // it.
  SetMusic(library_->ResultsMusic());
}

void GameAudioService::TickRushCountdown() {
  match::MatchController* m = match_.get();
  // Testing library_ here keeps rush null without a library, which is why the cue at the end can
  // use library_ unchecked.
  const auto* rush = m && library_
                         ? dynamic_cast<const match::modes::ReactorRushGameMode*>(m->ActiveMode())
                         : nullptr;
  const float r = rush ? rush->ControlCountdownRemaining() : 0.0f;
  if (!rush || !rush->IsControlCountdownActive() || !(r > 0.0f && r <= kRushTickWindow)) {
    // Forgetting the last tick lets the next countdown sound its first tick even if it starts on
    // the same number.
    lastRushTick_ = -1;
    return;
  }
  // Rounding up makes 4.2 s tick as 5, 4.0 s as 4 and 0.3 s as 1. The remaining time is above 0
  // here, so a tick is at least 1 and cannot equal the -1 that marks no tick.
  const auto tick = static_cast<int32_t>(std::ceil(r));
  // This runs every frame, so the cue plays only when the whole number changes.
  if (tick == lastRushTick_) return;
  lastRushTick_ = tick;
  PlayUiClipInternal(library_->Countdown());
}

// ---- life cycle

AudioSource* GameAudioService::CreateSource(const char* label, GameAudioBus bus,
                                            std::shared_ptr<engine::audio::AudioMixerGroup> group) {
  // The sources hang under the service's own object, which Awake keeps across scene loads.
  GameObject* child = GameObject::Create(label, gameObject());
  auto* source = child->AddComponent<AudioSource>();
  source->SetOutputGroup(std::move(group));
  child->AddComponent<GameAudioSource>()->Configure(bus, 1.0f, source);
  return source;
}

void GameAudioService::Awake() {
  // A duplicate leaves before it registers, loads the library or subscribes to anything.
  if (GameAudioService* live = instance_.get(); live && live != this) {
    GameObject::Destroy(gameObject());
    return;
  }
  instance_ = this;
  common::MatchSounds::Install(&serviceMatchSounds);
  engine::core::SceneManager::DontDestroyOnLoad(gameObject());
  // The library may be null: the sources are still created, only without an output group, and
  // clips passed in directly can still play.
  library_ = engine::assets::Resources::Load<GameAudioLibrary>(GameAudioLibrary::kResourcePath);
  auto sfx = library_ ? library_->SfxGroup() : nullptr;
  for (int i = 0; i < MaxWorldVoices; ++i) {
    const std::string label = "WorldVoice_" + std::to_string(i);
    AudioSource* source = CreateSource(label.c_str(), GameAudioBus::Sfx, sfx);
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(3.0f);
    // The 3D range ends at the same radius at which PlayWorldInternal drops the sounds of others.
    source->SetMaxDistance(kAudibleRadius);
    voices_[i].source = source;
    // Kept beside the source because ApplyVoiceBudget needs it for every sounding voice each
    // frame.
    voices_[i].settings = source->GetComponent<GameAudioSource>();
  }
  uiSource_ = CreateSource("UI", GameAudioBus::UI, library_ ? library_->UiGroup() : nullptr);
  musicSource_ =
      CreateSource("Music", GameAudioBus::Music, library_ ? library_->MusicGroup() : nullptr);
  sceneLoaded_ = engine::core::SceneManager::SubscribeSceneLoaded(
      [this](engine::core::Scene&) { OnSceneLoaded(); }, engine::core::scene_loaded_order::kAudio);
  // Subscribing comes before the scan, so buttons already enabled are picked up by the scan and
  // later ones by the event; BindButton ignores any overlap.
  selectableEnabled_ = engine::ui::Selectable::selectableEnabled().Subscribe(
      [this](engine::ui::Selectable* s) { BindButton(s); });
  BindEnabledButtons();
}

void GameAudioService::Start() {
  settings::GameSettings::BindAudioMixer(library_ ? library_->Mixer() : nullptr);
}

void GameAudioService::Update() {
  // Recomputed each frame because a voice that ends frees loudness for the rest; null means no
  // voice is about to start.
  ApplyVoiceBudget(nullptr);
  TickRushCountdown();
}

void GameAudioService::OnSceneLoaded() {
  for (PooledVoice& v : voices_) {
    if (AudioSource* source = v.source.get()) source->Stop();
  }
  recentWorldClips_.clear();
  if (AudioSource* ui = uiSource_.get()) ui->Stop();
  // Must come before the music choice below, which takes a non-null match_ to mean a match scene.
  FollowMatch();
  listener_ = engine::core::FindFirstObjectByType<AudioListener>(true);
  RouteEmittersToEffects();
  settings::GameSettings::RefreshAudioSources();
  lastRushTick_ = -1;
  PruneButtons();
  BindEnabledButtons();
  common::AudioClipPtr music;
  if (library_) music = match_ ? library_->MatchMusic() : library_->LobbyMusic();
  SetMusic(music);
}

void GameAudioService::FollowMatch() {
  // The old match's subscription is dropped first, so a scene without a match leaves no handler
  // behind.
  matchFinished_.Reset();
  match_ = engine::core::FindFirstObjectByType<match::MatchController>(true);
  if (match::MatchController* m = match_.get()) {
    matchFinished_ = m->MatchFinished.Subscribe(
        [this](std::optional<common::TeamId> team) { OnMatchFinished(team); });
  }
}

void GameAudioService::RouteEmittersToEffects() {
  auto sfx = library_ ? library_->SfxGroup() : nullptr;
  if (!sfx) return;
  for (CombatAudioEmitter* e : engine::core::FindObjectsByType<CombatAudioEmitter>(true)) {
    // A source that already has an output group keeps it.
    if (auto* own = e->GetComponent<AudioSource>(); own && !own->outputGroup()) {
      own->SetOutputGroup(sfx);
    }
  }
}

GameObject* GameAudioService::ListenerObject() {
  AudioListener* kept = listener_.get();
  // The kept listener is reused while its object is active, which spares a scene search for each
  // sound.
  if (!kept || !kept->gameObject()->activeInHierarchy()) {
    AudioListener* any = nullptr;
    for (AudioListener* l : engine::core::FindObjectsByType<AudioListener>(true)) {
      if (l->isActiveAndEnabled()) {
        any = l;
        break;
      }
      // The first listener found is remembered as a fallback, so sounds can still be placed when
      // none is active and enabled; the search stops at the first that is.
      if (!any) any = l;
    }
    if (any) listener_ = any;
    kept = listener_.get();
  }
  return kept ? kept->gameObject() : nullptr;
}

void GameAudioService::OnDestroy() {
  // The scene, match and enable handlers capture this, so their subscriptions must end with the
  // component.
  sceneLoaded_.Reset();
  matchFinished_.Reset();
  selectableEnabled_.Reset();
  boundButtons_.clear();
  // A duplicate being destroyed is not the registered instance and must leave the live one in
  // place.
  if (instance_.get() == this) instance_ = nullptr;
}

void GameAudioService::CreateIfMissing() {
  if (Instance()) return;
  GameObject::Create(kObjectName)->AddComponent<GameAudioService>();
}

// ---- diagnostics

GameAudioService::VoiceState GameAudioService::Voice(int index) const {
  VoiceState state;
  // An index outside the pool gives the default state: not playing, with zero levels and a pitch
  // of 1.
  if (index < 0 || index >= MaxWorldVoices) return state;
  const PooledVoice& v = voices_[index];
  if (const AudioSource* source = v.source.get()) {
    state.playing = source->isPlaying();
    state.volume = source->volume();
    state.pitch = source->pitch();
  }
  // For an idle voice these still describe the last sound it was given, so they should be read
  // together with playing.
  state.foreground = v.foreground;
  state.importance = v.importance;
  state.authoredLevel = v.authoredLevel;
  return state;
}

AudioSource* GameAudioService::UiSource() const {
  return uiSource_.get();
}

AudioSource* GameAudioService::MusicSource() const {
  return musicSource_.get();
}

}  // namespace brasswold::audio
