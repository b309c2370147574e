#pragma once
// The animator: a state machine per layer driven by parameters, posing the parts of a rig.
//
// A controller (shared asset, built in code) declares parameters (floats, ints, booleans,
// triggers) and layers. Each layer has states (a clip, a 2D blend of clips on two float
// parameters, or nothing but a duration), a default state and transitions: from one state or
// from any state, taken when all their conditions hold and, with an exit time, once the state
// has played that far (normalised time). A trigger stays set until a transition that tests it is
// taken, which consumes it. Transitions cross-fade over their duration (seconds) and are not
// interrupted.
//
// Layers stack: layer 0 poses the rig; every further layer is blended over what lies below by
// its weight, only on the parts in its mask (an empty mask means every part). A state's full
// name is "Layer.State" ("UpperBody.Rest"); queries accept it or the short name.
//
// The animator steps in LateUpdate (before other LateUpdates), on the scaled frame time times
// `speed`, so it sees every parameter set in Update.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::core {
class GameObject;
}

namespace engine::anim {

enum class ParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct Condition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

// What a state plays.
struct Motion {
  std::shared_ptr<AnimationClip> clip;  // a single clip, or
  struct Child {
    Vector2 position{0, 0};
    std::shared_ptr<AnimationClip> clip;
  };
  std::string blendX, blendY;  // a 2D blend of `children` on two float parameters
  std::vector<Child> children;
  bool isBlendTree() const { return !children.empty(); }

  static Motion Clip(std::shared_ptr<AnimationClip> c) {
    Motion m;
    m.clip = std::move(c);
    return m;
  }
  static Motion Blend2D(std::string x, std::string y, std::vector<Child> children) {
    Motion m;
    m.blendX = std::move(x);
    m.blendY = std::move(y);
    m.children = std::move(children);
    return m;
  }
};

struct AnimatorState {
  std::string name;
  Motion motion;
  float length = 1.0f;  // seconds, for a state without a clip
  bool loop = true;     // for a state without a clip
  float speed = 1.0f;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1 = any state
  int to = 0;
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;             // normalised
  float duration = 0.1f;             // seconds
  bool canTransitionToSelf = false;  // any-state transitions only

  AnimatorTransition& When(std::string parameter, ConditionMode mode, float threshold = 0) {
    conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
  }
  AnimatorTransition& ExitTime(float normalized) {
    hasExitTime = true;
    exitTime = normalized;
    return *this;
  }
  AnimatorTransition& Duration(float seconds) {
    duration = seconds;
    return *this;
  }
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.0f;
  std::vector<std::string> mask;  // transform paths this layer may pose; empty = all
  std::vector<AnimatorState> states;
  int defaultState = 0;
  std::vector<AnimatorTransition> transitions;

  // Adds a state; returns its index.
  int AddState(std::string name, Motion motion = {}, float length = 1.0f, bool loop = true);
  int FindState(std::string_view name) const;  // -1 when missing
  // Adds a transition between named states ("" or "Any" for any state); an unknown name logs
  // an error and the transition is dropped (the returned one is a scratch copy).
  AnimatorTransition& AddTransition(std::string_view from, std::string_view to);
  bool Masks(const std::string& path) const;

 private:
  AnimatorTransition scratch_;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void AddParameter(std::string name, ParameterType type, float defaultValue = 0);
  struct Parameter {
    std::string name;
    ParameterType type;
    float defaultValue;
  };
  const std::vector<Parameter>& parameters() const { return parameters_; }
  int FindParameter(std::string_view name) const;

  // The returned layer stays valid while the controller lives (adding layers moves none).
  AnimatorLayer& AddLayer(std::string name, float defaultWeight = 1.0f,
                          std::vector<std::string> mask = {});
  std::deque<AnimatorLayer>& layers() { return layers_; }
  const std::deque<AnimatorLayer>& layers() const { return layers_; }

 private:
  std::string name_;
  std::vector<Parameter> parameters_;
  std::deque<AnimatorLayer> layers_;
};

// Names are views into the controller, valid while it lives and its layers stay as they are:
// asking every frame builds nothing.
struct AnimatorStateInfo {
  std::string_view name;   // "Rest"
  std::string_view layer;  // "UpperBody"
  float normalizedTime = 0;
  float length = 0;
  bool loop = true;
  bool valid = false;
  // True for the short name or the full "Layer.State" path.
  bool IsName(std::string_view n) const {
    if (!valid) return false;
    if (n == name) return true;
    return n.size() == layer.size() + 1 + name.size() && n.starts_with(layer) &&
           n[layer.size()] == '.' && n.ends_with(name);
  }
  std::string fullPath() const;  // "UpperBody.Rest"
};

class Animator : public engine::core::Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<AnimatorController> controller);
  Animator(const Animator& other);

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return ctrl_; }
  // Binds a controller: parameters take their defaults, layers start in their default states,
  // the rig's rest placement is recorded.
  void SetController(std::shared_ptr<AnimatorController> controller);
  bool hasController() const { return ctrl_ != nullptr; }

  bool applyRootMotion() const { return rootMotion_; }
  void SetApplyRootMotion(bool on) { rootMotion_ = on; }
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  // Unknown parameter names (or the wrong kind) are ignored with one warning per name.
  void SetFloat(std::string_view name, float value);
  // Eases toward value: a critically damped step of dampTime seconds over deltaTime.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Whether the trigger is set and not yet consumed.
  bool GetTrigger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  int layerCount() const;
  float GetLayerWeight(int layer) const;
  // The base layer's weight is always 1.
  void SetLayerWeight(int layer, float weight);
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view name) const;

  bool IsInTransition(int layer) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  // Jumps to a state now (no transition).
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);

  // Steps the state machines and poses the rig (LateUpdate does it with the frame time).
  void Step(float deltaTime);

  // Whether animators pose their rigs (on by default). A run where nothing is drawn and nothing
  // reads the parts turns it off: the frame no longer steps the state machines (their only
  // reader is the pose), and an explicit Step moves states, parameters and layer weights as
  // ever but samples and writes no pose.
  static bool posing() { return posing_; }
  static void SetPosing(bool on) { posing_ = on; }

  int executionOrder() const override { return -1000; }
  void LateUpdate() override;

 private:
  struct LayerRuntime {
    int current = 0;
    float time = 0;  // seconds into the current state
    int next = -1;
    float nextTime = 0;
    float transitionElapsed = 0;
    float transitionDuration = 0;
    float weight = 1;
  };
  struct ParamValue {
    float value = 0;
    float velocity = 0;  // damping state
  };
  // A value per channel, and whether the pose sets it.
  struct Pose {
    std::vector<PoseValue> values;
    std::vector<uint8_t> set;
    void Clear(size_t channels) {
      values.resize(channels);
      set.assign(channels, 0);
    }
  };
  int Param(std::string_view name, ParameterType type) const;
  bool ConditionsHold(size_t layer, size_t transition) const;
  void ConsumeTriggers(size_t layer, size_t transition);
  float StateLength(const AnimatorLayer& layer, int state) const;
  void SampleState(size_t layer, int state, float time, Pose& out);
  void ApplyPose();
  void Warn(std::string_view name) const;
  AnimatorStateInfo Info(int layer, int state, float time) const;

  static inline bool posing_ = true;
  std::shared_ptr<AnimatorController> ctrl_;
  std::vector<ParamValue> params_;
  std::vector<LayerRuntime> layers_;
  bool rootMotion_ = false;
  float speed_ = 1.0f;

  // The rig as the controller sees it, resolved by name once, at the first step: every part
  // and property its clips animate (a channel) with the rest placement it had then, which
  // layers may pose it, the channel each clip track feeds and the parameter each condition and
  // blend tree reads. Tracks naming a part the rig lacks feed nothing.
  struct Channel {
    engine::core::Ref<engine::core::GameObject> part;
    TrackProperty property;
    PoseValue rest;
  };
  struct ClipBinding {
    const AnimationClip* clip = nullptr;
    std::vector<int> channels;  // per track; -1 for a part the rig lacks
  };
  struct StateBinding {
    size_t firstClip = 0;  // into clips_: the state's clip, or its blend children in order
    int blendX = -1;       // parameters of a blend tree
    int blendY = -1;
  };
  struct TransitionBinding {
    size_t firstCondition = 0;  // into conditionParams_, one per condition
  };
  void Bind();
  int ChannelOf(const std::string& path, TrackProperty property);
  bool LayerPoses(size_t layer, size_t channel) const {
    return layer == 0 || layerMasks_[channel * layers_.size() + layer] != 0;
  }
  bool bound_ = false;
  std::vector<Channel> channels_;
  std::vector<const std::string*> channelPaths_;  // into the controller's tracks, while binding
  std::vector<uint8_t> layerMasks_;               // [channel * layers + layer]
  std::vector<ClipBinding> clips_;
  std::vector<std::vector<StateBinding>> states_;            // per layer, per state
  std::vector<std::vector<TransitionBinding>> transitions_;  // per layer, per transition
  std::vector<int> conditionParams_;

  Pose layerPose_, nextPose_, finalPose_;
  std::vector<Pose> blendScratch_;
  std::vector<float> blendWeights_;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine::anim
