#pragma once
// Shaders, materials and per-renderer property blocks.
//
// A Shader is a named GPU program plus the list of properties it declares (with defaults) and
// its default render queue. The built-in shaders:
//   "Brasswold/Lit"        _BaseColor (alias _Color), _MainTex, _EmissionColor; directional
//                          lights + ambient; opaque (queue 2000); _Cull 2 (back).
//   "Brasswold/Unlit"      _BaseColor (alias _Color), _MainTex; opaque (queue 2000).
//   "Brasswold/Particles"  _BaseColor (alias _Color, _TintColor), _MainTex; vertex colour, no
//                          lighting; transparent (queue 3000), _Cull 0 (off). The default of
//                          line, trail, particle and billboard renderers.
//   "Brasswold/Maps/CrystalRushGradient", "Brasswold/Maps/HuntGradient"
//                          lit, _Color1 at texture v = 0 to _Color2 at v = 1; opaque.
// More can be registered with Shader::Register (GLSL 3.30 sources; see ShaderSource).
//
// A Material is a property bag over a shader: named colours/vectors, floats and textures,
// keywords, tags, a render queue and per-pass switches. Its render state follows its
// properties, so the usual "make it transparent" recipe works as written:
//   renderQueue >= 2501       drawn after every opaque draw, back to front, blended
//   _SrcBlend / _DstBlend     blend factors (0 Zero, 1 One, 2 DstColor, 3 SrcColor,
//                             4 OneMinusDstColor, 5 SrcAlpha, 6 OneMinusSrcColor, 7 DstAlpha,
//                             8 OneMinusDstAlpha, 9 SrcAlphaSaturate, 10 OneMinusSrcAlpha);
//                             when absent, transparent queues blend 5 / 10
//   _ZWrite                   0 = no depth write (absent: write only when opaque)
//   _Cull                     0 Off, 1 Front, 2 Back (absent: the shader's default)
//   pass "Forward" disabled   the material draws nothing ("ShadowCaster", "DepthOnly" and the
//                             like are recorded; there are no shadow passes to skip)
// Materials are shared resources (std::shared_ptr). A renderer's sharedMaterials are shared;
// Renderer::material() makes an instance copy for that renderer alone.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/texture.h"

namespace engine::render {

// Small integer ids for property names (cheaper lookups than strings in the draw loop).
int PropertyToID(std::string_view name);
const std::string& PropertyName(int id);

namespace render_queue {
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
// Queues above this are the transparent ones.
inline constexpr int kLastOpaque = 2500;
}  // namespace render_queue

enum class ShaderPropertyType { Color, Vector, Float, Texture };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 defaultValue{0, 0, 0, 0};  // floats use x; textures: ignored (white)
};

// GLSL 3.30 core sources of a registered shader. The vertex stage receives
//   layout(location = 0) in vec3 a_Position;  1: vec3 a_Normal;  2: vec4 a_Color;  3: vec2 a_UV;
//   uniform mat4 u_Model, u_View, u_Projection;  uniform mat3 u_NormalMatrix;
// and every stage may declare uniforms named like material properties (vec4 for colours and
// vectors, float for floats, sampler2D for textures): they are set by name from the material,
// overridden by the renderer's property block. Lit shaders also get
//   uniform vec3 u_AmbientColor; uniform int u_LightCount;
//   uniform vec3 u_LightDirection[4];  (direction the light travels, world space)
//   uniform vec3 u_LightColor[4];      (colour x intensity)
//   uniform vec3 u_CameraPosition;
// The fragment stage writes `out vec4 o_Color`.
struct ShaderSource {
  std::string vertex;
  std::string fragment;
};

class Shader {
 public:
  // The registered shader of that name, or nullptr.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // Registers (or replaces) a shader. Properties listed are what HasProperty reports and give
  // the defaults the back end uses when a material does not set them.
  static std::shared_ptr<Shader> Register(std::string name, ShaderSource source,
                                          std::vector<ShaderProperty> properties,
                                          int renderQueue = render_queue::kGeometry,
                                          int defaultCull = 2);

  const std::string& name() const { return name_; }
  const ShaderSource& source() const { return source_; }
  const std::vector<ShaderProperty>& properties() const { return properties_; }
  const ShaderProperty* FindProperty(std::string_view name) const;
  bool HasProperty(std::string_view name) const { return FindProperty(name) != nullptr; }
  int renderQueue() const { return renderQueue_; }
  int defaultCull() const { return defaultCull_; }
  // Built-in programs are picked by kind; registered ones have kind Custom.
  enum class Kind { Lit, Unlit, Particles, Custom };
  Kind kind() const { return kind_; }
  uint64_t id() const { return id_; }

 private:
  friend struct ShaderRegistry;
  Shader() = default;
  std::string name_;
  ShaderSource source_;
  std::vector<ShaderProperty> properties_;
  int renderQueue_ = render_queue::kGeometry;
  int defaultCull_ = 2;
  Kind kind_ = Kind::Custom;
  uint64_t id_ = 0;
};

// Named values shared by materials and property blocks.
class PropertySet {
 public:
  void SetVector(int id, Vector4 v);
  void SetFloat(int id, float v);
  void SetTexture(int id, std::shared_ptr<Texture> t);
  const Vector4* FindVector(int id) const;
  const float* FindFloat(int id) const;
  const std::shared_ptr<Texture>* FindTexture(int id) const;
  bool Has(int id) const { return FindVector(id) || FindFloat(id) || FindTexture(id); }
  void Clear();
  bool empty() const { return vectors_.empty() && floats_.empty() && textures_.empty(); }

  const std::vector<std::pair<int, Vector4>>& vectors() const { return vectors_; }
  const std::vector<std::pair<int, float>>& floats() const { return floats_; }
  const std::vector<std::pair<int, std::shared_ptr<Texture>>>& textures() const {
    return textures_;
  }

 private:
  std::vector<std::pair<int, Vector4>> vectors_;
  std::vector<std::pair<int, float>> floats_;
  std::vector<std::pair<int, std::shared_ptr<Texture>>> textures_;
};

class Material {
 public:
  // A material over the shader (the lit shader when null).
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader = nullptr,
                                          std::string name = "Material");
  // A copy with every property, keyword, tag, queue and pass switch (a new identity).
  static std::shared_ptr<Material> Clone(const Material& original);
  Material& operator=(const Material&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Made at run time and never saved (a marker only; nothing is saved here anyway).
  bool dontSave() const { return dontSave_; }
  void SetDontSave(bool v) { dontSave_ = v; }

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  // Changing the shader keeps the properties (those the new shader does not use are ignored).
  void SetShader(std::shared_ptr<Shader> shader);

  // Declared by the shader or set on this material.
  bool HasProperty(std::string_view name) const;

  void SetColor(std::string_view name, Vector4 color) { SetVector(name, color); }
  Vector4 GetColor(std::string_view name) const { return GetVector(name); }
  void SetVector(std::string_view name, Vector4 v);
  // The material's value, else the shader's default, else zero.
  Vector4 GetVector(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  void SetInt(std::string_view name, int v) { SetFloat(name, float(v)); }
  float GetFloat(std::string_view name) const;
  int GetInt(std::string_view name) const { return int(GetFloat(name)); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;

  // _BaseColor (or _Color when only that is set) and _MainTex.
  Vector4 color() const;
  void SetColor(Vector4 color);
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

  void SetOverrideTag(std::string_view tag, std::string_view value);
  // The tag's value, or "" when unset.
  std::string GetTag(std::string_view tag) const;

  // -1 (the default) means the shader's queue.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shaderQueue(); }
  void SetRenderQueue(int queue) {
    renderQueue_ = queue;
    Touch();
  }
  bool isTransparent() const { return renderQueue() > render_queue::kLastOpaque; }

  void SetShaderPassEnabled(std::string_view pass, bool enabled);
  bool GetShaderPassEnabled(std::string_view pass) const;

  const PropertySet& properties() const { return props_; }
  void CopyPropertiesFrom(const Material& other);

  uint64_t id() const { return id_; }
  // Changes with every change of what drawing reads (properties, shader, keywords, tags, queue,
  // pass switches), never to a value it had before: a cache of anything derived from the
  // material holds while its id and version stay.
  uint64_t version() const { return version_; }

  // Render state the back end uses, derived from the properties (see the file comment).
  struct State {
    bool blend = false;
    int srcBlend = 1;
    int dstBlend = 0;
    bool zWrite = true;
    int cull = 2;  // 0 off, 1 front, 2 back
  };
  State renderState() const;

 private:
  Material();
  Material(const Material&) = default;
  int shaderQueue() const;
  void Touch();
  std::shared_ptr<Shader> shader_;
  std::string name_;
  bool dontSave_ = false;
  PropertySet props_;
  std::set<std::string, std::less<>> keywords_;
  std::map<std::string, std::string, std::less<>> tags_;
  std::set<std::string, std::less<>> disabledPasses_;
  int renderQueue_ = -1;
  uint64_t id_;
  uint64_t version_;
};

// Per-renderer overrides of material properties (colours, vectors, floats, textures) without
// touching the shared material.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, Vector4 c) { set_.SetVector(PropertyToID(name), c); }
  void SetVector(std::string_view name, Vector4 v) { set_.SetVector(PropertyToID(name), v); }
  void SetFloat(std::string_view name, float v) { set_.SetFloat(PropertyToID(name), v); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    set_.SetTexture(PropertyToID(name), std::move(t));
  }
  Vector4 GetVector(std::string_view name) const;
  Vector4 GetColor(std::string_view name) const { return GetVector(name); }
  float GetFloat(std::string_view name) const;
  bool HasProperty(std::string_view name) const { return set_.Has(PropertyToID(name)); }
  void Clear() { set_.Clear(); }
  bool isEmpty() const { return set_.empty(); }
  const PropertySet& properties() const { return set_; }

 private:
  PropertySet set_;
};

}  // namespace engine::render
