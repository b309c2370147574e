#pragma once
// One playable combat effect, lent out by a CombatVfxPool: its particle systems, trails, an
// optional line (shot traces, cone streaks and the trace shapes) and an optional jet surface.
// The instance decides by itself when it has ended (its particles died, its trace time or its
// presentation ran out, its follow node went away or its owner died) and then hands itself
// back through the release action it was started with, exactly once per Play.
//
// Generation tells successive uses apart: whoever keeps an instance also keeps the Generation
// it saw and stops the instance only while that still matches, so a holder never ends a later
// use of a recycled instance.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace brasswold::characters {
struct UltimateVfxProfile;
}  // namespace brasswold::characters

namespace brasswold::vfx {

class PooledCombatVfx : public engine::core::Component {
 public:
  using ReleaseAction = std::function<void(PooledCombatVfx*)>;
  using Callback = std::function<void()>;

  static constexpr int kShapePoints = 33;
  static constexpr int kGeometryHits = 64;
  static constexpr float kTraceSeconds = 0.085f;
  static constexpr float kConeSeconds = 0.12f;

  PooledCombatVfx() = default;
  PooledCombatVfx(const PooledCombatVfx& other);

  // Authored parts; any may be none. Without an authored root particle system the one on the
  // same object is taken at creation.
  engine::core::Ref<engine::render::ParticleSystem> particles;
  engine::core::Ref<engine::render::LineRenderer> shotTrace;
  engine::core::Ref<engine::render::MeshFilter> jetSurface;

  // Set by the pool that made the instance, to find its way back; opaque to the instance.
  uintptr_t PoolTag = 0;

  bool IsPlaying() const { return playing_; }
  bool IsAttached() const { return attached_; }
  uint32_t Generation() const { return generation_; }

  // Starts the instance: placed and scaled (max(0.01, scale) on every axis), every particle
  // system restarted from empty, every trail cleared and emitting, line and jet hidden.
  void Play(engine::Vector3 position, engine::Quaternion rotation, float scale,
            ReleaseAction onRelease);
  // Gives the started instance a lifetime of max(0.01, seconds), a node to follow (none:
  // stays), whether it belongs to its owner combatant, and a callback for the natural end.
  void Present(float seconds, engine::core::GameObject* target, bool attachedToOwner,
               Callback onNaturalEnd);
  // A plain shot trace for 0.085 s on the line's creation widths and colours.
  void ShowTrace(engine::Vector3 from, engine::Vector3 to);
  // A plain cone streak for 0.12 s.
  void ShowCone(engine::Vector3 from, engine::Vector3 to, float endWidth);
  // Draws the profile's trace shape on the line (and the jet surface for Jet).
  void ShowGeometry(engine::Vector3 from, engine::Vector3 to,
                    const characters::UltimateVfxProfile* profile, float radius, float angle);
  void TintTrails(engine::Vector4 color, float width);
  // Ends the instance without its natural-end callback.
  void Stop();
  // The same, only while the instance is still in the use that generation names.
  void Stop(uint32_t generation);
  // Lets the instance fade over `seconds` (no follow, no owner, no more emission), then
  // releases it without a natural-end callback. Nothing when not playing that generation.
  void DissipateTrail(uint32_t generation, float seconds);
  // The combatant object whose concealment hides the effect (none: never hidden).
  void SetVisibilityOwner(engine::core::GameObject* owner);
  engine::core::GameObject* VisibilityOwner() const { return visibilityOwner_.get(); }
  void Configure(engine::render::ParticleSystem* particleSystem);

  // Where the trace shapes put the line's points (read by tests and the jet surface).
  const std::array<engine::Vector3, kShapePoints>& ShapePoints() const { return points_; }
  const std::shared_ptr<engine::render::Mesh>& JetMesh() const { return jetMesh_; }

  void Awake() override;
  void Update() override;
  void EndOfFrame() override;
  void OnDestroy() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void Release();
  void RefreshVisibility();
  void HideLineAndJet();
  bool ParticlesAlive() const;
  void LayInwardRing(double now);

  std::shared_ptr<engine::render::Mesh> jetMesh_;
  engine::core::Ref<engine::render::Renderer> jetRenderer_;
  std::array<engine::Vector3, kShapePoints> jetVertices_{};
  std::array<engine::Vector4, kShapePoints> jetColors_{};
  double traceUntil_ = 0;
  ReleaseAction releaseAction_;
  bool playing_ = false;
  engine::core::Ref<engine::core::GameObject> visibilityOwner_;
  std::vector<engine::core::Ref<engine::render::Renderer>> effectRenderers_;
  float traceStartWidth_ = 0;
  float traceEndWidth_ = 0;
  engine::Vector4 traceStartColor_{1, 1, 1, 1};
  engine::Vector4 traceEndColor_{1, 1, 1, 1};
  std::vector<engine::core::Ref<engine::render::ParticleSystem>> systems_;
  std::vector<engine::core::Ref<engine::render::TrailRenderer>> trails_;
  engine::core::Ref<engine::core::GameObject> follow_;
  bool following_ = false;
  bool attached_ = false;
  double presentationUntil_ = 0;
  Callback naturalEnd_;
  std::array<engine::Vector3, kShapePoints> points_{};
  std::array<engine::physics::RaycastHit, kGeometryHits> geometryHits_{};
  bool inward_ = false;
  engine::Vector3 geometryCenter_{0, 0, 0};
  float geometryRadius_ = 0;
  double presentationStarted_ = 0;
  uint32_t generation_ = 0;
};

// On the projectile template: starts, hides and clears the projectile's own trail.
class ProjectilePresentation : public engine::core::Component {
 public:
  ProjectilePresentation() = default;
  ProjectilePresentation(const ProjectilePresentation& other) = default;

  engine::core::Ref<engine::render::TrailRenderer> trail;

  // Enables the trail, clears it and starts emitting (at each launch).
  void Begin();
  // Clears the trail; it emits and shows only when the attack's profile supplies no projectile
  // effect of its own.
  void UseProfileTrail(bool supplied);

  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;
};

}  // namespace brasswold::vfx
