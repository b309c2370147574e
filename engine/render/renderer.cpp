#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine::render {

namespace {

using engine::core::GameObject;
using engine::core::Transform;

constexpr uint32_t kGone = UINT32_MAX;

struct GroupNode {
  const Transform* transform;
  int32_t parent;  // index among the group's nodes; -1 for the group's own object
};

struct GroupMember {
  uint32_t node;
  uint32_t record;
};

struct Group {
  CullGroup* owner = nullptr;  // nullptr: a free slot
  bool built = false;
  uint64_t epoch = 0;
  uint64_t seen = 0;             // the hierarchy version the build saw
  std::vector<GroupNode> nodes;  // the members' objects and their ancestors, parents first
  std::vector<GroupMember> members;
  Bounds box;           // world space, holding every member's box
  bool inView = false;  // in the camera being culled
};

struct CullState {
  std::vector<CullRecord> records;
  bool holes = false;  // a renderer left: drop its record before the next pass
  std::vector<Group> groups;
  std::vector<uint32_t> freeGroups;
  uint64_t epochs = 0;
  // Scratch, kept for its room.
  std::vector<uint32_t> renumbered;
  std::vector<float> reach, stretch;
};

CullState& CullData() {
  // Never destroyed: renderers may still leave while the process exits.
  static auto* state = new CullState();
  return *state;
}

float MaxAbs(Vector3 v) {
  // A NaN on any axis must reach the group's box (std::max keeps one only when it comes first):
  // a NaN box meets every view, as a part's own NaN box does.
  if (std::isnan(v.x + v.y + v.z)) return std::numeric_limits<float>::quiet_NaN();
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// The mesh is looked up again only when the filter may have changed: a new mesh marks the
// record, and adding or removing a component stamps the object.
void LookUpMesh(CullRecord& rec) {
  const GameObject& object = *rec.object;
  if (!rec.stale && object.placedVersion() == rec.placed) return;
  auto* filter = rec.renderer->GetComponent<MeshFilter>();
  rec.mesh = filter ? filter->sharedMesh() : nullptr;
  rec.placed = object.placedVersion();
  rec.stale = false;
  rec.placement = 0;  // no stamp is 0: the box is measured next
}

void MeasureIfMoved(CullRecord& rec) {
  const Transform& transform = rec.object->transform();
  if (transform.ownChangeStamp() == rec.placement &&
      (!rec.mesh || rec.mesh->boundsVersion() == rec.meshBounds))
    return;
  rec.meshBounds = rec.mesh ? rec.mesh->boundsVersion() : 0;
  // The stamp is read after the placement, which brings it up to date.
  rec.bounds =
      (rec.mesh ? rec.mesh->bounds() : Bounds()).Transformed(transform.localToWorldMatrix());
  rec.placement = transform.ownChangeStamp();
}

// A frustum laid out for testing many boxes: the planes in columns of four lanes, padded with
// two that every box passes, so one box meets all planes at once with no branch per plane.
// Each lane sums as n.c + w + |n|.e, each dot product in x, y, z order.
struct PlaneColumns {
  using Lanes = float __attribute__((vector_size(16)));
  Lanes nx[2], ny[2], nz[2], w[2], ax[2], ay[2], az[2];
  explicit PlaneColumns(const Frustum& f) {
    for (int i = 0; i < 8; ++i) {
      const Vector4 p = i < 6 ? f.planes[i] : Vector4(0, 0, 0, 1);
      nx[i / 4][i % 4] = p.x;
      ny[i / 4][i % 4] = p.y;
      nz[i / 4][i % 4] = p.z;
      w[i / 4][i % 4] = p.w;
      ax[i / 4][i % 4] = std::abs(p.x);
      ay[i / 4][i % 4] = std::abs(p.y);
      az[i / 4][i % 4] = std::abs(p.z);
    }
  }
  // False only for a box wholly outside one plane. A box holding another passes whenever the
  // held one does, so a box around several may be tested before its parts. A NaN box passes.
  bool Test(const Bounds& b) const {
    const Vector3 c = b.center, e = b.extents;
    const auto outside = [&](int k) {
      return (nx[k] * c.x + ny[k] * c.y + nz[k] * c.z) + w[k] +
                 (ax[k] * e.x + ay[k] * e.y + az[k] * e.z) <
             0;
    };
    const auto out = outside(0) | outside(1);
    return !(out[0] | out[1] | out[2] | out[3]);
  }
};

bool Grouped(const CullState& state, const CullRecord& rec) {
  return rec.group && state.groups[rec.group - 1].epoch == rec.groupEpoch;
}

}  // namespace

// What the cull list and its groups read of renderers and groups.
struct CullAccess {
  static void Compact(CullState& state) {
    auto& records = state.records;
    auto& renumbered = state.renumbered;
    renumbered.assign(records.size(), kGone);
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      if (!records[i].renderer) continue;
      if (kept != i) records[kept] = std::move(records[i]);
      records[kept].renderer->cullIndex_ = kept;
      renumbered[i] = uint32_t(kept++);
    }
    records.resize(kept);
    for (Group& g : state.groups) {
      size_t n = 0;
      for (GroupMember m : g.members) {
        m.record = renumbered[m.record];
        if (m.record != kGone) g.members[n++] = m;
      }
      g.members.resize(n);
    }
  }

  static void Collect(Group& g, const GameObject& object, int32_t parent) {
    const auto self = int32_t(g.nodes.size());
    g.nodes.push_back({&object.transform(), parent});
    auto* r = object.GetComponent<MeshRenderer>();
    if (r && r->registered_) g.members.push_back({uint32_t(self), uint32_t(r->cullIndex_)});
    const Transform& t = object.transform();
    for (size_t i = 0, n = t.childCount(); i < n; ++i) {
      const GameObject& child = *t.GetChild(i)->gameObject();
      if (!child.activeInHierarchy()) continue;
      if (auto* inner = child.GetComponent<CullGroup>(); inner && inner->registered_) continue;
      Collect(g, child, self);
    }
  }

  // Finds the group's members again and keeps only the nodes on their way up.
  static void Build(CullState& state, uint32_t slot) {
    Group& g = state.groups[slot];
    // A new epoch: the records of the last build no longer read as members.
    g.nodes.clear();
    g.members.clear();
    g.epoch = ++state.epochs;
    g.seen = engine::core::Runtime::hierarchyVersion();
    g.built = true;
    Collect(g, *g.owner->gameObject(), -1);
    auto& kept = state.renumbered;
    kept.assign(g.nodes.size(), kGone);
    for (const GroupMember& m : g.members)
      for (int32_t n = int32_t(m.node); n >= 0 && kept[n] == kGone; n = g.nodes[n].parent)
        kept[n] = 0;
    uint32_t count = 0;
    for (size_t i = 0; i < g.nodes.size(); ++i) {
      if (kept[i] == kGone) continue;
      GroupNode node = g.nodes[i];
      if (node.parent >= 0) node.parent = int32_t(kept[node.parent]);
      kept[i] = count;
      g.nodes[count++] = node;
    }
    g.nodes.resize(count);
    for (GroupMember& m : g.members) {
      m.node = kept[m.node];
      CullRecord& rec = state.records[m.record];
      rec.group = slot + 1;
      rec.groupEpoch = g.epoch;
    }
  }

  // A box holding every member's box in any pose of the same offsets and scales: a point at
  // local offset t from its parent lies within |t| times the parents' largest scales of the
  // parent's origin, however the nodes turn, and a member's box (turned, it may grow to the sum
  // of its half-extents on each axis) lies within its centre's offset plus that sum.
  static void Measure(CullState& state, Group& g) {
    auto& reach = state.reach;
    auto& stretch = state.stretch;
    reach.resize(g.nodes.size());
    stretch.resize(g.nodes.size());
    for (size_t i = 0; i < g.nodes.size(); ++i) {
      const GroupNode& node = g.nodes[i];
      if (node.parent < 0) {
        reach[i] = 0;
        stretch[i] = 1;  // the group's own scale is in its world placement
        continue;
      }
      reach[i] =
          reach[node.parent] + stretch[node.parent] * glm::length(node.transform->localPosition());
      stretch[i] = stretch[node.parent] * MaxAbs(node.transform->localScale());
    }
    float radius = 0;
    for (const GroupMember& m : g.members) {
      const CullRecord& rec = state.records[m.record];
      const Bounds local = rec.mesh ? rec.mesh->bounds() : Bounds();
      const Vector3 e = glm::abs(local.extents);
      const float r =
          reach[m.node] + stretch[m.node] * (glm::length(local.center) + e.x + e.y + e.z);
      // A NaN wins and stays, and the box then meets every view.
      if (!std::isnan(radius) && !(r <= radius)) radius = r;
    }
    const Transform& root = g.owner->transform();
    float scale = 1;
    for (const Transform* t = &root; t; t = t->parent()) scale *= MaxAbs(t->localScale());
    const Vector3 centre(root.localToWorldMatrix()[3]);
    const float half = scale * radius;
    // The members' boxes come through a chain of float products: leave room for their rounding.
    const float slack = 1e-4f * std::max(half, MaxAbs(centre)) + 1e-4f;
    g.box = Bounds::FromCenterExtents(centre, Vector3(half + slack));
  }
};

Renderer::Renderer() = default;

Renderer::Renderer(const Renderer& other)
    : Component(other),
      materials_(other.materials_),
      forceRenderingOff_(other.forceRenderingOff_),
      shadowCasting_(other.shadowCasting_),
      receiveShadows_(other.receiveShadows_),
      block_(other.block_) {}

Renderer::~Renderer() {
  Renderer::OnDisable();
}

void Renderer::OnEnable() {
  if (registered_) return;
  registered_ = true;
  auto& records = CullData().records;
  cullIndex_ = records.size();
  CullRecord& rec = records.emplace_back();
  rec.renderer = this;
  rec.object = gameObject();
  rec.cached = dynamic_cast<MeshRenderer*>(this) != nullptr;
}

void Renderer::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  // Only marked: renderers come and go in bursts (a pool of shots), and dropping the records
  // once before the next pass keeps that linear.
  CullData().records[cullIndex_] = CullRecord();
  CullData().holes = true;
}

void Renderer::MarkBoundsStale() {
  if (registered_) CullData().records[cullIndex_].stale = true;
}

const std::vector<CullRecord>& Renderer::CullList() {
  CullState& state = CullData();
  auto& records = state.records;
  if (state.holes) {
    state.holes = false;
    CullAccess::Compact(state);
  }
  for (uint32_t slot = 0; slot < state.groups.size(); ++slot) {
    const Group& g = state.groups[slot];
    if (g.owner && (!g.built || g.owner->gameObject()->HierarchyChangedSince(g.seen)))
      CullAccess::Build(state, slot);
  }
  for (size_t i = 0, n = records.size(); i < n; ++i) {
    // The objects are separate allocations, seldom in cache: ask for a few ahead.
    if (i + 8 < n) __builtin_prefetch(&records[i + 8].object->transform());
    CullRecord& rec = records[i];
    rec.layerBit = 1u << rec.object->layer();
    if (!rec.cached) {
      rec.bounds = rec.renderer->bounds();
      continue;
    }
    LookUpMesh(rec);
    if (!Grouped(state, rec)) MeasureIfMoved(rec);
  }
  for (Group& g : state.groups)
    if (g.owner && !g.members.empty()) CullAccess::Measure(state, g);
  return records;
}

void Renderer::Cull(const Frustum& frustum, uint32_t mask, std::vector<size_t>& inView) {
  CullState& state = CullData();
  const PlaneColumns planes(frustum);
  for (Group& g : state.groups) g.inView = g.owner && !g.members.empty() && planes.Test(g.box);
  auto& records = state.records;
  for (size_t i = 0, n = records.size(); i < n; ++i) {
    CullRecord& rec = records[i];
    if (!(mask & rec.layerBit) || !rec.renderer) continue;
    if (Grouped(state, rec)) {
      if (!state.groups[rec.group - 1].inView) continue;
      MeasureIfMoved(rec);
    }
    if (!planes.Test(rec.bounds)) continue;
    __builtin_prefetch(rec.renderer);
    __builtin_prefetch(&rec.object->transform());
    inView.push_back(i);
  }
}

CullGroup::~CullGroup() {
  CullGroup::OnDisable();
}

void CullGroup::OnEnable() {
  if (registered_) return;
  registered_ = true;
  CullState& state = CullData();
  if (state.freeGroups.empty()) {
    slot_ = uint32_t(state.groups.size());
    state.groups.emplace_back();
  } else {
    slot_ = state.freeGroups.back();
    state.freeGroups.pop_back();
  }
  Group& g = state.groups[slot_];
  g.owner = this;
  g.built = false;
}

void CullGroup::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  CullState& state = CullData();
  Group& g = state.groups[slot_];
  g.owner = nullptr;
  g.members.clear();
  g.nodes.clear();
  g.epoch = ++state.epochs;
  state.freeGroups.push_back(slot_);
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_[0] = std::move(material);
  }
  ownsFirstMaterial_ = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  ownsFirstMaterial_ = false;
}

std::shared_ptr<Material> Renderer::material() {
  if (!ownsFirstMaterial_) {
    auto copy =
        materials_.empty() || !materials_[0] ? Material::Create() : Material::Clone(*materials_[0]);
    copy->SetName(copy->name() + " (Instance)");
    if (materials_.empty()) {
      materials_.push_back(copy);
    } else {
      materials_[0] = copy;
    }
    ownsFirstMaterial_ = true;
  }
  return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  if (!materials_.empty()) material();
  return materials_;
}

bool Renderer::isVisibleCandidate() const {
  if (forceRenderingOff_ || !isActiveAndEnabled()) return false;
  for (auto& m : materials_)
    if (m) return true;
  return false;
}

// ---------------------------------------------------------------- mesh renderer

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  if (auto* r = gameObject() ? GetComponent<MeshRenderer>() : nullptr) r->MarkBoundsStale();
}

Bounds MeshRenderer::localBounds() const {
  auto* filter = GetComponent<MeshFilter>();
  return filter && filter->sharedMesh() ? filter->sharedMesh()->bounds() : Bounds();
}

Bounds MeshRenderer::bounds() const {
  return localBounds().Transformed(transform().localToWorldMatrix());
}

bool MeshRenderer::PrepareGeometry(const Camera&, RenderGeometry& out) {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh() || filter->sharedMesh()->triangles().empty()) return false;
  out.mesh = filter->sharedMesh().get();
  out.model = transform().localToWorldMatrix();
  return true;
}

// ---------------------------------------------------------------- defaults

const std::shared_ptr<Material>& DefaultLitMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = Material::Create(Shader::Find("Brasswold/Lit"), "Default-Lit");
    mat->SetColor(Vector4(1, 1, 1, 1));
    return mat;
  }();
  return m;
}

const std::shared_ptr<Material>& DefaultParticleMaterial() {
  static const std::shared_ptr<Material> m =
      Material::Create(Shader::Find("Brasswold/Particles"), "Default-Particle");
  return m;
}

const std::shared_ptr<Material>& DefaultSoftParticleMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = Material::Create(Shader::Find("Brasswold/Particles"), "Default-ParticleSoft");
    const int n = 32;
    auto spot = Texture2D::Create(n, n);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        float dx = (float(x) + 0.5f) / (n * 0.5f) - 1.0f;
        float dy = (float(y) + 0.5f) / (n * 0.5f) - 1.0f;
        float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
        spot->SetPixel(x, y, Vector4(1, 1, 1, a * a * (3.0f - 2.0f * a)));
      }
    }
    spot->SetName("Default-ParticleSpot");
    mat->SetMainTexture(spot);
    return mat;
  }();
  return m;
}

std::shared_ptr<Material> CreateLitMaterial(Vector4 color, std::string name) {
  auto m = Material::Create(Shader::Find("Brasswold/Lit"), std::move(name));
  m->SetColor(color);
  return m;
}

std::shared_ptr<Material> CreateUnlitMaterial(Vector4 color, std::string name) {
  auto m = Material::Create(Shader::Find("Brasswold/Unlit"), std::move(name));
  m->SetColor(color);
  return m;
}

engine::core::GameObject* CreatePrimitive(PrimitiveType type, std::string name,
                                          engine::core::GameObject* parent) {
  static const char* names[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
  if (name.empty()) name = names[static_cast<int>(type)];
  auto* g = engine::core::GameObject::Create(std::move(name), parent);
  g->AddComponent<MeshFilter>(GetPrimitiveMesh(type));
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultLitMaterial());
  return g;
}

}  // namespace engine::render
