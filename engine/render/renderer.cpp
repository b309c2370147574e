#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine::render {

namespace {
struct CullState {
  std::vector<CullRecord> records;
  bool holes = false;  // a renderer left: drop its record before the next pass
};
CullState& Cull() {
  // Never destroyed: renderers may still leave while the process exits.
  static auto* state = new CullState();
  return *state;
}
}  // namespace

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
  auto& records = Cull().records;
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
  Cull().records[cullIndex_] = CullRecord();
  Cull().holes = true;
}

void Renderer::MarkBoundsStale() {
  if (registered_) Cull().records[cullIndex_].stale = true;
}

const std::vector<CullRecord>& Renderer::CullList() {
  CullState& state = Cull();
  auto& records = state.records;
  if (state.holes) {
    state.holes = false;
    std::erase_if(records, [](const CullRecord& r) { return r.renderer == nullptr; });
    for (size_t i = 0; i < records.size(); ++i) records[i].renderer->cullIndex_ = i;
  }
  for (size_t i = 0, n = records.size(); i < n; ++i) {
    // The objects are separate allocations, seldom in cache: ask for a few ahead.
    if (i + 8 < n) __builtin_prefetch(&records[i + 8].object->transform());
    CullRecord& rec = records[i];
    const engine::core::GameObject& object = *rec.object;
    rec.layerBit = 1u << object.layer();
    if (!rec.cached) {
      rec.bounds = rec.renderer->bounds();
      continue;
    }
    // The mesh is looked up again only when the filter may have changed: a new mesh marks the
    // record, and adding or removing a component stamps the object.
    if (rec.stale || object.placedVersion() != rec.placed) {
      auto* filter = rec.renderer->GetComponent<MeshFilter>();
      rec.mesh = filter ? filter->sharedMesh() : nullptr;
      rec.placed = object.placedVersion();
    } else if (object.transform().ownChangeStamp() == rec.placement &&
               (!rec.mesh || rec.mesh->boundsVersion() == rec.meshBounds)) {
      continue;
    }
    rec.meshBounds = rec.mesh ? rec.mesh->boundsVersion() : 0;
    // The stamp is read after the placement, which brings it up to date.
    rec.bounds = (rec.mesh ? rec.mesh->bounds() : Bounds())
                     .Transformed(object.transform().localToWorldMatrix());
    rec.placement = object.transform().ownChangeStamp();
    rec.stale = false;
  }
  return records;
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
