/*
 * Runs layered state machines and turns their states into local placements written to a rig's
 * transforms. The controller holds the shared definition, while each animator keeps its own
 * parameter values and layer clocks in arrays parallel to the controller's, filled by
 * SetController. The first Step calls Bind, which resolves paths and parameter names to indices so
 * that later steps look nothing up by name. Step then advances the layers, each taking at most one
 * transition, and with posing on ends in ApplyPose, which samples, cross-fades and stacks them
 * before touching a transform.
 */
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
  // A state without a clip is timed by this length, so it is kept above zero for the divisions
  // that normalise time: 0 or -2 both become 0.001 seconds.
  s.length = stateLength > 0 ? stateLength : 1e-3f;
  s.loop = loop;
  states.push_back(std::move(s));
  return int(states.size()) - 1;
}

// Scans in the order states were added, so of two states sharing a name only the first can be
// found.
int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return int(i);
  return -1;
}

// Names become indices here, so both states must already be in the layer. The returned reference
// points into the transitions vector: chain the settings onto it at once, because the next
// AddTransition may move the elements.
AnimatorTransition& AnimatorLayer::AddTransition(std::string_view from, std::string_view to) {
  int f = (from.empty() || from == "Any") ? -1 : FindState(from);
  int t = FindState(to);
  // An f of -1 stands both for any state and for a failed lookup, so the name is tested again to
  // tell them apart.
  if ((f < 0 && !(from.empty() || from == "Any")) || t < 0) {
    engine::core::Log::Error("Anim", "layer \"" + name + "\": transition " + std::string(from) +
                                         " -> " + std::string(to) + " names an unknown state");
    // Reset on each failure, so settings chained onto an earlier dropped transition do not linger
    // in the one handed out now.
    scratch_ = AnimatorTransition{};
    return scratch_;
  }
  AnimatorTransition tr;
  tr.from = f;
  tr.to = t;
  transitions.push_back(tr);
  return transitions.back();
}

// Paths must match exactly: a mask holding "Torso" does not cover "Torso/ArmL", so children have
// to be listed themselves.
bool AnimatorLayer::Masks(const std::string& path) const {
  if (mask.empty()) return true;
  for (const std::string& m : mask)
    if (m == path) return true;
  return false;
}

void AnimatorController::AddParameter(std::string paramName, ParameterType type,
                                      float defaultValue) {
  // The first declaration wins; a repeated name keeps its original type and default.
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

// The binding is left out on purpose of the initialiser list: bound_ starts false, so the copy's
// first Step resolves channels against its own rig instead of the source's parts. Parameter
// values, layer clocks and running cross-fades do carry over.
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
  // The channel, clip and condition indices belong to the previous controller; clearing the flag
  // makes the next Step rebuild them. With a null controller the layer list stays empty, and the
  // layer range checks then turn queries away.
  bound_ = false;
  if (!ctrl_) return;
  for (const auto& p : ctrl_->parameters()) params_.push_back({p.defaultValue, 0});
  for (size_t i = 0; i < ctrl_->layers().size(); ++i) {
    const AnimatorLayer& l = ctrl_->layers()[i];
    LayerRuntime r;
    // A layer without states gets -1, which Step and ApplyPose skip. Otherwise the default is
    // forced into range: with 3 states, a default of 7 starts in state 2.
    r.current = l.states.empty() ? -1 : std::clamp(l.defaultState, 0, int(l.states.size()) - 1);
    r.weight = i == 0 ? 1.0f : l.defaultWeight;
    layers_.push_back(r);
  }
}

// Remembers each name it has reported, so a call repeated every frame logs once. The list is
// mutable because the const getters also end up here.
void Animator::Warn(std::string_view name) const {
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  engine::core::Log::Warning("Anim", "animator on \"" +
                                         (gameObject() ? gameObject()->name() : std::string("?")) +
                                         "\": no parameter \"" + std::string(name) + "\"");
}

// The index serves both the controller's parameters and params_, which share one order. A
// parameter of another type counts as missing, so reading an Int through GetFloat warns and yields
// 0.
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
  // Drops the speed left by damped calls, so a later damped call starts easing from a standstill.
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
  // SmoothDamp updates the velocity in place, and it is kept with the parameter because the next
  // call needs it to continue the same curve. The infinite limit leaves the speed uncapped.
  p.value = math::SmoothDamp(p.value, value, p.velocity, dampTime, math::kInfinity, deltaTime);
}

float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, ParameterType::Float);
  return i < 0 ? 0.0f : params_[size_t(i)].value;
}

void Animator::SetInteger(std::string_view name, int value) {
  int i = Param(name, ParameterType::Int);
  // Every parameter type is stored as a float, so conditions can compare them alike; whole numbers
  // are exact up to 16777216.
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
  // Layer 0 is refused along with bad indices, since it is the base the others blend over.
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

// The length that normalised time refers to. A blend tree uses the plain average of its children,
// whatever their current weights: clips of 0.8 and 1.2 seconds give 1.0. A child without a clip
// counts with the state's own length.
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

std::string AnimatorStateInfo::fullPath() const {
  if (!valid) return {};
  return std::string(layer) + "." + std::string(name);
}

AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= layerCount() || state < 0) return info;
  const AnimatorLayer& l = ctrl_->layers()[size_t(layer)];
  const AnimatorState& s = l.states[size_t(state)];
  info.valid = true;
  info.name = s.name;
  info.layer = l.name;
  info.length = StateLength(l, state);
  info.loop = s.motion.clip ? s.motion.clip->loop() : s.loop;
  // State time is not wrapped, so this keeps counting through loops: 2.5 seconds into a 1 second
  // state reads 2.5.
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
  // Strips a leading "Layer." only when it names this very layer and something follows the dot;
  // any other text is looked up whole, and an unknown state leaves the layer untouched.
  if (state.size() > l.name.size() + 1 && state.substr(0, l.name.size()) == l.name &&
      state[l.name.size()] == '.')
    shortName = state.substr(l.name.size() + 1);
  int s = l.FindState(shortName);
  if (s < 0) return;
  LayerRuntime& r = layers_[size_t(layer)];
  r.current = s;
  // Stored in seconds: 0.5 in a 2 second state starts at 1.0. Clearing next below also drops a
  // cross-fade in progress.
  r.time = normalizedTime * StateLength(l, s);
  r.next = -1;
}

bool Animator::ConditionsHold(size_t layer, size_t transition) const {
  const AnimatorTransition& t = ctrl_->layers()[layer].transitions[transition];
  // The bound parameter indices of a transition lie in a row, in the order of its conditions, so
  // this pointer advances in step with the loop.
  const int* param = &conditionParams_[transitions_[layer][transition].firstCondition];
  for (const Condition& c : t.conditions) {
    int i = *param++;
    // A condition on an undeclared parameter can't hold, which keeps the whole transition from
    // being taken.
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
        // Strict comparison: a value equal to the threshold satisfies neither Greater nor Less.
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

// Called only for the transition actually taken. Layers step in order, so a trigger consumed by
// layer 0 already reads as unset when layer 1 checks its conditions in the same Step.
void Animator::ConsumeTriggers(size_t layer, size_t transition) {
  const AnimatorTransition& t = ctrl_->layers()[layer].transitions[transition];
  const int* param = &conditionParams_[transitions_[layer][transition].firstCondition];
  for (size_t c = 0; c < t.conditions.size(); ++c) {
    int i = *param++;
    if (i >= 0 && ctrl_->parameters()[size_t(i)].type == ParameterType::Trigger)
      params_[size_t(i)].value = 0;
  }
}

void Animator::Step(float dt) {
  if (!ctrl_) return;
  if (!bound_) Bind();
  dt *= speed_;
  // A negative animator speed freezes the state machines instead of running them backwards.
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
      // The incoming state has been running since the fade began, so its clock carries over: after
      // a 0.1 second fade at speed 1 it goes on from about 0.1, not from 0.
      if (r.transitionElapsed >= r.transitionDuration) {
        r.current = r.next;
        r.time = r.nextTime;
        r.next = -1;
      }
      // Triggers set during a fade stay set and are first tested on the step after it ends.
      continue;  // transitions are not interrupted
    }
    float length = StateLength(layer, r.current);
    float normalized = length > 0 ? r.time / length : 0;
    // Any-state transitions first, then the current state's, in the order they were added.
    const AnimatorTransition* taken = nullptr;
    for (int pass = 0; pass < 2 && !taken; ++pass) {
      for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
        const AnimatorTransition& t = layer.transitions[ti];
        bool fromAny = t.from < 0;
        // Pass 0 looks only at any-state transitions and pass 1 only at those leaving the current
        // state.
        if (pass == 0 ? !fromAny : (fromAny || t.from != r.current)) continue;
        // Without this, a condition that stays true, such as a held bool, would keep restarting
        // the state it leads to.
        if (fromAny && t.to == r.current && !t.canTransitionToSelf) continue;
        // Time is unwrapped, so once past the exit time a looping state stays eligible: with
        // length 0.5 and exit time 1, every step from 0.5 seconds on may leave.
        if (t.hasExitTime && normalized < t.exitTime) continue;
        if (!t.hasExitTime && t.conditions.empty()) continue;  // would fire every frame
        if (!ConditionsHold(li, ti)) continue;
        taken = &t;
        ConsumeTriggers(li, ti);
        break;
      }
    }
    if (!taken) continue;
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
  // Runs after all layers have advanced, so the pose mixes states from the same moment.
  if (posing_) ApplyPose();
}

void Animator::LateUpdate() {
  if (posing_) Step(engine::core::Time::deltaTime());
}

// ---------------------------------------------------------------- posing

namespace {

void Blend(PoseValue& into, const PoseValue& to, TrackProperty p, float f) {
  if (p == TrackProperty::LocalRotation) {
    into.rotation = math::Slerp(into.rotation, to.rotation, f);
  } else {
    into.vector = glm::mix(into.vector, to.vector, f);
  }
}

}  // namespace

// Clips that animate the same property of the same part share one channel, which is what lets them
// blend. A new channel records the part's placement at this moment as its rest, so binding must
// come before the first pose is written.
int Animator::ChannelOf(const std::string& path, TrackProperty property) {
  for (size_t c = 0; c < channels_.size(); ++c) {
    if (channels_[c].property == property && *channelPaths_[c] == path) return int(c);
  }
  Transform& root = transform();
  Transform* part = path.empty() ? &root : root.Find(path);
  if (!part) return -1;
  Channel channel{engine::core::Ref<engine::core::GameObject>(part->gameObject()), property, {}};
  if (property == TrackProperty::LocalPosition) channel.rest.vector = part->localPosition();
  if (property == TrackProperty::LocalScale) channel.rest.vector = part->localScale();
  if (property == TrackProperty::LocalRotation) channel.rest.rotation = part->localRotation();
  channels_.push_back(channel);
  // Keeps the address of the track's own string; it is needed only until Bind has worked out the
  // masks, then dropped.
  channelPaths_.push_back(&path);
  return int(channels_.size()) - 1;
}

void Animator::Bind() {
  bound_ = true;
  channels_.clear();
  channelPaths_.clear();
  clips_.clear();
  states_.clear();
  transitions_.clear();
  conditionParams_.clear();
  const auto& layers = ctrl_->layers();
  auto bindClip = [&](const AnimationClip* clip) {
    ClipBinding binding;
    binding.clip = clip;
    if (clip) {
      for (const Track& t : clip->tracks())
        binding.channels.push_back(ChannelOf(t.path, t.property));
    }
    // A child without a clip still gets an empty entry, so child i of a blend tree stays at
    // firstClip + i.
    clips_.push_back(std::move(binding));
  };
  for (const AnimatorLayer& l : layers) {
    auto& states = states_.emplace_back();
    for (const AnimatorState& s : l.states) {
      StateBinding binding;
      binding.firstClip = clips_.size();
      if (s.motion.clip) bindClip(s.motion.clip.get());
      for (const auto& child : s.motion.children) bindClip(child.clip.get());
      if (s.motion.isBlendTree()) {
        binding.blendX = ctrl_->FindParameter(s.motion.blendX);
        binding.blendY = ctrl_->FindParameter(s.motion.blendY);
      }
      states.push_back(binding);
    }
    auto& transitions = transitions_.emplace_back();
    for (const AnimatorTransition& t : l.transitions) {
      transitions.push_back({conditionParams_.size()});
      for (const Condition& c : t.conditions) {
        // An unknown name is stored as -1 rather than skipped, which keeps the indices aligned
        // with the conditions.
        conditionParams_.push_back(ctrl_->FindParameter(c.parameter));
      }
    }
  }
  // Done last, because the table's size depends on the final number of channels.
  layerMasks_.assign(channels_.size() * layers.size(), 0);
  for (size_t c = 0; c < channels_.size(); ++c) {
    for (size_t li = 0; li < layers.size(); ++li) {
      layerMasks_[c * layers.size() + li] = layers[li].Masks(*channelPaths_[c]) ? 1 : 0;
    }
  }
  channelPaths_.clear();
}

// Fills out with one state's pose. Clear resets the set flags but leaves old values in place, so a
// value may be read only where its flag is set. A state with neither clip nor children sets
// nothing.
void Animator::SampleState(size_t li, int state, float time, Pose& out) {
  out.Clear(channels_.size());
  const AnimatorLayer& layer = ctrl_->layers()[li];
  const AnimatorState& s = layer.states[size_t(state)];
  const StateBinding& binding = states_[li][size_t(state)];
  if (s.motion.clip) {
    const ClipBinding& clip = clips_[binding.firstClip];
    clip.clip->Sample(time, clip.channels, out.values, out.set);
    return;
  }
  if (!s.motion.isBlendTree()) return;
  // Inverse-distance weights of the children around the point (x, y); a child exactly at the
  // point takes it all.
  Vector2 p(0);
  // An axis whose parameter is unknown stays at 0.
  if (binding.blendX >= 0) p.x = params_[size_t(binding.blendX)].value;
  if (binding.blendY >= 0) p.y = params_[size_t(binding.blendY)].value;
  const auto& kids = s.motion.children;
  std::vector<float>& w = blendWeights_;
  w.assign(kids.size(), 0.0f);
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
    // Weights fall with the squared distance. For children at x = 0 and x = 1 and a point at 0.25,
    // 1/0.0625 = 16 and 1/0.5625 = 1.78, which normalise to 0.9 and 0.1.
    w[i] = 1.0f / d2;
    total += w[i];
  }
  if (blendScratch_.size() < kids.size()) blendScratch_.resize(kids.size());
  for (size_t i = 0; i < kids.size(); ++i) {
    float wi = total > 0 ? w[i] / total : 0;
    if (wi <= 1e-5f || !kids[i].clip) continue;
    Pose& child = blendScratch_[i];
    child.Clear(channels_.size());
    // Children play in step: the same normalised time.
    float len = StateLength(layer, state);
    float norm = len > 0 ? time / len : 0;
    const ClipBinding& clip = clips_[binding.firstClip + i];
    // Clips of different length keep their phase: at 0.25 seconds, with children of 0.8 and 1.2
    // seconds and so a state length of 1.0, they are sampled at 0.2 and 0.3.
    clip.clip->Sample(norm * kids[i].clip->length(), clip.channels, child.values, child.set);
    for (size_t c = 0; c < channels_.size(); ++c) {
      if (!child.set[c]) continue;
      const PoseValue& e = child.values[c];
      PoseValue& v = out.values[c];
      // The first contributor assigns rather than adds, because the slot may still hold a value
      // from an earlier frame.
      if (!out.set[c]) {
        out.set[c] = 1;
        v.vector = e.vector * wi;
        v.rotation = e.rotation * wi;
        continue;
      }
      v.vector += e.vector * wi;
      Quaternion q = e.rotation;
      // q and -q are the same rotation, but summing them would cancel out; flipping to the side of
      // the running sum prevents that.
      if (math::Dot(q, v.rotation) < 0) q = -q;
      v.rotation += q * wi;
    }
  }
  for (size_t c = 0; c < channels_.size(); ++c) {
    // A weighted sum of unit quaternions is shorter than unit length, so it is scaled back to a
    // valid rotation.
    if (out.set[c]) out.values[c].rotation = math::Normalize(out.values[c].rotation);
  }
}

// Builds the pose from the bottom layer up in finalPose_ and writes to the transforms only at the
// end. layerPose_ and nextPose_ are scratch, refilled for each layer.
void Animator::ApplyPose() {
  const size_t channels = channels_.size();
  finalPose_.Clear(channels);
  for (size_t li = 0; li < layers_.size(); ++li) {
    const LayerRuntime& r = layers_[li];
    if (r.current < 0) continue;
    float weight = li == 0 ? 1.0f : r.weight;
    if (weight <= 0) continue;
    SampleState(li, r.current, r.time, layerPose_);
    if (r.next >= 0) {
      SampleState(li, r.next, r.nextTime, nextPose_);
      // Progress of the fade from 0 to 1: 0.05 seconds into a 0.1 second transition mixes the two
      // states half and half.
      float f = r.transitionDuration > 0 ? r.transitionElapsed / r.transitionDuration : 1.0f;
      f = math::Clamp01(f);
      // A part posed by only one side blends with its rest placement on the other.
      for (size_t c = 0; c < channels; ++c) {
        const Channel& channel = channels_[c];
        PoseValue& a = layerPose_.values[c];
        if (nextPose_.set[c]) {
          if (!layerPose_.set[c]) {
            layerPose_.set[c] = 1;
            a = channel.rest;
          }
          Blend(a, nextPose_.values[c], channel.property, f);
        } else if (layerPose_.set[c]) {
          Blend(a, channel.rest, channel.property, f);
        }
      }
    }
    for (size_t c = 0; c < channels; ++c) {
      if (!layerPose_.set[c] || !LayerPoses(li, c)) continue;
      PoseValue& below = finalPose_.values[c];
      if (!finalPose_.set[c]) {
        finalPose_.set[c] = 1;
        // Where no lower layer has posed the channel, the blend starts from rest, so a layer at
        // weight 0.25 moves the part a quarter of the way from rest to its own pose.
        below = channels_[c].rest;
      }
      Blend(below, layerPose_.values[c], channels_[c].property, weight);
    }
  }
  // Parts the controller animates but nothing poses now go back to rest.
  for (size_t c = 0; c < channels; ++c) {
    const Channel& channel = channels_[c];
    engine::core::GameObject* part = channel.part.get();
    // The part's reference may have become null since binding; its channel is then left out.
    if (!part) continue;
    const PoseValue& value = finalPose_.set[c] ? finalPose_.values[c] : channel.rest;
    Transform& t = part->transform();
    switch (channel.property) {
      case TrackProperty::LocalPosition:
        t.SetLocalPosition(value.vector);
        break;
      case TrackProperty::LocalRotation:
        t.SetLocalRotation(value.rotation);
        break;
      case TrackProperty::LocalScale:
        t.SetLocalScale(value.vector);
        break;
    }
  }
}

}  // namespace engine::anim
