/*
 * Lends out effect instances from two families of pools and takes them back through one release
 * action. Awake builds and prewarms the typed pools, while profile pools are made on first use or
 * by WarmProfile. An instance comes from Take, receives a ReturnAction through Play, and is led
 * back to its pool by its PoolTag in Return. Lent profile effects are counted for the voice limit,
 * and a profile pool whose template is no longer current is cleared once none of its instances is
 * out.
 */
#include "game/vfx/combat_vfx_pool.h"

#include <algorithm>
#include <utility>

#include "engine/math/types.h"
#include "game/vfx/effect_subjects.h"

namespace brasswold::vfx {

using engine::Quaternion;
using engine::Vector3;
using engine::core::GameObject;
using engine::core::ObjectTemplate;

// Pools, instance lists and counters keep their initial values, so the copy shares no instance
// with the original, and built_ is false for its own Awake.
CombatVfxPool::CombatVfxPool(const CombatVfxPool& other)
    : Component(other),
      muzzleTemplate(other.muzzleTemplate),
      impactTemplate(other.impactTemplate),
      explosionTemplate(other.explosionTemplate),
      abilityTemplate(other.abilityTemplate),
      defaultCapacity(other.defaultCapacity),
      maxSize(other.maxSize) {}

CombatVfxPool::~CombatVfxPool() = default;

// Has to run before Awake to take effect, because the typed pools receive their templates and
// sizes there, once. The capacity is at least 1 and the maximum never below it: 0 and -5 become 1
// and 1.
void CombatVfxPool::Configure(EffectTemplate muzzle, EffectTemplate impact,
                              EffectTemplate explosion, EffectTemplate ability, int capacity,
                              int maximumSize) {
  muzzleTemplate = std::move(muzzle);
  impactTemplate = std::move(impact);
  explosionTemplate = std::move(explosion);
  abilityTemplate = std::move(ability);
  defaultCapacity = std::max(1, capacity);
  maxSize = std::max(defaultCapacity, maximumSize);
}

// ---------------------------------------------------------------- typed pools

namespace {
// What an instance remembers of the pool that made it: a typed pool by its type (1..4), a
// profile pool by its template (an object's address is never that small).
uintptr_t TypedTag(CombatVfxType type) {
  return uintptr_t(type) + 1;
}
uintptr_t ProfileTag(const ObjectTemplate* effect) {
  return reinterpret_cast<uintptr_t>(effect);
}
}  // namespace

// One action serves every instance: it is small enough to be held by the callback without an
// allocation, and the instance's tag says which pool takes it back.
PooledCombatVfx::ReleaseAction CombatVfxPool::ReturnAction() {
  // The reference is asked again at release time, so a release that comes after this component is
  // gone does nothing.
  engine::core::Ref<CombatVfxPool> self(this);
  return [self](PooledCombatVfx* released) {
    if (CombatVfxPool* me = self.get()) me->Return(released);
  };
}

void CombatVfxPool::Return(PooledCombatVfx* released) {
  if (!released || !released->alive()) return;
  const uintptr_t tag = released->PoolTag;
  if (tag >= 1 && tag <= 4) {
    if (Pool* pool = TypedPool(CombatVfxType(tag - 1))) pool->Release(InstanceRef(released));
    return;
  }
  // The pointer serves only as a lookup key and is not dereferenced, so a tag whose pool has been
  // retired simply finds no entry.
  const auto* key = reinterpret_cast<const ObjectTemplate*>(tag);
  auto it = profilePools_.find(key);
  if (it == profilePools_.end()) return;
  // PrewarmPool releases straight into the pool and bypasses this line, just as it bypasses the
  // increment in PlayProfile, so the count covers lent effects alone.
  profileActive_ = std::max(0, profileActive_ - 1);
  it->second.pool->Release(InstanceRef(released));
  // Has to follow the release, since a pool that still counts this instance as active is not idle.
  // It may destroy the released instance, which must not be used afterwards.
  RetireIfIdle(key);
}

std::unique_ptr<CombatVfxPool::Pool> CombatVfxPool::MakeTypedPool(const EffectTemplate& effect,
                                                                  CombatVfxType type) {
  if (!effect) return nullptr;
  const int capacity = std::max(1, defaultCapacity);
  const int maximum = std::max(capacity, maxSize);
  engine::core::Ref<CombatVfxPool> self(this);
  // The callbacks are, in order, create, take, release and destroy. They hold the component by
  // reference object and test it on use, because they may run when it is already gone.
  auto pool = std::make_unique<Pool>(
      [self, effect, type]() -> InstanceRef {
        CombatVfxPool* me = self.get();
        if (!me) return InstanceRef();
        GameObject* instance = engine::core::Instantiate(*effect, me->gameObject());
        if (!instance) return InstanceRef();
        instance->SetName(effect->name());
        auto* vfx = instance->GetComponent<PooledCombatVfx>();
        if (!vfx) vfx = instance->AddComponent<PooledCombatVfx>();
        // Recorded so that OnDestroy can reach the instance whether it is idle or lent out.
        me->genericInstances_.push_back(vfx);
        vfx->PoolTag = TypedTag(type);
        instance->SetActive(false);
        return InstanceRef(vfx);
      },
      [](InstanceRef& item) {
        PooledCombatVfx* vfx = item.get();
        if (!vfx) return;
        // Detached while in use, so that a typed effect does not move with the combatant.
        // ReturnHome puts it back under this object.
        vfx->transform().SetParent(nullptr, true);
        vfx->gameObject()->SetActive(true);
      },
      [self](InstanceRef& item) {
        PooledCombatVfx* vfx = item.get();
        if (!vfx) return;
        vfx->gameObject()->SetActive(false);
        if (CombatVfxPool* me = self.get()) me->ReturnHome(vfx);
      },
      [](InstanceRef& item) {
        if (PooledCombatVfx* vfx = item.get()) GameObject::Destroy(vfx->gameObject());
      },
      true, capacity, maximum);
  PrewarmPool(*pool, capacity);
  return pool;
}

void CombatVfxPool::ReturnHome(PooledCombatVfx* instance) {
  // A disabled or dying component takes no children back. The instance stays under its present
  // parent, and OnDestroy finds it through the instance lists, not the hierarchy.
  if (destroying_ || !canReparent_) return;
  instance->transform().SetParent(&transform(), false);
}

void CombatVfxPool::PrewarmPool(Pool& pool, int count) {
  std::vector<InstanceRef> taken;
  taken.reserve(size_t(count));
  // All are taken before the first is released. Taking and releasing in turn could hand out the
  // same instance each time, so a count of 3 might make one instance, not three.
  for (int i = 0; i < count; ++i) taken.push_back(pool.Get());
  for (auto& item : taken) {
    if (item) pool.Release(item);
  }
}

PooledCombatVfx* CombatVfxPool::Take(Pool& pool) {
  // An idle instance destroyed behind the pool's back (left under a parent that was destroyed)
  // is dropped, and the next one is taken; once no idle one is left a fresh one is made, which
  // is none only when the template cannot be built.
  for (;;) {
    // Read before Get, which changes the count. With two idle instances, both destroyed, the first
    // two passes drop them and the third makes a fresh one.
    const bool hadIdle = pool.CountInactive() > 0;
    InstanceRef item = pool.Get();
    if (PooledCombatVfx* vfx = item.get()) return vfx;
    if (!hadIdle) return nullptr;
  }
}

CombatVfxPool::Pool* CombatVfxPool::TypedPool(CombatVfxType type) const {
  switch (type) {
    case CombatVfxType::Muzzle:
      return muzzlePool_.get();
    case CombatVfxType::Impact:
      return impactPool_.get();
    case CombatVfxType::Explosion:
      return explosionPool_.get();
    case CombatVfxType::Ability:
      return abilityPool_.get();
  }
  // Reached only by a value outside the enumeration, which callers then treat like a type without
  // a pool.
  return nullptr;
}

void CombatVfxPool::Play(CombatVfxType type, Vector3 position, Quaternion rotation, float scale,
                         GameObject* visibilityOwner) {
  Pool* pool = TypedPool(type);
  if (!pool) return;
  PooledCombatVfx* vfx = Take(*pool);
  if (!vfx) return;
  vfx->SetVisibilityOwner(visibilityOwner);
  vfx->Play(position, rotation, scale, ReturnAction());
}

void CombatVfxPool::PlayTrace(Vector3 from, Vector3 to, GameObject* visibilityOwner) {
  if (!muzzlePool_) return;
  PooledCombatVfx* vfx = Take(*muzzlePool_);
  if (!vfx) return;
  vfx->SetVisibilityOwner(visibilityOwner);
  // The shape comes from the two end points passed on below, so a neutral rotation and scale are
  // enough here.
  vfx->Play(from, engine::math::Identity(), 1.0f, ReturnAction());
  vfx->ShowTrace(from, to);
}

void CombatVfxPool::PlayCone(Vector3 from, Vector3 to, float endWidth,
                             GameObject* visibilityOwner) {
  if (!muzzlePool_) return;
  PooledCombatVfx* vfx = Take(*muzzlePool_);
  if (!vfx) return;
  vfx->SetVisibilityOwner(visibilityOwner);
  vfx->Play(from, engine::math::Identity(), 1.0f, ReturnAction());
  vfx->ShowCone(from, to, endWidth);
}

int CombatVfxPool::TypedIdleCount(CombatVfxType type) const {
  Pool* pool = TypedPool(type);
  return pool ? pool->CountInactive() : 0;
}

int CombatVfxPool::TypedInstanceCount(CombatVfxType type) const {
  Pool* pool = TypedPool(type);
  return pool ? pool->CountAll() : 0;
}

// ---------------------------------------------------------------- profile pools

CombatVfxPool::Pool* CombatVfxPool::ProfilePool(const EffectTemplate& effect) {
  if (!effect) return nullptr;
  // Keyed by the template's address, so profiles that name the same template share one pool.
  auto it = profilePools_.find(effect.get());
  if (it != profilePools_.end()) return it->second.pool.get();

  engine::core::Ref<CombatVfxPool> self(this);
  auto pool = std::make_unique<Pool>(
      [self, effect]() -> InstanceRef {
        CombatVfxPool* me = self.get();
        if (!me) return InstanceRef();
        GameObject* instance = engine::core::Instantiate(*effect, me->gameObject());
        if (!instance) return InstanceRef();
        auto* vfx = instance->GetComponent<PooledCombatVfx>();
        if (!vfx) vfx = instance->AddComponent<PooledCombatVfx>();
        vfx->PoolTag = ProfileTag(effect.get());
        instance->SetActive(false);
        // The destroy callback below takes this entry out again.
        me->profileInstances_.push_back(vfx);
        return InstanceRef(vfx);
      },
      [self](InstanceRef& item) {
        PooledCombatVfx* vfx = item.get();
        CombatVfxPool* me = self.get();
        if (!vfx || !me) return;
        // Only a starting parent: PlayProfile sets the final one, which is none for an effect
        // without an attached owner.
        vfx->transform().SetParent(&me->transform(), true);
        vfx->gameObject()->SetActive(true);
      },
      [self](InstanceRef& item) {
        PooledCombatVfx* vfx = item.get();
        if (!vfx) return;
        vfx->gameObject()->SetActive(false);
        if (CombatVfxPool* me = self.get()) me->ReturnHome(vfx);
      },
      [self](InstanceRef& item) {
        if (CombatVfxPool* me = self.get()) {
          auto& list = me->profileInstances_;
          // An entry left behind would still be counted by RetainedProfileEffects.
          list.erase(std::remove_if(list.begin(), list.end(),
                                    [&](const InstanceRef& r) { return r.SameAs(item); }),
                     list.end());
        }
        if (PooledCombatVfx* vfx = item.get()) GameObject::Destroy(vfx->gameObject());
      },
      true, kProfileCapacity, kProfileMaxSize);
  // Taken before the move, which leaves the local pointer empty. The map entry owns the pool on
  // the heap, so this address stays valid even if the map rehashes.
  Pool* raw = pool.get();
  profilePools_[effect.get()] = ProfilePoolEntry{effect, std::move(pool)};
  PrewarmPool(*raw, kProfileCapacity);
  return raw;
}

void CombatVfxPool::RetireIfIdle(const ObjectTemplate* key) {
  auto it = profilePools_.find(key);
  if (it == profilePools_.end()) return;
  // A current template keeps its pool even when idle, so that the next effect finds it warm.
  if (currentTemplates_.count(key)) return;
  if (it->second.pool->CountActive() > 0) return;
  // Take the entry out of the map before clearing, so that the pool's callbacks never see a
  // half-removed entry.
  std::unique_ptr<Pool> pool = std::move(it->second.pool);
  profilePools_.erase(it);
  pool->Clear();
}

PooledCombatVfx* CombatVfxPool::PlayProfile(const EffectTemplate& effect, Vector3 position,
                                            Quaternion rotation, float seconds, float scale,
                                            GameObject* follow, GameObject* attachedOwner,
                                            PooledCombatVfx::Callback onNaturalEnd) {
  // The limit counts effects already lent: with 23 out this one is accepted as the 24th, and with
  // 24 out it is refused.
  if (destroying_ || !canReparent_ || !effect || profileActive_ >= ProfileVoiceLimit)
    return nullptr;
  Pool* pool = ProfilePool(effect);
  if (!pool) return nullptr;
  PooledCombatVfx* vfx = Take(*pool);
  if (!vfx) {
    RetireIfIdle(effect.get());
    return nullptr;
  }
  // Counted before Play, so that a release during playback always has an increment to undo.
  ++profileActive_;

  // An attached effect rides under this object, while any other is detached even if it has a node
  // to follow.
  vfx->transform().SetParent(attachedOwner ? &transform() : nullptr, true);
  vfx->SetVisibilityOwner(attachedOwner);
  peakProfileEffects_ = std::max(peakProfileEffects_, profileActive_);

  vfx->Play(position, rotation, scale, ReturnAction());
  vfx->Present(seconds, follow, attachedOwner != nullptr, std::move(onNaturalEnd));
  return vfx;
}

void CombatVfxPool::PlayGeometry(const characters::UltimateVfxProfile* profile, Vector3 from,
                                 Vector3 to, float radius, float angle) {
  if (!profile) return;
  // The trace is an ordinary profile effect and falls under the same voice limit, so a refusal is
  // normal and the shape is then simply not drawn.
  PooledCombatVfx* vfx = PlayProfile(profile->trace, from, engine::math::Identity(),
                                     profile->traceLifetime, 1.0f, nullptr, nullptr, nullptr);
  if (vfx) vfx->ShowGeometry(from, to, profile, radius, angle);
}

void CombatVfxPool::AddProfileTemplates(const characters::UltimateVfxProfile* profile) {
  if (!profile) return;
  for (const EffectTemplate* t :
       {&profile->activation, &profile->emission, &profile->projectile, &profile->impact,
        &profile->active, &profile->finish, &profile->trace}) {
    if (!*t) continue;
    // The set turns away a template that several slots or both profiles name. The list keeps the
    // templates themselves, in the order first met, for WarmProfile to build from.
    if (currentTemplates_.insert(t->get()).second) currentTemplateRefs_.push_back(*t);
  }
}

void CombatVfxPool::WarmProfile(const characters::UltimateVfxProfile* profile) {
  // The current set must be rebuilt before anything is retired, because RetireIfIdle spares what
  // it names. If the weapon uses A and B and the ultimate B and C, an idle pool for D goes. If D
  // still has an effect out, its pool stays until Return takes the last one back.
  currentTemplates_.clear();
  currentTemplateRefs_.clear();
  if (const auto* weapon = GetComponent<IWeaponEffects>()) {
    AddProfileTemplates(weapon->WeaponEffectProfile());
  }
  AddProfileTemplates(profile);

  // The keys are copied first because RetireIfIdle erases from the map, which would invalidate the
  // iterator of a loop over it.
  std::vector<const ObjectTemplate*> keys;
  keys.reserve(profilePools_.size());
  for (const auto& [key, entry] : profilePools_) keys.push_back(key);
  for (const ObjectTemplate* key : keys) RetireIfIdle(key);

  // Walking a copy keeps the loop valid should building a pool lead back into this method.
  const std::vector<EffectTemplate> wanted = currentTemplateRefs_;
  for (const EffectTemplate& t : wanted) ProfilePool(t);
}

int CombatVfxPool::ProfileIdleCount(const EffectTemplate& effect) const {
  if (!effect) return -1;
  auto it = profilePools_.find(effect.get());
  return it == profilePools_.end() ? -1 : it->second.pool->CountInactive();
}

void CombatVfxPool::ReleaseAllProfile(bool attachedOnly) {
  // A snapshot is needed because Stop can lead through Return and RetireIfIdle to the destroy
  // callback, which erases from profileInstances_.
  const std::vector<InstanceRef> snapshot = profileInstances_;
  for (const InstanceRef& ref : snapshot) {
    PooledCombatVfx* vfx = ref.get();
    if (!vfx) continue;
    // Without attachedOnly this test is passed over, so idle instances receive Stop as well.
    if (attachedOnly && !(vfx->IsPlaying() && vfx->IsAttached())) continue;
    vfx->Stop();
  }
}

void CombatVfxPool::ResetPresentation() {
  ReleaseAllProfile(false);
}

void CombatVfxPool::StopAttached() {
  ReleaseAllProfile(true);
}

// ---------------------------------------------------------------- life cycle

void CombatVfxPool::Awake() {
  // A second run would replace the pools while their instances may still be lent out.
  if (built_) return;
  built_ = true;
  muzzlePool_ = MakeTypedPool(muzzleTemplate, CombatVfxType::Muzzle);
  impactPool_ = MakeTypedPool(impactTemplate, CombatVfxType::Impact);
  explosionPool_ = MakeTypedPool(explosionTemplate, CombatVfxType::Explosion);
  abilityPool_ = MakeTypedPool(abilityTemplate, CombatVfxType::Ability);
}

void CombatVfxPool::OnEnable() {
  canReparent_ = true;
}

void CombatVfxPool::OnDisable() {
  // From here on PlayProfile refuses new effects and ReturnHome leaves instances where they are.
  // Typed effects do not consult this flag.
  canReparent_ = false;
}

void CombatVfxPool::OnDestroy() {
  // Set before anything is stopped, so that the releases set off below do not move instances back
  // under the dying object and PlayProfile starts nothing new.
  destroying_ = true;
  ResetPresentation();
  std::vector<std::unique_ptr<Pool>> pools;
  // The pools are moved out and the map emptied before any Clear, so a callback that looks for a
  // pool finds none, not an entry half torn down.
  for (auto& [key, entry] : profilePools_) pools.push_back(std::move(entry.pool));
  profilePools_.clear();
  for (auto& pool : pools) pool->Clear();
  // Covers instances that the cleared pools did not pass to their destroy callback.
  for (const InstanceRef& ref : profileInstances_) {
    if (PooledCombatVfx* vfx = ref.get()) GameObject::Destroy(vfx->gameObject());
  }
  profileInstances_.clear();
  profileActive_ = 0;
  for (auto* pool : {&muzzlePool_, &impactPool_, &explosionPool_, &abilityPool_}) {
    if (*pool) (*pool)->Clear();
  }
  // Unlike the profile pools, the typed ones do not shorten their list on destruction, so it can
  // name instances that are already gone. The null test skips those.
  for (const InstanceRef& ref : genericInstances_) {
    if (PooledCombatVfx* vfx = ref.get()) GameObject::Destroy(vfx->gameObject());
  }
  genericInstances_.clear();
  muzzlePool_.reset();
  impactPool_.reset();
  explosionPool_.reset();
  abilityPool_.reset();
}

}  // namespace brasswold::vfx
