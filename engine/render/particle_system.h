#pragma once
// A CPU particle system and the renderer that draws its particles as camera-facing billboards.
//
// Life cycle: Play starts a stopped system (time 0, emission from scratch; a playing system is
// left alone); while emitting it emits rateOverTime per second and its bursts; a non-looping
// system stops emitting after `duration`. Stop(StopEmitting) lets the particles live out their
// lifetime; Stop(StopEmittingAndClear) removes them at once. A system is alive while it emits
// or holds particles; once it stops emitting and its last particle dies it is stopped.
// Simulation runs in Update on the scaled frame time times simulationSpeed (a pause freezes it).
// The system's object carries a ParticleSystemRenderer (added with the system). Hiding the
// renderer (forceRenderingOff) does not stop the simulation.
//
// Scaling: in Hierarchy scaling mode (the default) the object's world scale scales the emitter
// shape, the particles' positions (local simulation) and their sizes, so an effect scaled as a
// whole looks the same, only bigger.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/renderer.h"

namespace engine::render {

// A value that is either a constant or drawn uniformly between two constants.
struct MinMax {
  float min = 0;
  float max = 0;
  constexpr MinMax() = default;
  constexpr MinMax(float v) : min(v), max(v) {}
  constexpr MinMax(float a, float b) : min(a), max(b) {}
};

enum class SimulationSpace { Local, World };
enum class ScalingMode { Hierarchy, Local };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };
enum class EmitterShape { Sphere, Hemisphere, Cone, Box, Circle, Point };

struct Particle {
  Vector3 position{0, 0, 0};  // in the simulation space
  Vector3 velocity{0, 0, 0};
  float startLifetime = 1;
  float remainingLifetime = 1;
  float startSize = 1;
  Vector4 startColor{1, 1, 1, 1};
  float rotation = 0;  // degrees
  float angularVelocity = 0;
};

struct Burst {
  float time = 0;  // seconds into each cycle
  int count = 1;
};

class ParticleSystem : public engine::core::Component {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    float startDelay = 0;
    MinMax startLifetime{5.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{1.0f};
    MinMax startRotation{0.0f};
    MinMax angularVelocity{0.0f};
    Vector4 startColor{1, 1, 1, 1};
    // When set (alpha > 0 or any channel differs), start colours are drawn between the two.
    Vector4 startColor2{-1, -1, -1, -1};
    float gravityModifier = 0;
    float drag = 0;  // fraction of speed lost per second
    SimulationSpace simulationSpace = SimulationSpace::Local;
    ScalingMode scalingMode = ScalingMode::Hierarchy;
    float simulationSpeed = 1.0f;
    bool playOnAwake = true;
    int maxParticles = 1000;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;
    std::vector<Burst> bursts;
  };
  struct ShapeModule {
    bool enabled = true;
    EmitterShape shape = EmitterShape::Cone;
    float angle = 25.0f;  // cone half-angle, degrees
    float radius = 1.0f;
    Vector3 boxSize{1, 1, 1};
  };
  struct ColorOverLifetime {
    bool enabled = false;
    Vector4 start{1, 1, 1, 1};
    Vector4 end{1, 1, 1, 0};
  };
  struct SizeOverLifetime {
    bool enabled = false;
    float start = 1.0f;
    float end = 0.0f;
  };

  static void AddRequired(engine::core::GameObject& g);
  ParticleSystem();

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetime colorOverLifetime;
  SizeOverLifetime sizeOverLifetime;

  // withChildren: also every particle system on the objects below (inactive ones excluded).
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  bool IsAlive(bool withChildren = true) const;
  // Emits `count` particles now (whether or not the system plays).
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isStopped() const { return !playing_; }
  int particleCount() const { return int(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // Replaces the particles (positions in the simulation space); at most maxParticles are kept.
  void SetParticles(std::span<const Particle> particles);
  const std::vector<Particle>& particles() const { return particles_; }
  // World-space position of a particle.
  Vector3 WorldPosition(const Particle& p) const;
  // The size and colour a particle shows now (lifetime modules and scaling applied).
  float CurrentSize(const Particle& p) const { return CurrentSize(p, ScaleFactor()); }
  Vector4 CurrentColor(const Particle& p) const;
  // The same size with the system's scaling worked out once for all its particles.
  float CurrentSize(const Particle& p, float scaleFactor) const;
  float ScaleFactor() const;

  // Advances the simulation by dt seconds (Update calls it with the frame time).
  void Simulate(float dt);
  void SetRandomSeed(uint32_t seed) { rng_ = seed ? seed : 1; }

  void OnEnable() override;
  void Update() override;

 private:
  void EmitOne();
  float Random01();
  float Draw(const MinMax& v) { return v.min + (v.max - v.min) * Random01(); }
  template <class F>
  void ForEach(bool withChildren, F&& f);
  template <class F>
  bool AnyOf(bool withChildren, F&& f) const;

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float delayLeft_ = 0;
  float emitAccumulator_ = 0;
  uint32_t rng_;
};

class ParticleSystemRenderer : public Renderer {
 public:
  ParticleSystemRenderer();

  // Largest particle size as a fraction of the view's height (0.5 by default; 0 = no cap).
  float maxParticleSize() const { return maxParticleSize_; }
  void SetMaxParticleSize(float f) { maxParticleSize_ = f; }
  // Sorted back to front (by distance to the camera) when true (the default).
  bool sortByDistance() const { return sort_; }
  void SetSortByDistance(bool s) { sort_ = s; }

  Bounds bounds() const override;
  bool PrepareGeometry(const Camera& camera, RenderGeometry& out) override;

 private:
  float maxParticleSize_ = 0.5f;
  bool sort_ = true;
  std::vector<BillboardInstance> unsorted_;
  std::vector<BillboardInstance> instances_;
  std::vector<std::pair<float, uint32_t>> order_;
};

// Camera-facing quads handed in directly (no simulation): a field of clouds, markers. Drawn
// instanced, sorted back to front when asked.
class BillboardBatch : public Renderer {
 public:
  BillboardBatch();

  void SetInstances(std::span<const BillboardInstance> instances);
  const std::vector<BillboardInstance>& instances() const { return instances_; }
  void ClearInstances() { instances_.clear(); }

  float maxScreenSize() const { return maxScreenSize_; }
  void SetMaxScreenSize(float f) { maxScreenSize_ = f; }
  bool sortByDistance() const { return sort_; }
  void SetSortByDistance(bool s) { sort_ = s; }

  Bounds bounds() const override;
  bool PrepareGeometry(const Camera& camera, RenderGeometry& out) override;

 private:
  std::vector<BillboardInstance> instances_;
  Bounds instanceBounds_;  // of instances_ when it holds any
  std::vector<BillboardInstance> sorted_;
  std::vector<std::pair<float, uint32_t>> order_;
  float maxScreenSize_ = 0.4f;
  bool sort_ = true;
};

// Sorts billboard instances back to front as seen from `eye` along `forward` into `out`
// (equal distances in the order handed in; a NaN distance counts as the farthest). `scratch`
// carries the order from one call to the next: pass the same list each time for the same
// instances, and a list that moved little is sorted again in about one pass.
void SortBackToFront(std::span<const BillboardInstance> in, Vector3 eye, Vector3 forward,
                     std::vector<std::pair<float, uint32_t>>& scratch,
                     std::vector<BillboardInstance>& out);

}  // namespace engine::render
