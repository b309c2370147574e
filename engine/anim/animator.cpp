#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"

namespace engine::anim {

using engine::core::Transform;

// ---------------------------------------------------------------- controller

int AnimatorLayer::AddState(std::string stateName, Motion motion, float stateLength, bool loop) {
  AnimatorState s;
  s.name = std::move(stateName);
  s.motion = std::move(motion);
  s.length = stateLength > 0 ? stateLength : 1e-3f;
  s.loop = loop;
  states.push_back(std::move(s));
  return int(states.size()) - 1;
}

int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return int(i);
  return -1;
}

AnimatorTransition& AnimatorLayer::AddTransition(std::string_view from, std::string_view to) {
  int f = (from.empty() || from == "Any") ? -1 : FindState(from);
  int t = FindState(to);
  if ((f < 0 && !(from.empty() || from == "Any")) || t < 0) {
    engine::core::Log::Error("Anim", "layer \"" + name + "\": transition " + std::string(from) +
                                         " -> " + std::string(to) + " names an unknown state");
    scratch_ = AnimatorTransition{};
    return scratch_;
  }
  AnimatorTransition tr;
  tr.from = f;
  tr.to = t;
  transitions.push_back(tr);
  return transitions.back();
}

bool AnimatorLayer::Masks(const std::string& path) const {
  if (mask.empty()) return true;
  for (const std::string& m : mask)
    if (m == path) return true;
  return false;
}

void AnimatorController::AddParameter(std::string paramName, ParameterType type,
                                      float defaultValue) {
  if (FindParameter(paramName) >= 0) return;
  parameters_.push_back({std::move(paramName), type, defaultValue});
}

int AnimatorController::FindParameter(std::string_view paramName) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == paramName) return int(i);
  return -1;
}

AnimatorLayer& AnimatorController::AddLayer(std::string layerName, float defaultWeight,
                                            std::vector<std::string> mask) {
  AnimatorLayer l;
  l.name = std::move(layerName);
  l.defaultWeight = defaultWeight;
  l.mask = std::move(mask);
  layers_.push_back(std::move(l));
  return layers_.back();
}

// ---------------------------------------------------------------- animator

Animator::Animator(std::shared_ptr<AnimatorController> controller) {
  SetController(std::move(controller));
}

Animator::Animator(const Animator& o)
    : Component(o),
      ctrl_(o.ctrl_),
      params_(o.params_),
      layers_(o.layers_),
      rootMotion_(o.rootMotion_),
      speed_(o.speed_) {}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  ctrl_ = std::move(controller);
  params_.clear();
  layers_.clear();
  rest_.clear();
  restRecorded_ = false;
  if (!ctrl_) return;
  for (const auto& p : ctrl_->parameters()) params_.push_back({p.defaultValue, 0});
  for (size_t i = 0; i < ctrl_->layers().size(); ++i) {
    const AnimatorLayer& l = ctrl_->layers()[i];
    LayerRuntime r;
    r.current = l.states.empty() ? -1 : std::clamp(l.defaultState, 0, int(l.states.size()) - 1);
    r.weight = i == 0 ? 1.0f : l.defaultWeight;
    layers_.push_back(r);
  }
}

void Animator::Warn(std::string_view name) const {
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  engine::core::Log::Warning("Anim", "animator on \"" +
                                         (gameObject() ? gameObject()->name() : std::string("?")) +
                                         "\": no parameter \"" + std::string(name) + "\"");
}

int Animator::Param(std::string_view name, ParameterType type) const {
  if (!ctrl_) return -1;
  int i = ctrl_->FindParameter(name);
  if (i < 0 || ctrl_->parameters()[size_t(i)].type != type) {
    Warn(name);
    return -1;
  }
  return i;
}

void Animator::SetFloat(std::string_view name, float value) {
  int i = Param(name, ParameterType::Float);
  if (i < 0) return;
  params_[size_t(i)].value = value;
  params_[size_t(i)].velocity = 0;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  int i = Param(name, ParameterType::Float);
  if (i < 0) return;
  ParamValue& p = params_[size_t(i)];
  if (dampTime <= 0) {
    p.value = value;
    p.velocity = 0;
    return;
  }
  p.value = math::SmoothDamp(p.value, value, p.velocity, dampTime, math::kInfinity, deltaTime);
}

float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, ParameterType::Float);
  return i < 0 ? 0.0f : params_[size_t(i)].value;
}

void Animator::SetInteger(std::string_view name, int value) {
  int i = Param(name, ParameterType::Int);
  if (i >= 0) params_[size_t(i)].value = float(value);
}
int Animator::GetInteger(std::string_view name) const {
  int i = Param(name, ParameterType::Int);
  return i < 0 ? 0 : int(params_[size_t(i)].value);
}
void Animator::SetBool(std::string_view name, bool value) {
  int i = Param(name, ParameterType::Bool);
  if (i >= 0) params_[size_t(i)].value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, ParameterType::Bool);
  return i >= 0 && params_[size_t(i)].value != 0;
}
void Animator::SetTrigger(std::string_view name) {
  int i = Param(name, ParameterType::Trigger);
  if (i >= 0) params_[size_t(i)].value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  int i = Param(name, ParameterType::Trigger);
  if (i >= 0) params_[size_t(i)].value = 0;
}
bool Animator::GetTrigger(std::string_view name) const {
  int i = Param(name, ParameterType::Trigger);
  return i >= 0 && params_[size_t(i)].value != 0;
}
bool Animator::HasParameter(std::string_view name) const {
  return ctrl_ && ctrl_->FindParameter(name) >= 0;
}

int Animator::layerCount() const {
  return int(layers_.size());
}
float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return layers_[size_t(layer)].weight;
}
void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= layerCount()) return;
  layers_[size_t(layer)].weight = math::Clamp01(weight);
}
std::string Animator::GetLayerName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return ctrl_->layers()[size_t(layer)].name;
}
int Animator::GetLayerIndex(std::string_view name) const {
  for (int i = 0; i < layerCount(); ++i)
    if (ctrl_->layers()[size_t(i)].name == name) return i;
  return -1;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[size_t(layer)].next >= 0;
}

float Animator::StateLength(const AnimatorLayer& layer, int state) const {
  const AnimatorState& s = layer.states[size_t(state)];
  if (s.motion.clip) return s.motion.clip->length();
  if (s.motion.isBlendTree()) {
    float sum = 0;
    for (auto& c : s.motion.children) sum += c.clip ? c.clip->length() : s.length;
    return sum / float(s.motion.children.size());
  }
  return s.length;
}

AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= layerCount() || state < 0) return info;
  const AnimatorLayer& l = ctrl_->layers()[size_t(layer)];
  const AnimatorState& s = l.states[size_t(state)];
  info.valid = true;
  info.name = s.name;
  info.fullPath = l.name + "." + s.name;
  info.length = StateLength(l, state);
  info.loop = s.motion.clip ? s.motion.clip->loop() : s.loop;
  info.normalizedTime = info.length > 0 ? time / info.length : 0;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[size_t(layer)].current, layers_[size_t(layer)].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  return Info(layer, layers_[size_t(layer)].next, layers_[size_t(layer)].nextTime);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (layer < 0 || layer >= layerCount()) return;
  const AnimatorLayer& l = ctrl_->layers()[size_t(layer)];
  std::string_view shortName = state;
  if (state.size() > l.name.size() + 1 && state.substr(0, l.name.size()) == l.name &&
      state[l.name.size()] == '.')
    shortName = state.substr(l.name.size() + 1);
  int s = l.FindState(shortName);
  if (s < 0) return;
  LayerRuntime& r = layers_[size_t(layer)];
  r.current = s;
  r.time = normalizedTime * StateLength(l, s);
  r.next = -1;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const Condition& c : t.conditions) {
    int i = ctrl_->FindParameter(c.parameter);
    if (i < 0) return false;
    float v = params_[size_t(i)].value;
    switch (c.mode) {
      case ConditionMode::If:
        if (v == 0) return false;
        break;
      case ConditionMode::IfNot:
        if (v != 0) return false;
        break;
      case ConditionMode::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(v < c.threshold)) return false;
        break;
      case ConditionMode::Equals:
        if (v != c.threshold) return false;
        break;
      case ConditionMode::NotEqual:
        if (v == c.threshold) return false;
        break;
    }
  }
  return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const Condition& c : t.conditions) {
    int i = ctrl_->FindParameter(c.parameter);
    if (i >= 0 && ctrl_->parameters()[size_t(i)].type == ParameterType::Trigger)
      params_[size_t(i)].value = 0;
  }
}

void Animator::Step(float dt) {
  if (!ctrl_) return;
  if (!restRecorded_) RecordRest();
  dt *= speed_;
  if (dt < 0) dt = 0;
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& layer = ctrl_->layers()[li];
    LayerRuntime& r = layers_[li];
    if (r.current < 0) continue;
    float stateSpeed = layer.states[size_t(r.current)].speed;
    r.time += dt * stateSpeed;
    if (r.next >= 0) {
      r.nextTime += dt * layer.states[size_t(r.next)].speed;
      r.transitionElapsed += dt;
      if (r.transitionElapsed >= r.transitionDuration) {
        r.current = r.next;
        r.time = r.nextTime;
        r.next = -1;
      }
      continue;  // transitions are not interrupted
    }
    float length = StateLength(layer, r.current);
    float normalized = length > 0 ? r.time / length : 0;
    // Any-state transitions first, then the current state's, in the order they were added.
    const AnimatorTransition* taken = nullptr;
    for (int pass = 0; pass < 2 && !taken; ++pass) {
      for (const AnimatorTransition& t : layer.transitions) {
        bool fromAny = t.from < 0;
        if (pass == 0 ? !fromAny : (fromAny || t.from != r.current)) continue;
        if (fromAny && t.to == r.current && !t.canTransitionToSelf) continue;
        if (t.hasExitTime && normalized < t.exitTime) continue;
        if (!t.hasExitTime && t.conditions.empty()) continue;  // would fire every frame
        if (!ConditionsHold(t)) continue;
        taken = &t;
        break;
      }
    }
    if (!taken) continue;
    ConsumeTriggers(*taken);
    if (taken->duration <= 0) {
      r.current = taken->to;
      r.time = 0;
    } else {
      r.next = taken->to;
      r.nextTime = 0;
      r.transitionElapsed = 0;
      r.transitionDuration = taken->duration;
    }
  }
  ApplyPose();
}

void Animator::LateUpdate() {
  Step(engine::core::Time::deltaTime());
}

// ---------------------------------------------------------------- posing

namespace {

Transform* FindPart(Transform& root, const std::string& path) {
  return path.empty() ? &root : root.Find(path);
}

void Blend(PoseValue& into, const PoseValue& to, TrackProperty p, float f) {
  if (p == TrackProperty::LocalRotation) {
    into.rotation = math::Slerp(into.rotation, to.rotation, f);
  } else {
    into.vector = glm::mix(into.vector, to.vector, f);
  }
}

}  // namespace

void Animator::RecordRest() {
  restRecorded_ = true;
  rest_.clear();
  Transform& root = transform();
  for (const AnimatorLayer& l : ctrl_->layers()) {
    for (const AnimatorState& s : l.states) {
      std::vector<const AnimationClip*> clips;
      if (s.motion.clip) clips.push_back(s.motion.clip.get());
      for (auto& c : s.motion.children)
        if (c.clip) clips.push_back(c.clip.get());
      for (const AnimationClip* clip : clips) {
        for (const Track& t : clip->tracks()) {
          bool known = false;
          for (const Rest& r : rest_)
            if (r.property == t.property && *r.path == t.path) known = true;
          if (known) continue;
          Transform* part = FindPart(root, t.path);
          if (!part) continue;
          Rest r{&t.path, t.property, {}};
          if (t.property == TrackProperty::LocalPosition) r.value.vector = part->localPosition();
          if (t.property == TrackProperty::LocalScale) r.value.vector = part->localScale();
          if (t.property == TrackProperty::LocalRotation) r.value.rotation = part->localRotation();
          rest_.push_back(r);
        }
      }
    }
  }
}

void Animator::SampleState(const AnimatorLayer& layer, int state, float time, Pose& out) {
  out.Clear();
  const AnimatorState& s = layer.states[size_t(state)];
  if (s.motion.clip) {
    s.motion.clip->Sample(time, out);
    return;
  }
  if (!s.motion.isBlendTree()) return;
  // Inverse-distance weights of the children around the point (x, y); a child exactly at the
  // point takes it all.
  Vector2 p(0);
  int ix = ctrl_->FindParameter(s.motion.blendX);
  int iy = ctrl_->FindParameter(s.motion.blendY);
  if (ix >= 0) p.x = params_[size_t(ix)].value;
  if (iy >= 0) p.y = params_[size_t(iy)].value;
  const auto& kids = s.motion.children;
  std::vector<float> w(kids.size(), 0.0f);
  float total = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Vector2 d = kids[i].position - p;
    float d2 = glm::dot(d, d);
    if (d2 < 1e-8f) {
      std::fill(w.begin(), w.end(), 0.0f);
      w[i] = 1;
      total = 1;
      break;
    }
    w[i] = 1.0f / d2;
    total += w[i];
  }
  if (blendScratch_.size() < kids.size()) blendScratch_.resize(kids.size());
  for (size_t i = 0; i < kids.size(); ++i) {
    float wi = total > 0 ? w[i] / total : 0;
    if (wi <= 1e-5f || !kids[i].clip) continue;
    Pose& child = blendScratch_[i];
    child.Clear();
    // Children play in step: the same normalised time.
    float len = StateLength(layer, state);
    float norm = len > 0 ? time / len : 0;
    kids[i].clip->Sample(norm * kids[i].clip->length(), child);
    for (const Pose::Entry& e : child.entries()) {
      PoseValue* existing = out.Find(*e.path, e.property);
      if (!existing) {
        PoseValue& v = out.At(*e.path, e.property);
        v.vector = e.value.vector * wi;
        v.rotation = e.value.rotation * wi;
        continue;
      }
      existing->vector += e.value.vector * wi;
      Quaternion q = e.value.rotation;
      if (math::Dot(q, existing->rotation) < 0) q = -q;
      existing->rotation += q * wi;
    }
  }
  for (Pose::Entry& e : out.entries()) e.value.rotation = math::Normalize(e.value.rotation);
}

void Animator::ApplyPose() {
  finalPose_.Clear();
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& layer = ctrl_->layers()[li];
    const LayerRuntime& r = layers_[li];
    if (r.current < 0) continue;
    float weight = li == 0 ? 1.0f : r.weight;
    if (weight <= 0) continue;
    SampleState(layer, r.current, r.time, layerPose_);
    if (r.next >= 0) {
      SampleState(layer, r.next, r.nextTime, scratchB_);
      float f = r.transitionDuration > 0 ? r.transitionElapsed / r.transitionDuration : 1.0f;
      f = math::Clamp01(f);
      // A part posed by only one side blends with its rest placement on the other.
      for (const Pose::Entry& e : scratchB_.entries()) {
        PoseValue* a = layerPose_.Find(*e.path, e.property);
        if (!a) {
          PoseValue restValue;
          for (const Rest& rs : rest_)
            if (rs.property == e.property && *rs.path == *e.path) restValue = rs.value;
          a = &layerPose_.At(*e.path, e.property);
          *a = restValue;
        }
        Blend(*a, e.value, e.property, f);
      }
      for (Pose::Entry& e : layerPose_.entries()) {
        if (scratchB_.Find(*e.path, e.property)) continue;
        for (const Rest& rs : rest_)
          if (rs.property == e.property && *rs.path == *e.path)
            Blend(e.value, rs.value, e.property, f);
      }
    }
    for (const Pose::Entry& e : layerPose_.entries()) {
      if (li > 0 && !layer.Masks(*e.path)) continue;
      PoseValue* below = finalPose_.Find(*e.path, e.property);
      if (!below) {
        PoseValue base;
        bool hasRest = false;
        for (const Rest& rs : rest_)
          if (rs.property == e.property && *rs.path == *e.path) {
            base = rs.value;
            hasRest = true;
          }
        below = &finalPose_.At(*e.path, e.property);
        *below = hasRest ? base : e.value;
      }
      Blend(*below, e.value, e.property, weight);
    }
  }
  // Parts the controller animates but nothing poses now go back to rest.
  Transform& root = transform();
  for (const Rest& rs : rest_) {
    const PoseValue* v = finalPose_.Find(*rs.path, rs.property);
    const PoseValue& value = v ? *v : rs.value;
    Transform* part = FindPart(root, *rs.path);
    if (!part) continue;
    switch (rs.property) {
      case TrackProperty::LocalPosition:
        part->SetLocalPosition(value.vector);
        break;
      case TrackProperty::LocalRotation:
        part->SetLocalRotation(value.rotation);
        break;
      case TrackProperty::LocalScale:
        part->SetLocalScale(value.vector);
        break;
    }
  }
}

}  // namespace engine::anim
