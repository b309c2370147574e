/*
 * Keeps an object's position, rotation and scale relative to its parent and derives the world pose
 * from them on demand. Pose setters write the local values, converting from world space where
 * needed, and end in Invalidate, which marks the transform and its descendants stale. World
 * getters go through UpdateWorld, which rebuilds the cached matrix and rotation from the ancestors
 * down. Code that writes the local fields directly must therefore call Invalidate afterwards.
 * Reparenting, sibling order and path lookup work on ordered lists of plain object pointers.
 */
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine::core {

namespace {
// Called when a watched transform turns from clean to stale. Further changes stay silent until a
// world read has cleaned it or SetParent has cleared the flag.
Transform::WatchCallback g_watch = nullptr;
// One counter serves all transforms, so stamps of different objects can be compared and the larger
// one is the later change.
uint64_t g_stampCounter = 1;

// Divides per axis and gives 0 where the divisor is 0: (6, 4, 3) by (2, 0, 1) is (3, 0, 3).
Vector3 SafeDivide(Vector3 v, Vector3 s) {
  auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return Vector3(d(v.x, s.x), d(v.y, s.y), d(v.z, s.z));
}
}  // namespace

void Transform::SetWatchCallback(WatchCallback callback) {
  g_watch = callback;
}

void Transform::Invalidate() {
  // Stamped before the early return, because a second change to an already stale transform must
  // still show in changeStamp.
  stamp_ = ++g_stampCounter;
  // A stale transform has stale descendants (cleaning one cleans its ancestors first), and the
  // change stamp reads the ancestors: nothing below needs a visit. Rigs set every bone every
  // frame, so walking the subtree again for each would cost the bones times the depth.
  if (dirty_) return;
  dirty_ = true;
  if (watched_ && g_watch) g_watch(owner_);
  // The children are separate allocations, seldom in cache: ask for all of them before
  // visiting the first.
  for (GameObject* c : children_) __builtin_prefetch(&c->transform_);
  for (GameObject* c : children_) c->transform_.Invalidate();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  Matrix4x4 local = math::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    const Transform& p = parent_->transform_;
    // The parent's cache must be current before it is used. The recursion stops at the first clean
    // ancestor, since a clean transform has no stale ones above it.
    p.UpdateWorld();
    world_ = p.world_ * local;
    // Kept apart from the matrix, whose axes also carry scale. Normalising keeps rounding errors
    // from growing down a deep chain.
    worldRotation_ = glm::normalize(p.worldRotation_ * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

// The latest change to this transform or an ancestor: own stamp 5, parent 9 and root 3 give 9.
// Moving a parent thus shows here although Invalidate may not have visited this object.
uint64_t Transform::changeStamp() const {
  uint64_t stamp = stamp_;
  for (const GameObject* p = parent_; p; p = p->transform_.parent_) {
    stamp = std::max(stamp, p->transform_.stamp_);
  }
  return stamp;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Invalidate();
}
void Transform::SetLocalRotation(Quaternion r) {
  localRotation_ = glm::normalize(r);
  Invalidate();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Invalidate();
}
Vector3 Transform::localEulerAngles() const {
  return math::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(Vector3 d) {
  SetLocalRotation(math::Euler(d));
}

Vector3 Transform::position() const {
  UpdateWorld();
  return Vector3(world_[3]);
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  // Scale as seen along the object's own axes.
  Quaternion inv = glm::inverse(worldRotation_);
  // Taking the world rotation out leaves scale on the diagonal; shear off the diagonal is dropped.
  // A child turned 90 degrees about z under a parent scaled (2, 1, 1) reads (1, 2, 1).
  glm::mat3 m = glm::mat3_cast(inv) * glm::mat3(world_);
  return Vector3(m[0][0], m[1][1], m[2][2]);
}
Vector3 Transform::eulerAngles() const {
  return math::EulerAngles(rotation());
}

void Transform::SetPosition(Vector3 p) {
  if (parent_) {
    localPosition_ = parent_->transform_.InverseTransformPoint(p);
  } else {
    localPosition_ = p;
  }
  Invalidate();
}
void Transform::SetRotation(Quaternion r) {
  r = glm::normalize(r);
  if (parent_) {
    // Solves parentRotation * local = r for the local rotation.
    localRotation_ = glm::normalize(glm::inverse(parent_->transform_.rotation()) * r);
  } else {
    localRotation_ = r;
  }
  Invalidate();
}
void Transform::SetEulerAngles(Vector3 d) {
  SetRotation(math::Euler(d));
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
  // Either order gives the same pose, as each call converts through the parent only.
  SetPosition(p);
  SetRotation(r);
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}
Matrix4x4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::forward() const {
  return rotation() * math::kForward;
}
Vector3 Transform::right() const {
  return rotation() * math::kRight;
}
Vector3 Transform::up() const {
  return rotation() * math::kUp;
}
void Transform::SetForward(Vector3 f) {
  SetRotation(math::LookRotation(f, math::kUp));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  return math::TransformPoint(localToWorldMatrix(), p);
}
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Through rotation and scale separately: stays finite for a zero scale axis.
  Vector3 d = p - position();
  // Undoes the steps of the matrix in reverse: translation first, then rotation, then scale.
  return SafeDivide(glm::inverse(rotation()) * d, lossyScale());
}
Vector3 Transform::TransformDirection(Vector3 d) const {
  return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(Vector3 d) const {
  return glm::inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(Vector3 v) const {
  return math::TransformVector(localToWorldMatrix(), v);
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
  return SafeDivide(glm::inverse(rotation()) * v, lossyScale());
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
  // A local delta is turned by the rotation but not stretched by the object's scale.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(Vector3 euler, bool worldSpace) {
  Quaternion q = math::Euler(euler);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; on the right, as below, about the
    // object's own axes.
    SetRotation(q * rotation());
  } else {
    SetLocalRotation(localRotation_ * q);
  }
}
void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(math::LookRotation(d, worldUp));
}

Transform* Transform::parent() const {
  return parent_ ? &parent_->transform_ : nullptr;
}
Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = &t->parent_->transform_;
  return const_cast<Transform*>(t);
}
Transform* Transform::GetChild(size_t index) const {
  return index < children_.size() ? &children_[index]->transform_ : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject* newParent = parent ? parent->owner_ : nullptr;
  if (newParent == parent_) return;
  // Refuse cycles: a parent under its own child.
  if (newParent && newParent->transform_.IsChildOf(this)) return;
  Vector3 wp{};
  Quaternion wr{};
  Vector3 ws{};
  if (worldPositionStays) {
    // The world pose has to be read while the old parent is still attached; afterwards the same
    // getters would answer for the new chain.
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  Scene* oldScene = owner_->scene();
  owner_->DetachFromParent();
  owner_->scene_ = oldScene;  // an object moved to the root stays in its scene
  owner_->AttachToParent(newParent, SIZE_MAX);
  if (worldPositionStays) {
    if (newParent) {
      const Transform& p = newParent->transform_;
      // With a parent at (10, 0, 0) scaled by 2, a world position of (14, 0, 0) becomes local (2,
      // 0, 0).
      localPosition_ = p.InverseTransformPoint(wp);
      localRotation_ = glm::normalize(glm::inverse(p.rotation()) * wr);
      localScale_ = SafeDivide(ws, p.lossyScale());
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  dirty_ = false;  // force a full cascade
  Invalidate();
  bool parentActive = newParent ? newParent->activeInHierarchy_ : true;
  bool nowActive = parentActive && owner_->activeSelf_;
  // Runs last, when parent and pose are final, and only if the effective state flips, as when an
  // active object moves under an inactive parent.
  if (nowActive != owner_->activeInHierarchy_) owner_->PropagateActive(nowActive);
}

size_t Transform::GetSiblingIndex() const {
  const std::vector<GameObject*>* list = nullptr;
  if (parent_) {
    list = &parent_->transform_.children_;
  } else if (owner_->scene_) {
    list = &owner_->scene_->roots_;
  }
  // 0 is also the answer for an object in no list, so it does not prove that the object comes
  // first.
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), owner_);
  return it == list->end() ? 0 : static_cast<size_t>(it - list->begin());
}

void Transform::SetSiblingIndex(size_t index) {
  std::vector<GameObject*>* list = nullptr;
  if (parent_) {
    list = &parent_->transform_.children_;
  } else if (owner_->scene_) {
    list = &owner_->scene_->roots_;
  }
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), owner_);
  if (it == list->end()) return;
  list->erase(it);
  // The index counts positions after the removal. Moving A to 2 in [A, B, C, D] leaves [B, C, D]
  // and then gives [B, C, A, D]. Larger values are clamped to the end, which SetAsLastSibling
  // relies on.
  index = std::min(index, list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), owner_);
  Runtime::OnHierarchyChanged(owner_);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(SIZE_MAX);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  // "arm/hand" takes "arm" first and leaves "hand" for the next round. Empty parts are skipped, so
  // "arm//hand" finds the same object, and an empty path returns this transform.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (GameObject* c : current->children_) {
      // The first living child of that name is taken for good; a later sibling of the same name is
      // not tried if the rest of the path fails.
      if (!c->destroyed_ && c->name_ == part) {
        next = &c->transform_;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* other) const {
  if (!other) return false;
  // The walk starts at this transform, so it counts as its own child. SetParent needs that to
  // refuse an object as its own parent.
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == other) return true;
  }
  return false;
}

}  // namespace engine::core
