/*
 * Runs a last-one-standing match inside a safe rectangle that shrinks over time. ResetMode
 * prepares crates, cubes and power states before play; TickMode then advances elapsed_, from which
 * the rectangle, the gas and the poison damage are all derived. Each death comes back through
 * HandleTankKilled, which records a place, drops cubes and looks for a survivor. Deaths caused by
 * the poison tick postpone that search until the whole roster has been walked.
 */
#include "game/match/modes/battle_royale_game_mode.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "game/combat/health.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"

namespace brasswold::match::modes {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;

namespace {
constexpr const char* kLogTag = "BattleRoyale";
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

std::string BattleRoyaleGameMode::ObjectiveText() const {
  return "SURVIVORS " + std::to_string(LivingCount());
}

// Settings assigned beforehand are kept. If none can be loaded the error is logged and the rule
// set stays usable without them: there is no gas, no cube is spawned and TickMode does nothing.
void BattleRoyaleGameMode::Initialize(MatchController* controller, TeamSystem* teamSystem) {
  GameModeBase::Initialize(controller, teamSystem);
  if (!settings_) {
    settings_ =
        engine::assets::Resources::Load<BattleRoyaleSettings>(BattleRoyaleSettings::kResourcePath);
  }
  if (!settings_) {
    engine::core::Log::Error(kLogTag, "Battle Royale settings are missing from Resources.");
  }
}

bool BattleRoyaleGameMode::MatchIsPlaying() const {
  const MatchController* match = Match();
  return match && match->State() == common::MatchState::Playing;
}

int32_t BattleRoyaleGameMode::LivingCount() const {
  const MatchController* match = Match();
  if (!match) return 0;
  int32_t living = 0;
  for (const auto& ref : match->Combatants()) {
    if (const MatchCombatant* c = ref.get(); c && c->IsAlive()) ++living;
  }
  return living;
}

Vector3 BattleRoyaleGameMode::SafeCenter() const {
  if (!settings_) return Vector3(0);
  // The settings hold a flat centre whose y is the world's z.
  return Vector3(settings_->Center().x, 0, settings_->Center().y);
}

float BattleRoyaleGameMode::ClosingProgress() const {
  if (!settings_) return 0;
  // Runs from 0 at the delay to 1 once the duration has passed. With a delay of 30 and a duration
  // of 60, 45 seconds give 0.25 and 100 seconds are clamped to 1.
  return std::clamp((elapsed_ - settings_->ClosingDelay()) / settings_->ClosingDuration(), 0.0f,
                    1.0f);
}

bool BattleRoyaleGameMode::GasActive() const {
  return settings_ && elapsed_ >= settings_->ClosingDelay();
}

bool BattleRoyaleGameMode::IsInGas(Vector3 position) const {
  if (!GasActive()) return false;
  const Vector2 c = settings_->Center();
  // The safe area is a rectangle, so being outside on one axis is enough. The edge itself is safe:
  // with a half extent of 10, a distance of 10 is not in gas and 10.1 is.
  return std::abs(position.x - c.x) > safeHalfExtents_.x ||
         std::abs(position.z - c.y) > safeHalfExtents_.y;
}

bool BattleRoyaleGameMode::IsGasApproaching(Vector3 position, float margin) const {
  if (!settings_ || elapsed_ < settings_->ClosingDelay()) return false;
  const Vector2 c = settings_->Center();
  // True within the margin of an edge and also beyond it: with a half extent of 20 and a margin of
  // 3, distances from 17 upward count. Before the gas is active it is false everywhere.
  return safeHalfExtents_.x <= std::abs(position.x - c.x) + margin ||
         safeHalfExtents_.y <= std::abs(position.z - c.y) + margin;
}

// Cubes lying in gas are ignored. The range is exclusive, since a cube must be strictly nearer
// than the best so far, and of two at equal distance the earlier in the list stays.
BattleRoyalePowerCube* BattleRoyaleGameMode::FindNearestCube(Vector3 from, float range) const {
  BattleRoyalePowerCube* best = nullptr;
  float bestDistance = range;
  for (const auto& ref : cubes_) {
    BattleRoyalePowerCube* cube = ref.get();
    if (!cube) continue;
    const Vector3 p = cube->transform().position();
    if (IsInGas(p)) continue;
    const float d = glm::distance(p, from);
    if (d < bestDistance) {
      best = cube;
      bestDistance = d;
    }
  }
  return best;
}

BattleRoyaleCrate* BattleRoyaleGameMode::FindNearestCrate(Vector3 from, float range) const {
  BattleRoyaleCrate* best = nullptr;
  float bestDistance = range;
  for (const auto& ref : crates_) {
    BattleRoyaleCrate* crate = ref.get();
    if (!crate) continue;
    // Bots ask every frame: the distance turns most crates down before the dearer checks.
    const Vector3 p = crate->transform().position();
    const float d = glm::distance(p, from);
    if (!(d < bestDistance) || !crate->IsAvailable() || IsInGas(p)) continue;
    best = crate;
    bestDistance = d;
  }
  return best;
}

// Gives the recorded place if there is one. Otherwise a living combatant counts as 1, so during
// play all the living share first place, and 0 means no place: null, or dead without a record.
int32_t BattleRoyaleGameMode::GetPlace(const MatchCombatant* combatant) const {
  if (!combatant) return 0;
  for (const auto& [who, place] : places_) {
    if (who == combatant) return place;
  }
  return combatant->IsAlive() ? 1 : 0;
}

// Overwrites an existing entry, so a combatant has at most one place.
void BattleRoyaleGameMode::SetPlace(const MatchCombatant* combatant, int32_t place) {
  for (auto& [who, kept] : places_) {
    if (who == combatant) {
      kept = place;
      return;
    }
  }
  places_.emplace_back(combatant, place);
}

// Orders the roster by place, then by name, with equal names left in roster order. If Dan and then
// Cid die in a match of four, they hold places 4 and 3, and the living Bob and Ann share 1, which
// gives Ann, Bob, Cid, Dan.
std::vector<MatchCombatant*> BattleRoyaleGameMode::GetStandings() const {
  std::vector<MatchCombatant*> standings;
  const MatchController* match = Match();
  if (!match) return standings;
  for (const auto& ref : match->Combatants()) {
    if (MatchCombatant* c = ref.get()) standings.push_back(c);
  }
  std::vector<std::pair<MatchCombatant*, std::string>> keyed;
  keyed.reserve(standings.size());
  // Names are fetched once here rather than at every comparison of the sort.
  for (MatchCombatant* c : standings) keyed.emplace_back(c, c->DisplayName());
  auto sortPlace = [this](const MatchCombatant* c) {
    const int32_t place = GetPlace(c);
    // No place sorts last instead of ahead of the winner.
    return place <= 0 ? INT32_MAX : place;
  };
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    const int32_t pa = sortPlace(a.first);
    const int32_t pb = sortPlace(b.first);
    if (pa != pb) return pa < pb;
    return a.second < b.second;
  });
  for (size_t i = 0; i < keyed.size(); ++i) standings[i] = keyed[i].first;
  return standings;
}

// Searches the scene once in the life of the rule set, even if nothing is found; later matches
// restore the same crates. Only objects of this scene with both the name prefix and a box collider
// qualify.
void BattleRoyaleGameMode::FindCrates() {
  if (cratesSearched_) return;
  cratesSearched_ = true;
  engine::core::Scene* own = gameObject()->scene();
  for (GameObject* object : engine::core::Runtime::AllObjects(true)) {
    if (!object || object->scene() != own) continue;
    if (object->name().rfind(kCratePrefix, 0) != 0) continue;
    if (!object->GetComponent<engine::physics::BoxCollider>()) continue;
    auto* crate = object->GetComponent<BattleRoyaleCrate>();
    if (!crate) crate = object->AddComponent<BattleRoyaleCrate>();
    crates_.emplace_back(crate);
  }
}

void BattleRoyaleGameMode::ResetMode() {
  elapsed_ = 0;
  poisonAccumulator_ = 0;
  places_.clear();
  inPoisonTick_ = survivorCheckPending_ = false;
  // Returned before Prepare runs below, so that they count as kept: if 40 are wanted, none were
  // kept and 15 come back, only 25 are built.
  for (const auto& ref : cubes_) cubePool_.Return(ref.get());
  cubes_.clear();
  if (!settings_) return;
  safeHalfExtents_ = settings_->InitialHalfExtents();

  if (MatchController* match = Match()) {
    places_.reserve(match->Combatants().size());
    for (const auto& ref : match->Combatants()) {
      MatchCombatant* c = ref.get();
      if (!c) continue;
      auto* power = c->GetComponent<BattleRoyalePowerState>();
      // A combatant without a power state gets one at its first reset; later resets configure the
      // same component again.
      if (!power) power = c->gameObject()->AddComponent<BattleRoyalePowerState>();
      power->Configure(settings_);
    }
  }

  // Has to precede MostCubesAtOnce, which counts the crates found.
  FindCrates();
  for (const auto& ref : crates_) {
    if (BattleRoyaleCrate* crate = ref.get()) {
      crate->Restore();
      crate->Configure(this, settings_->CrateHealth());
    }
  }
  const size_t most = MostCubesAtOnce();
  cubes_.reserve(most);
  cubePool_.Prepare(most, settings_->CubeVisualTemplate(), settings_->PowerUpMaterial());

  // The marker and the gas field are made once and reused by later matches.
  if (!safeCenterMarker_) {
    safeCenterMarker_ = GameObject::Create("Safe Area Center", gameObject());
  }
  safeCenterMarker_->transform().SetPosition(SafeCenter());

  if (!gasPresentation_) {
    GameObject* field = GameObject::Create("Toxic Cloud Field", gameObject());
    auto* gas = field->AddComponent<BattleRoyaleGasPresentation>();
    gas->Configure(settings_->GasParticleMaterial());
    gasPresentation_ = gas;
  }
  gasPresentation_->Refresh(settings_.get(), safeHalfExtents_, true, false);
  // The clock was set to 0 above, so GasActive is true here only when the closing delay is not
  // positive.
  gasPresentation_->Refresh(settings_.get(), safeHalfExtents_, false, GasActive());
  ScoreChanged();
}

void BattleRoyaleGameMode::TickMode(float deltaTime) {
  if (!settings_ || !MatchIsPlaying()) return;
  // A negative frame time counts as 0, so the clock never runs back and the rectangle never grows
  // during a match.
  deltaTime = std::max(0.0f, deltaTime);
  elapsed_ += deltaTime;
  const Vector2 initial = settings_->InitialHalfExtents();
  // Linear between the two sizes: from 40 to 10 at progress 0.25 the half extent is 32.5.
  safeHalfExtents_ = initial + (settings_->FinalHalfExtents() - initial) * ClosingProgress();
  if (BattleRoyaleGasPresentation* gas = gasPresentation_.get()) {
    gas->Refresh(settings_.get(), safeHalfExtents_, false, GasActive());
  }
  poisonAccumulator_ += deltaTime;
  const float interval = settings_->PoisonTickSeconds();
  if (poisonAccumulator_ >= interval && MatchIsPlaying()) {
    // At most one poison tick per frame, with the remainder carried over: 2.3 seconds gathered at
    // an interval of 1 give one tick and leave 0.3. The time gathers from the start of play, and
    // ticks before the gas is active hurt nobody because IsInGas is false.
    poisonAccumulator_ = std::fmod(poisonAccumulator_, interval);
    PoisonTick();
  }
}

void BattleRoyaleGameMode::PoisonTick() {
  MatchController* match = Match();
  if (!match) return;
  // Rises with the closing: from 5 to 25, a tick at progress 0.5 deals 15.
  const float damage =
      settings_->PoisonDamageStart() +
      (settings_->PoisonDamageEnd() - settings_->PoisonDamageStart()) * ClosingProgress();
  // A copy: deaths inside the tick must not disturb the walk over the roster. It reuses the
  // previous tick's storage.
  auto& roster = poisonRoster_;
  roster.assign(match->Combatants().begin(), match->Combatants().end());
  inPoisonTick_ = true;
  survivorCheckPending_ = false;
  for (const auto& ref : roster) {
    MatchCombatant* c = ref.get();
    if (!c || !c->IsAlive() || !IsInGas(c->transform().position())) continue;
    // The source is null because no combatant deals this damage.
    if (combat::Health* health = c->Health()) health->ApplyDamage(damage, nullptr);
  }
  inPoisonTick_ = false;
  // Deciding only now lets everyone in the gas take the same tick. If the last two die in it,
  // nobody has won; deciding at the first of those deaths would have made the other the winner.
  if (survivorCheckPending_) {
    survivorCheckPending_ = false;
    DecideSurvivor();
  }
}

// Ends the match once one combatant or none is alive, with a null winner in the latter case. The
// test for a playing match keeps a death that arrives after the finish from finishing it again.
void BattleRoyaleGameMode::DecideSurvivor() {
  if (LivingCount() > 1) return;
  MatchController* match = Match();
  if (!match || !MatchIsPlaying()) return;
  MatchCombatant* winner = nullptr;
  for (const auto& ref : match->Combatants()) {
    if (MatchCombatant* c = ref.get(); c && c->IsAlive()) {
      winner = c;
      break;
    }
  }
  if (winner) SetPlace(winner, 1);
  match->FinishFreeForAll(winner);
}

void BattleRoyaleGameMode::HandleTankKilled(MatchCombatant* victim, MatchCombatant*) {
  if (!victim) return;
  // The victim is already dead and not counted, so with 4 still living it takes place 5. Two
  // deaths in one poison tick get different places, in roster order.
  SetPlace(victim, LivingCount() + 1);
  int32_t drops = 0;
  if (auto* power = victim->GetComponent<BattleRoyalePowerState>()) {
    drops = power->ConsumeDroppedCubes();
  } else if (settings_) {
    // A victim without a power state drops the base number, capped by the maximum.
    drops = std::min(settings_->MaxDeathDrops(), settings_->BaseDeathDrops());
  }
  const Vector3 at = victim->transform().position();
  for (int32_t i = 0; i < drops; ++i) {
    // Spreads the drops evenly on a circle of radius 0.8 around the victim: 4 drops lie at 0, 90,
    // 180 and 270 degrees. With no drops the loop does not run, so nothing is divided by 0.
    const float theta = kTwoPi * static_cast<float>(i) / static_cast<float>(drops);
    SpawnCube(at + Vector3(0.8f * std::cos(theta), 0.45f, 0.8f * std::sin(theta)));
  }
  ScoreChanged();
  // The caller is PoisonTick, which is still walking the roster and decides afterwards.
  if (inPoisonTick_) {
    survivorCheckPending_ = true;
    return;
  }
  DecideSurvivor();
}

// Time out names a winner only if exactly one combatant is alive; with several left the match
// finishes without one.
void BattleRoyaleGameMode::HandleTimeout() {
  MatchController* match = Match();
  if (!match) return;
  MatchCombatant* winner = nullptr;
  if (LivingCount() == 1) {
    for (const auto& ref : match->Combatants()) {
      if (MatchCombatant* c = ref.get(); c && c->IsAlive()) winner = c;
    }
  }
  if (winner) SetPlace(winner, 1);
  match->FinishFreeForAll(winner);
}

size_t BattleRoyaleGameMode::MostCubesAtOnce() const {
  const MatchController* match = Match();
  const size_t combatants = match ? match->Combatants().size() : 0;
  const size_t drops = settings_ ? static_cast<size_t>(std::max(0, settings_->MaxDeathDrops())) : 0;
  // Counts one cube per crate and a full drop for every death but that of the last survivor: 20
  // crates and 10 combatants with at most 3 drops give 20 + 9 * 3 = 47. The test for an empty
  // roster keeps the unsigned subtraction from wrapping, as the clamp above does for a negative
  // setting.
  return crates_.size() + (combatants > 0 ? combatants - 1 : 0) * drops;
}

void BattleRoyaleGameMode::SpawnCube(Vector3 position) {
  if (!settings_) return;
  cubes_.emplace_back(cubePool_.Take(this, position));
}

void BattleRoyaleGameMode::ReturnCube(BattleRoyalePowerCube* cube) {
  // The handle is dropped before the pool stows the cube, because a stowed cube comes back under a
  // new identity and the old handle would no longer find it.
  std::erase_if(cubes_, [cube](const auto& ref) { return ref.get() == cube; });
  cubePool_.Return(cube);
}

void BattleRoyaleGameMode::OnDestroy() {
  cubePool_.Clear();
}

// The cube pool takes no part in this, since the copy of a pool starts empty.
void BattleRoyaleGameMode::RemapReferences(const engine::core::RefRemap& map) {
  GameModeBase::RemapReferences(map);
  engine::core::RemapAll(crates_, map);
  engine::core::RemapAll(cubes_, map);
  gasPresentation_.Remap(map);
  safeCenterMarker_.Remap(map);
}

}  // namespace brasswold::match::modes
