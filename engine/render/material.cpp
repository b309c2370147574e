/*
 * Stores shaders, materials and the values set on them. Property names are turned into small
 * integer ids once for the whole process, and PropertySet keys its vectors, floats and textures by
 * these ids. Shaders sit in one list by name, filled with the built-in ones at the first Find or
 * Register. A material looks up a value in its own set first; GetVector and GetFloat then fall
 * back to the shader's declared default. The material setters defined here call Touch, which gives
 * a new version, and renderState reduces the values to blend, depth-write and cull settings.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/render/builtin_shaders.h"

namespace engine::render {

// ---------------------------------------------------------------- property ids

namespace {
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};
// A function-local static exists from its first use, so ids can be asked for while other statics
// are still being initialised.
PropertyNames& Names() {
  static PropertyNames n;
  return n;
}
std::atomic<uint64_t> nextShaderId{1};
std::atomic<uint64_t> nextMaterialId{1};
std::atomic<uint64_t> nextMaterialVersion{1};
}  // namespace

// Ids count up from 0: the first name gets 0, the second 1, and a known name gets its old id back.
// Names are never removed, which is why callers may keep an id in a static. Merely asking, as
// HasProperty can, registers an unknown name.
int PropertyToID(std::string_view name) {
  auto& n = Names();
  auto it = n.ids.find(std::string(name));
  if (it != n.ids.end()) return it->second;
  int id = int(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

// Unknown ids, negative ones included, give an empty name. The reference points into the name list
// and holds until a new name is added.
const std::string& PropertyName(int id) {
  static const std::string none;
  auto& n = Names();
  return id >= 0 && size_t(id) < n.names.size() ? n.names[size_t(id)] : none;
}

// ---------------------------------------------------------------- shaders

struct ShaderRegistry {
  static std::vector<std::shared_ptr<Shader>>& List() {
    static std::vector<std::shared_ptr<Shader>> list;
    return list;
  }
  static std::shared_ptr<Shader> Make(std::string name, Shader::Kind kind, ShaderSource src,
                                      std::vector<ShaderProperty> props, int queue, int cull) {
    auto s = std::shared_ptr<Shader>(new Shader());
    s->name_ = std::move(name);
    s->source_ = std::move(src);
    s->properties_ = std::move(props);
    s->renderQueue_ = queue;
    s->defaultCull_ = cull;
    s->kind_ = kind;
    s->id_ = nextShaderId++;
    return s;
  }
  // A shader of the same name is replaced in place, so Find returns the new one; materials already
  // holding the old one keep it through their shared_ptr.
  static void Put(std::shared_ptr<Shader> s) {
    auto& list = List();
    for (auto& existing : list) {
      if (existing->name_ == s->name_) {
        existing = std::move(s);
        return;
      }
    }
    list.push_back(std::move(s));
  }
  // Find and Register both call this first, so a registered shader that reuses a built-in name
  // replaces the built-in instead of being overwritten by it later.
  static void EnsureBuiltIns() {
    static bool done = false;
    if (done) return;
    done = true;
    // A float's default sits in the first of the four components, where GetFloat reads it: _Cutoff
    // gives 0.5 when the material sets none.
    Put(Make("Brasswold/Lit", Shader::Kind::Lit, builtin_shaders::LitSource(),
             {{"_BaseColor", ShaderPropertyType::Color, {1, 1, 1, 1}},
              {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
              {"_MainTex", ShaderPropertyType::Texture, {}},
              {"_EmissionColor", ShaderPropertyType::Color, {0, 0, 0, 0}},
              {"_Surface", ShaderPropertyType::Float, {0, 0, 0, 0}},
              {"_Blend", ShaderPropertyType::Float, {0, 0, 0, 0}},
              {"_SrcBlend", ShaderPropertyType::Float, {1, 0, 0, 0}},
              {"_DstBlend", ShaderPropertyType::Float, {0, 0, 0, 0}},
              {"_SrcBlendAlpha", ShaderPropertyType::Float, {1, 0, 0, 0}},
              {"_DstBlendAlpha", ShaderPropertyType::Float, {0, 0, 0, 0}},
              {"_ZWrite", ShaderPropertyType::Float, {1, 0, 0, 0}},
              {"_Cull", ShaderPropertyType::Float, {2, 0, 0, 0}},
              {"_AlphaClip", ShaderPropertyType::Float, {0, 0, 0, 0}},
              {"_Cutoff", ShaderPropertyType::Float, {0.5f, 0, 0, 0}},
              {"_BlendModePreserveSpecular", ShaderPropertyType::Float, {0, 0, 0, 0}}},
             render_queue::kGeometry, 2));
    // The gradient surfaces of the game's maps (ground tiles, grass): lit, two colours.
    for (const char* name : {"Brasswold/Maps/CrystalRushGradient", "Brasswold/Maps/HuntGradient"}) {
      Put(Make(name, Shader::Kind::Custom, builtin_shaders::GradientSource(),
               {{"_Color1", ShaderPropertyType::Color, {1, 1, 1, 1}},
                {"_Color2", ShaderPropertyType::Color, {1, 1, 1, 1}},
                {"_Surface", ShaderPropertyType::Float, {0, 0, 0, 0}},
                {"_SrcBlend", ShaderPropertyType::Float, {1, 0, 0, 0}},
                {"_DstBlend", ShaderPropertyType::Float, {0, 0, 0, 0}},
                {"_ZWrite", ShaderPropertyType::Float, {1, 0, 0, 0}},
                {"_Cull", ShaderPropertyType::Float, {2, 0, 0, 0}}},
               render_queue::kGeometry, 2));
    }
    Put(Make("Brasswold/Unlit", Shader::Kind::Unlit, builtin_shaders::UnlitSource(),
             {{"_BaseColor", ShaderPropertyType::Color, {1, 1, 1, 1}},
              {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
              {"_MainTex", ShaderPropertyType::Texture, {}},
              {"_Cull", ShaderPropertyType::Float, {2, 0, 0, 0}}},
             render_queue::kGeometry, 2));
    Put(Make("Brasswold/Particles", Shader::Kind::Particles, builtin_shaders::ParticlesSource(),
             {{"_BaseColor", ShaderPropertyType::Color, {1, 1, 1, 1}},
              {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
              {"_TintColor", ShaderPropertyType::Color, {1, 1, 1, 1}},
              {"_MainTex", ShaderPropertyType::Texture, {}},
              {"_SafeRectangle", ShaderPropertyType::Vector, {0, 0, 0, 0}},
              {"_Cull", ShaderPropertyType::Float, {0, 0, 0, 0}}},
             render_queue::kTransparent, 0));
  }
};

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  ShaderRegistry::EnsureBuiltIns();
  for (auto& s : ShaderRegistry::List())
    if (s->name_ == name) return s;
  return nullptr;
}

std::shared_ptr<Shader> Shader::Register(std::string name, ShaderSource source,
                                         std::vector<ShaderProperty> properties, int renderQueue,
                                         int defaultCull) {
  ShaderRegistry::EnsureBuiltIns();
  auto s = ShaderRegistry::Make(std::move(name), Kind::Custom, std::move(source),
                                std::move(properties), renderQueue, defaultCull);
  ShaderRegistry::Put(s);
  return s;
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
  for (auto& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace engine::render

namespace engine::render {

// ---------------------------------------------------------------- property sets

namespace {
// The pointer leads into the list itself and may dangle once SetIn appends an entry, so it is
// meant for use at once.
template <class V, class T>
T* FindIn(V& list, int id) {
  for (auto& [k, v] : list)
    if (k == id) return &v;
  return nullptr;
}
// Overwriting in place keeps each id in the list at most once, so FindIn can stop at its first
// match.
template <class V, class T>
void SetIn(V& list, int id, T value) {
  for (auto& [k, v] : list) {
    if (k == id) {
      v = std::move(value);
      return;
    }
  }
  list.emplace_back(id, std::move(value));
}
}  // namespace

void PropertySet::SetVector(int id, Vector4 v) {
  SetIn(vectors_, id, v);
}
void PropertySet::SetFloat(int id, float v) {
  SetIn(floats_, id, v);
}
void PropertySet::SetTexture(int id, std::shared_ptr<Texture> t) {
  SetIn(textures_, id, std::move(t));
}
const Vector4* PropertySet::FindVector(int id) const {
  // T appears only in the return type and cannot be deduced, so the types are spelled out.
  return FindIn<const decltype(vectors_), const Vector4>(vectors_, id);
}
const float* PropertySet::FindFloat(int id) const {
  return FindIn<const decltype(floats_), const float>(floats_, id);
}
const std::shared_ptr<Texture>* PropertySet::FindTexture(int id) const {
  return FindIn<const decltype(textures_), const std::shared_ptr<Texture>>(textures_, id);
}
void PropertySet::Clear() {
  vectors_.clear();
  floats_.clear();
  textures_.clear();
}

// ---------------------------------------------------------------- material

Material::Material() : id_(nextMaterialId++), version_(nextMaterialVersion++) {}

// The counter is shared by all materials, so two calls never yield the same version, whichever
// materials they are made on.
void Material::Touch() {
  version_ = nextMaterialVersion++;
}

std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader, std::string name) {
  auto m = std::shared_ptr<Material>(new Material());
  // A null shader means the built-in lit one; Find fills the registry first if need be.
  m->shader_ = shader ? std::move(shader) : Shader::Find("Brasswold/Lit");
  m->name_ = std::move(name);
  return m;
}

std::shared_ptr<Material> Material::Clone(const Material& original) {
  auto m = std::shared_ptr<Material>(new Material(original));
  m->id_ = nextMaterialId++;
  return m;
}

// Null keeps the present shader, so a material never loses one this way, yet the version still
// moves on.
void Material::SetShader(std::shared_ptr<Shader> shader) {
  if (shader) shader_ = std::move(shader);
  Touch();
}

bool Material::HasProperty(std::string_view name) const {
  return (shader_ && shader_->HasProperty(name)) || props_.Has(PropertyToID(name));
}

void Material::SetVector(std::string_view name, Vector4 v) {
  props_.SetVector(PropertyToID(name), v);
  Touch();
}

// Order of lookup: the material's own value, the shader's default, then zero. A shader default
// therefore shows only while the material has no value for that name.
Vector4 Material::GetVector(std::string_view name) const {
  if (const Vector4* v = props_.FindVector(PropertyToID(name))) return *v;
  if (shader_)
    if (const ShaderProperty* p = shader_->FindProperty(name)) return p->defaultValue;
  return Vector4(0);
}

void Material::SetFloat(std::string_view name, float v) {
  props_.SetFloat(PropertyToID(name), v);
  Touch();
}

float Material::GetFloat(std::string_view name) const {
  if (const float* v = props_.FindFloat(PropertyToID(name))) return *v;
  if (shader_)
    if (const ShaderProperty* p = shader_->FindProperty(name)) return p->defaultValue.x;
  return 0;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  props_.SetTexture(PropertyToID(name), std::move(texture));
  Touch();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  if (auto* t = props_.FindTexture(PropertyToID(name))) return *t;
  return nullptr;
}

// _BaseColor wins over _Color, and white stands in when neither is set. Shader defaults are not
// asked, unlike in GetVector.
Vector4 Material::color() const {
  static const int base = PropertyToID("_BaseColor");
  static const int legacy = PropertyToID("_Color");
  if (const Vector4* v = props_.FindVector(base)) return *v;
  if (const Vector4* v = props_.FindVector(legacy)) return *v;
  return Vector4(1);
}

// Writes the name color() reads first, so an earlier _Color value cannot hide the new colour.
void Material::SetColor(Vector4 c) {
  SetVector("_BaseColor", c);
}

void Material::EnableKeyword(std::string_view k) {
  keywords_.emplace(k);
  Touch();
}
void Material::DisableKeyword(std::string_view k) {
  auto it = keywords_.find(k);
  if (it != keywords_.end()) keywords_.erase(it);
  Touch();
}
bool Material::IsKeywordEnabled(std::string_view k) const {
  return keywords_.find(k) != keywords_.end();
}

// An empty value removes the tag; GetTag gives an empty string for a missing tag, so both read the
// same.
void Material::SetOverrideTag(std::string_view tag, std::string_view value) {
  Touch();
  if (value.empty()) {
    auto it = tags_.find(tag);
    if (it != tags_.end()) tags_.erase(it);
    return;
  }
  tags_[std::string(tag)] = std::string(value);
}
std::string Material::GetTag(std::string_view tag) const {
  auto it = tags_.find(tag);
  return it == tags_.end() ? std::string() : it->second;
}

// Only disabled passes are stored, so a pass that was never named here counts as enabled.
void Material::SetShaderPassEnabled(std::string_view pass, bool enabled) {
  Touch();
  if (enabled) {
    auto it = disabledPasses_.find(pass);
    if (it != disabledPasses_.end()) disabledPasses_.erase(it);
  } else {
    disabledPasses_.emplace(pass);
  }
}
bool Material::GetShaderPassEnabled(std::string_view pass) const {
  // Asked for every drawn material each frame; almost none switch a pass off.
  return disabledPasses_.empty() || disabledPasses_.find(pass) == disabledPasses_.end();
}

// The id and name stay this material's own, while shader and render queue are taken over along
// with the values.
void Material::CopyPropertiesFrom(const Material& other) {
  props_ = other.props_;
  keywords_ = other.keywords_;
  tags_ = other.tags_;
  disabledPasses_ = other.disabledPasses_;
  renderQueue_ = other.renderQueue_;
  shader_ = other.shader_;
  Touch();
}

int Material::shaderQueue() const {
  return shader_ ? shader_->renderQueue() : render_queue::kGeometry;
}

Material::State Material::renderState() const {
  static const int src = PropertyToID("_SrcBlend");
  static const int dst = PropertyToID("_DstBlend");
  static const int zwrite = PropertyToID("_ZWrite");
  static const int cull = PropertyToID("_Cull");
  State s;
  bool transparent = isTransparent();
  // Only values set on the material count here, not the shader's defaults, so a null pointer means
  // unset. An opaque material needs both factors to blend, and the pair 1 and 0 leaves blending
  // off.
  const float* fs = props_.FindFloat(src);
  const float* fd = props_.FindFloat(dst);
  if (transparent) {
    s.blend = true;
    // Each missing factor is filled in by itself: with only _SrcBlend set to 1 the pair is 1 and
    // 10.
    s.srcBlend = fs ? int(*fs) : 5;
    s.dstBlend = fd ? int(*fd) : 10;
  } else if (fs && fd && !(int(*fs) == 1 && int(*fd) == 0)) {
    // An opaque-queue material that asks for blending still blends.
    s.blend = true;
    s.srcBlend = int(*fs);
    s.dstBlend = int(*fd);
  }
  // An explicit _ZWrite beats the queue; without one, transparent materials do not write depth.
  if (const float* z = props_.FindFloat(zwrite)) {
    s.zWrite = *z >= 0.5f;
  } else {
    s.zWrite = !transparent;
  }
  if (const float* c = props_.FindFloat(cull)) {
    // The float is cut to an integer first, so 1.9 gives 1, and values such as 5 or -1 end at 2
    // and 0.
    s.cull = std::clamp(int(*c), 0, 2);
  } else {
    s.cull = shader_ ? shader_->defaultCull() : 2;
  }
  return s;
}

// ---------------------------------------------------------------- property block

Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const {
  // A block has no shader to ask, so an unset name gives zero.
  const Vector4* v = set_.FindVector(PropertyToID(name));
  return v ? *v : Vector4(0);
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
  const float* v = set_.FindFloat(PropertyToID(name));
  return v ? *v : 0.0f;
}

}  // namespace engine::render
