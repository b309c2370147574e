#pragma once
// Renderers: components that draw something. Every renderer has
//   enabled()              the component switch (Component::SetEnabled)
//   forceRenderingOff()    a separate draw-suppression switch: concealment and effects hide a
//                          renderer without touching `enabled`, which gameplay code owns; the
//                          component keeps running (trails keep recording, particles simulate)
//   bounds()               its world-space box
//   shadow flags           shadowCastingMode / receiveShadows (recorded; there are no shadow
//                          maps, so they change nothing on screen)
//   sharedMaterials        shared, compared by identity; material() makes an instance copy
//   a property block       per-renderer overrides
// A renderer draws when its object is active in the hierarchy, it is enabled, not forced off,
// has a material, its layer is in the camera's culling mask and its bounds meet the camera's
// view.

#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::render {

class Camera;
class Renderer;

// What culling reads of one enabled renderer, kept in one contiguous list in registration
// order: a frame's culling pass then reads the list, one line of each renderer's object and
// only the renderers that survive, instead of every renderer, its object, filter and mesh.
struct CullRecord {
  Renderer* renderer = nullptr;  // nullptr: left the list (dropped at the next refresh)
  const engine::core::GameObject* object = nullptr;
  Bounds bounds;  // world space
  uint32_t layerBit = 0;
  // Mesh renderers: the bounds hold until the transform's own change stamp or the mesh's
  // bounds move, or the renderer says otherwise; other renderers change their bounds as they
  // simulate, and are measured again every frame.
  bool cached = false;
  bool stale = true;
  uint64_t placed = 0;     // the object's placedVersion() when the mesh was looked up
  uint64_t placement = 0;  // the transform's ownChangeStamp() when the bounds were measured
  std::shared_ptr<const Mesh> mesh;  // held, so the version check never reads a freed mesh
  uint64_t meshBounds = 0;
  // A mesh renderer under a CullGroup: its box is measured only when a camera's view meets
  // the group's box, so between those times `bounds` may be out of date.
  uint32_t group = 0;       // the group's slot + 1 (0: none)
  uint64_t groupEpoch = 0;  // the group's build this record joined; any other build: none
};

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// One camera-facing quad of a billboard batch or a particle system.
struct BillboardInstance {
  Vector3 position{0, 0, 0};  // world space
  float size = 1.0f;          // world units (width = height)
  glm::u8vec4 color{255, 255, 255, 255};
  float rotation = 0;  // degrees about the view axis
};

// What a renderer hands the render system for one camera: a mesh and its model matrix, or
// billboard instances.
struct RenderGeometry {
  const Mesh* mesh = nullptr;
  Matrix4x4 model{1.0f};
  const std::vector<BillboardInstance>* billboards = nullptr;  // instead of a mesh
  float maxScreenSize = 0;  // billboards: largest size as a fraction of the view's height (0: any)
};

// A mesh a component builds for itself (lines, trails): a copied component gets its own.
class ScratchMesh {
 public:
  ScratchMesh() = default;
  ScratchMesh(const ScratchMesh&) {}
  ScratchMesh& operator=(const ScratchMesh&) { return *this; }
  Mesh& get() {
    if (!mesh_) {
      mesh_ = Mesh::Create("Scratch");
      mesh_->MarkDynamic();
    }
    return *mesh_;
  }

 private:
  std::shared_ptr<Mesh> mesh_;
};

class Renderer : public engine::core::Component {
 public:
  Renderer();
  Renderer(const Renderer& other);
  ~Renderer() override;

  bool forceRenderingOff() const { return forceRenderingOff_; }
  void SetForceRenderingOff(bool off) { forceRenderingOff_ = off; }

  ShadowCastingMode shadowCastingMode() const { return shadowCasting_; }
  void SetShadowCastingMode(ShadowCastingMode m) { shadowCasting_ = m; }
  bool receiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool v) { receiveShadows_ = v; }

  // The first shared material (nullptr when none).
  const std::shared_ptr<Material>& sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // This renderer's own copy of its first material, made (and put in place of the shared one) on
  // first call; later calls return the same copy until the shared material is set again.
  std::shared_ptr<Material> material();
  std::vector<std::shared_ptr<Material>> materials();

  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }

  // World-space box of what the renderer draws.
  virtual Bounds bounds() const = 0;
  // Local-space box (mesh renderers: the mesh's bounds).
  virtual Bounds localBounds() const { return Bounds(); }

  // Drawn now, before the camera's culling mask and view: active, enabled, not forced off and
  // with a material.
  bool isVisibleCandidate() const;

  // For the render system: the geometry to draw for this camera this frame. False when there is
  // nothing to draw. Dynamic renderers (lines, trails, particles) build camera-facing meshes
  // here.
  virtual bool PrepareGeometry(const Camera& camera, RenderGeometry& out) = 0;

  // Every enabled renderer of the loaded scenes, in registration order, with its layer brought
  // up to date and the world bounds of every renderer outside a CullGroup, and of every group,
  // measured (for the render system, once a frame before Cull).
  static const std::vector<CullRecord>& CullList();
  // Appends the cull-list indices of the renderers on `mask` whose box meets the view, in list
  // order; the renderers of a group whose box meets it are measured on the way.
  static void Cull(const Frustum& frustum, uint32_t mask, std::vector<size_t>& inView);
  // The cached bounds must be measured again (its mesh filter changed).
  void MarkBoundsStale();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  std::vector<std::shared_ptr<Material>> materials_;

 private:
  bool forceRenderingOff_ = false;
  ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
  bool receiveShadows_ = true;
  bool ownsFirstMaterial_ = false;
  MaterialPropertyBlock block_;
  friend struct CullAccess;
  bool registered_ = false;
  size_t cullIndex_ = 0;  // in the cull list while registered
};

// Culls the mesh renderers below its object together first: while the box holding all of them
// lies outside a camera's view, none of them is measured or tested on its own. That box comes
// from the local offsets and scales below (whatever the rotations), so it holds through every
// pose without measuring a part. It pays on rigs, whose parts move every frame and are out of
// view most of the time. Renderers of an inner group belong to that one; a renderer enabled on
// its own (its object already active) is culled alone until something below is placed again.
class CullGroup final : public engine::core::Component {
 public:
  CullGroup() = default;
  CullGroup(const CullGroup& other) : Component(other) {}
  ~CullGroup() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct CullAccess;
  bool registered_ = false;
  uint32_t slot_ = 0;
};

// Holds the mesh a MeshRenderer draws.
class MeshFilter : public engine::core::Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

 private:
  std::shared_ptr<Mesh> mesh_;
};

// Draws its MeshFilter's mesh once per material, with the object's transform.
class MeshRenderer final : public Renderer {
 public:
  static void AddRequired(engine::core::GameObject& g) {
    if (!g.GetComponent<MeshFilter>()) g.AddComponent<MeshFilter>();
  }
  Bounds bounds() const override;
  Bounds localBounds() const override;
  bool PrepareGeometry(const Camera& camera, RenderGeometry& out) override;
};

// The default lit material (white) every new mesh renderer made by CreatePrimitive uses, and a
// helper to make coloured ones.
const std::shared_ptr<Material>& DefaultLitMaterial();
std::shared_ptr<Material> CreateLitMaterial(Vector4 color, std::string name = "Lit");
std::shared_ptr<Material> CreateUnlitMaterial(Vector4 color, std::string name = "Unlit");
// The default material of lines and trails ("Brasswold/Particles", white, untextured).
const std::shared_ptr<Material>& DefaultParticleMaterial();
// The default material of particle systems and billboard batches: the same shader with a soft
// round spot as its texture.
const std::shared_ptr<Material>& DefaultSoftParticleMaterial();

// A new object with a MeshFilter holding the primitive mesh and a MeshRenderer with the default
// lit material (no collider: physics is separate).
engine::core::GameObject* CreatePrimitive(PrimitiveType type, std::string name = {},
                                          engine::core::GameObject* parent = nullptr);

}  // namespace engine::render
