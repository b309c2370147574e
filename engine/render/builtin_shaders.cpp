/*
 * Holds the GLSL text of the built-in programs and hands it out as pairs of vertex and fragment
 * stages. Lit and gradient materials share a vertex stage that does the lighting, unlit and
 * particle materials share a plain one, and billboards and the overlay bring their own. The macros
 * are string literals that the compiler joins with their neighbours, which is how shared
 * declarations and the MAIN_TEX switch get into each source. WithDefine then turns that switch on
 * for a textured variant.
 */
#include "engine/render/builtin_shaders.h"

namespace engine::render::builtin_shaders {

// Every fragment stage that samples _MainTex reads it through MAIN_TEX, so that a program built
// without BW_TEXTURED skips the fetch. A macro so that it joins the sources as literal text.
#define BW_MAIN_TEX_GLSL                         \
  "#ifdef BW_TEXTURED\n"                         \
  "#define MAIN_TEX(uv) texture(_MainTex, uv)\n" \
  "#else\n"                                      \
  "#define MAIN_TEX(uv) vec4(1.0)\n"             \
  "#endif\n"

// The vertex attributes and transforms every mesh program starts with.
#define BW_MESH_VERTEX_INPUTS                  \
  "#version 330 core\n"                        \
  "layout(location = 0) in vec3 a_Position;\n" \
  "layout(location = 1) in vec3 a_Normal;\n"   \
  "layout(location = 2) in vec4 a_Color;\n"    \
  "layout(location = 3) in vec2 a_UV;\n"       \
  "uniform mat4 u_Model;\n"                    \
  "uniform mat4 u_View;\n"                     \
  "uniform mat4 u_Projection;\n"               \
  "uniform mat3 u_NormalMatrix;\n"

namespace {

// The macro supplies the #version line, which GLSL wants ahead of all other code, so it has to
// stay first in the literal.
const char* kMeshVertex = BW_MESH_VERTEX_INPUTS R"(out vec3 v_Normal;
out vec4 v_Color;
out vec2 v_UV;
out vec3 v_WorldPos;
void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_WorldPos = world.xyz;
  v_Normal = u_NormalMatrix * a_Normal;
  v_Color = a_Color;
  v_UV = a_UV;
  gl_Position = u_Projection * u_View * world;
}
)";

// Light directions run from the light to the surface, hence the minus, and are used as given, so
// they must be unit length; u_LightCount may not exceed the arrays' 4. A light (0,-1,0) on an
// upward normal gives d = 1, the full light colour; with the eye straight above, the highlight
// adds 0.12 of it. The d > 0 test keeps highlights off faces turned away from the light.
const char* kLitVertex = BW_MESH_VERTEX_INPUTS R"(uniform vec3 u_AmbientColor;
uniform int u_LightCount;
uniform vec3 u_LightDirection[4];
uniform vec3 u_LightColor[4];
uniform vec3 u_CameraPosition;
out vec4 v_Color;
out vec2 v_UV;
out vec3 v_Diffuse;
out vec3 v_Specular;
void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  vec3 n = normalize(u_NormalMatrix * a_Normal);
  vec3 toEye = normalize(u_CameraPosition - world.xyz);
  vec3 diffuse = u_AmbientColor;
  vec3 specular = vec3(0.0);
  for (int i = 0; i < u_LightCount; ++i) {
    vec3 l = -u_LightDirection[i];
    float d = max(dot(n, l), 0.0);
    diffuse += u_LightColor[i] * d;
    if (d > 0.0) {
      vec3 h = normalize(l + toEye);
      specular += u_LightColor[i] * pow(max(dot(n, h), 0.0), 24.0) * 0.12;
    }
  }
  v_Diffuse = diffuse;
  v_Specular = specular;
  v_Color = a_Color;
  v_UV = a_UV;
  gl_Position = u_Projection * u_View * world;
}
)";

// Without BW_TEXTURED, MAIN_TEX is plain white and the result is _BaseColor times the vertex
// colour.
const char* kUnlitFragment = R"(#version 330 core
in vec4 v_Color;
in vec2 v_UV;
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
)" BW_MAIN_TEX_GLSL R"(out vec4 o_Color;
void main() {
  o_Color = MAIN_TEX(v_UV) * _BaseColor * v_Color;
}
)";

}  // namespace

// Highlight and emission are added after the base colour is multiplied by the light, so they show
// on a black surface too. The cutoff compares the combined alpha of texture, base and vertex
// colour, and only when _AlphaClip is above 0.5.
ShaderSource LitSource() {
  // Lighting is evaluated per vertex: the lights are directional, so a flat face is lit exactly
  // and curved primitives are finely enough divided; it keeps the per-pixel work small on
  // software rasterisers.
  return {kLitVertex,
          R"(#version 330 core
in vec4 v_Color;
in vec2 v_UV;
in vec3 v_Diffuse;
in vec3 v_Specular;
uniform vec4 _BaseColor;
uniform vec4 _EmissionColor;
uniform float _AlphaClip;
uniform float _Cutoff;
uniform sampler2D _MainTex;
)" BW_MAIN_TEX_GLSL R"(out vec4 o_Color;
void main() {
  vec4 base = MAIN_TEX(v_UV) * _BaseColor * v_Color;
  if (_AlphaClip > 0.5 && base.a < _Cutoff) discard;
  o_Color = vec4(base.rgb * v_Diffuse + v_Specular + _EmissionColor.rgb, base.a);
}
)"};
}

// A v of 0.25 gives three parts _Color1 to one part _Color2, and v outside 0..1 holds the nearer
// end colour. MAIN_TEX is not used, so BW_TEXTURED changes nothing here.
ShaderSource GradientSource() {
  return {kLitVertex, R"(#version 330 core
in vec4 v_Color;
in vec2 v_UV;
in vec3 v_Diffuse;
in vec3 v_Specular;
uniform vec4 _Color1;
uniform vec4 _Color2;
out vec4 o_Color;
void main() {
  vec4 base = mix(_Color1, _Color2, clamp(v_UV.y, 0.0, 1.0)) * v_Color;
  o_Color = vec4(base.rgb * v_Diffuse + v_Specular, base.a);
}
)"};
}

ShaderSource UnlitSource() {
  return {kMeshVertex, kUnlitFragment};
}

// Particle materials draw with the unlit program; the shader keeps its own name and kind.
ShaderSource ParticlesSource() {
  return {kMeshVertex, kUnlitFragment};
}

// A quad of world size s covers s * u_Projection[1][1] / (2w) of the viewport height; the size cap
// is that formula solved for s. In an orthographic view 10 units high, w is 1 and the matrix entry
// 0.2, so a limit of 0.5 caps the size at 0.5 * 2 / 0.2 = 5 units. In the fragment stage, outside
// is the signed distance to the safe rectangle: at 0.75 the alpha is halved, and at or within the
// edge it is 0 and the pixel is dropped.
ShaderSource BillboardSource() {
  return {
      R"(#version 330 core
layout(location = 0) in vec2 a_Corner;          // -0.5..0.5
layout(location = 4) in vec4 a_PositionSize;    // world position, size
layout(location = 5) in vec4 a_Color;
layout(location = 6) in float a_Rotation;       // degrees, about the view axis
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
uniform float u_MaxScreenSize;                   // fraction of the viewport height; 0 = none
out vec4 v_Color;
out vec2 v_UV;
out vec3 v_WorldPos;
void main() {
  vec3 center = a_PositionSize.xyz;
  float size = a_PositionSize.w;
  if (u_MaxScreenSize > 0.0) {
    vec4 clip = u_Projection * u_View * vec4(center, 1.0);
    float w = max(abs(clip.w), 1e-4);
    size = min(size, u_MaxScreenSize * 2.0 * w / u_Projection[1][1]);
  }
  float r = radians(a_Rotation);
  vec2 c = vec2(cos(r) * a_Corner.x - sin(r) * a_Corner.y, sin(r) * a_Corner.x + cos(r) * a_Corner.y);
  vec3 world = center + (u_CameraRight * c.x + u_CameraUp * c.y) * size;
  v_WorldPos = world;
  v_Color = a_Color;
  v_UV = a_Corner + 0.5;
  gl_Position = u_Projection * u_View * vec4(world, 1.0);
}
)",
      R"(#version 330 core
in vec4 v_Color;
in vec2 v_UV;
in vec3 v_WorldPos;
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
)" BW_MAIN_TEX_GLSL
      R"(uniform vec4 _SafeRectangle;   // centre x, centre z, half width, half depth (0: unused)
out vec4 o_Color;
void main() {
  vec4 c = MAIN_TEX(v_UV) * _BaseColor * v_Color;
  if (_SafeRectangle.z > 0.0 && _SafeRectangle.w > 0.0) {
    // Thin the clouds out over the last metre and a half before the safe area.
    vec2 d = abs(v_WorldPos.xz - _SafeRectangle.xy) - _SafeRectangle.zw;
    float outside = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
    c.a *= clamp(outside / 1.5, 0.0, 1.0);
  }
  if (c.a <= 0.002) discard;
  o_Color = c;
}
)"};
}

// The clip test uses the position before u_Transform, so the clip rectangle is in the same units
// as the vertices, in screen and world space alike. Points exactly on its edge are kept.
ShaderSource OverlaySource() {
  return {R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_UV;
uniform mat4 u_Transform;   // local (or screen pixels) to clip space
out vec4 v_Color;
out vec2 v_UV;
out vec2 v_Local;
void main() {
  v_Color = a_Color;
  v_UV = a_UV;
  v_Local = a_Position.xy;
  gl_Position = u_Transform * vec4(a_Position, 1.0);
}
)",
          R"(#version 330 core
in vec4 v_Color;
in vec2 v_UV;
in vec2 v_Local;
uniform sampler2D u_Texture;
uniform vec4 u_Clip;        // xMin, yMin, xMax, yMax
uniform int u_HasClip;
out vec4 o_Color;
void main() {
  if (u_HasClip != 0 && (v_Local.x < u_Clip.x || v_Local.y < u_Clip.y ||
                         v_Local.x > u_Clip.z || v_Local.y > u_Clip.w)) discard;
  o_Color = texture(u_Texture, v_UV) * v_Color;
}
)"};
}

std::string WithDefine(const std::string& source, const char* name) {
  // The define goes in after the first line because nothing may come before #version. The sources
  // here therefore begin with #version directly, with no leading newline.
  size_t eol = source.find('\n');
  std::string line = std::string("#define ") + name + "\n";
  // A source of one unfinished line needs its own line break first, or the define would run into
  // it.
  if (eol == std::string::npos) return source + "\n" + line;
  return source.substr(0, eol + 1) + line + source.substr(eol + 1);
}

}  // namespace engine::render::builtin_shaders
