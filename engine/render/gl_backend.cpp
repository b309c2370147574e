// The OpenGL 3.3 core back end. Resources live in caches keyed by the engine object's id and
// version: meshes and textures are uploaded the first time a frame uses them after a change, and
// entries not used for a while are freed (their objects are usually gone).

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/backend.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::render {

namespace {

// Counted in frames. Evict() runs on every 300th frame, so an entry goes between 601 and 900
// frames after its last use.
constexpr uint64_t kEvictAfterFrames = 600;

void LogError(const std::string& msg) {
  engine::core::Log::Error("Render", msg);
}

// Returns 0, which is no valid shader name, when the stage does not compile. The driver's log is
// cut to the buffer's size.
GLuint CompileStage(GLenum type, const std::string& src, const std::string& name) {
  GLuint s = glCreateShader(type);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    LogError("shader \"" + name + "\" (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             ") does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A location of -1 means the program has no such uniform; GL silently ignores setting it, so one
// set of drawing code serves programs with different uniforms.
struct Program {
  GLuint id = 0;
  bool valid = false;
  GLint model = -1, view = -1, projection = -1, normalMatrix = -1, cameraPos = -1;
  GLint ambient = -1, lightCount = -1, lightDir = -1, lightColor = -1;
  GLint cameraRight = -1, cameraUp = -1, maxScreen = -1;
  GLint transform = -1, texture = -1, clip = -1, hasClip = -1;
  // One uniform fed from the material. id is the engine's property id, and unit stays -1 for
  // anything but a sampler.
  struct Prop {
    int id;
    GLint location;
    GLenum type;
    int unit;
  };
  std::vector<Prop> props;
  // What the program's uniforms hold (they keep their values between uses), so that draws of
  // one material under one camera set little more than their model matrix.
  uint64_t cameraPass = 0;  // the camera pass whose view and ambient are set; 0: none
  uint64_t materialId = 0, materialVersion = 0;  // whose values are set; 0: unknown
  // Raw pointers, bound again only while materialId and materialVersion match the material being
  // drawn. The slots run parallel to props, with null for properties that are not samplers.
  std::vector<const Texture*> textures;          // per sampler property, of that material
  LightSet lights;
  bool lightsSet = false;
};

// Builds a program and looks up its uniforms. On failure the result has valid false and id 0. On
// success no program is left in use, so a caller that tracks the current program must forget it.
Program Link(const ShaderSource& src, const std::string& name) {
  Program p;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, src.vertex, name);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, src.fragment, name);
  // One stage may have compiled while the other failed, so each is freed on its own.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return p;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // GL only marks attached shaders for deletion and keeps them until the program itself goes, so
  // the program stays usable.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    LogError("shader \"" + name + "\" does not link: " + log);
    glDeleteProgram(id);
    return p;
  }
  p.id = id;
  p.valid = true;
  auto loc = [&](const char* n) { return glGetUniformLocation(id, n); };
  p.model = loc("u_Model");
  p.view = loc("u_View");
  p.projection = loc("u_Projection");
  p.normalMatrix = loc("u_NormalMatrix");
  p.cameraPos = loc("u_CameraPosition");
  p.ambient = loc("u_AmbientColor");
  p.lightCount = loc("u_LightCount");
  p.lightDir = loc("u_LightDirection[0]");
  p.lightColor = loc("u_LightColor[0]");
  p.cameraRight = loc("u_CameraRight");
  p.cameraUp = loc("u_CameraUp");
  p.maxScreen = loc("u_MaxScreenSize");
  p.transform = loc("u_Transform");
  p.texture = loc("u_Texture");
  p.clip = loc("u_Clip");
  p.hasClip = loc("u_HasClip");
  // Every uniform named like a material property ("_BaseColor") is fed from the material.
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  int unit = 0;
  glUseProgram(id);
  for (GLint i = 0; i < count; ++i) {
    char buf[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, GLuint(i), sizeof buf, &len, &size, &type, buf);
    // Names starting with "u_" are set by the back end itself and were looked up above. Uniforms
    // the driver dropped as unused are not listed, so they cost nothing per draw.
    if (len <= 0 || buf[0] != '_') continue;
    std::string uname(buf, size_t(len));
    // Arrays are listed as "_Name[0]", while the property is called "_Name".
    if (auto b = uname.find('['); b != std::string::npos) uname.resize(b);
    Program::Prop prop{PropertyToID(uname), glGetUniformLocation(id, uname.c_str()), type, -1};
    if (type == GL_SAMPLER_2D) {
      // Unit 0 is the overlay's; material textures start at 1.
      prop.unit = ++unit;
      // glUniform1i writes to the program in use, which is why glUseProgram comes before the loop.
      // The unit never changes afterwards; only the texture bound to it does.
      glUniform1i(prop.location, prop.unit);
    }
    p.props.push_back(prop);
  }
  if (p.texture >= 0) glUniform1i(p.texture, 0);
  glUseProgram(0);
  return p;
}

// Translates a material's blend number: 5 as source and 10 as destination give ordinary alpha
// blending. Numbers outside 0..10 count as GL_ONE.
GLenum BlendFactor(int f) {
  switch (f) {
    case 0:
      return GL_ZERO;
    case 1:
      return GL_ONE;
    case 2:
      return GL_DST_COLOR;
    case 3:
      return GL_SRC_COLOR;
    case 4:
      return GL_ONE_MINUS_DST_COLOR;
    case 5:
      return GL_SRC_ALPHA;
    case 6:
      return GL_ONE_MINUS_SRC_COLOR;
    case 7:
      return GL_DST_ALPHA;
    case 8:
      return GL_ONE_MINUS_DST_ALPHA;
    case 9:
      return GL_SRC_ALPHA_SATURATE;
    case 10:
      return GL_ONE_MINUS_SRC_ALPHA;
    default:
      return GL_ONE;
  }
}

// A mesh's GL objects and the version of the data they hold. vao is 0 until the first upload, and
// the byte counts are the buffers' allocated sizes, which for streamed meshes may exceed the data.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  uint64_t version = 0;
  GLsizei indexCount = 0;
  GLsizeiptr vboBytes = 0, eboBytes = 0;
  uint64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

// With one sample, cameras draw straight into fbo. With more they draw into msFbo, and EndCamera()
// copies the result into color, the texture that materials sample and ReadTarget() reads. drawn
// tells whether a camera has begun on the target since it was built.
struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  int width = 0, height = 0, samples = 1, depthBits = 0;
  bool drawn = false;
};

// One billboard as the instance buffer holds it: 16 bytes of position and size, 4 of colour, 4 of
// rotation. The attribute pointers in Init() must follow any change here.
struct BillboardGpu {
  glm::vec4 positionSize;
  glm::u8vec4 color;
  float rotation;
};
static_assert(sizeof(BillboardGpu) == 24);

// Draws frames with OpenGL, which needs its context current for every call, the destructor
// included. A frame runs BeginFrame, then BeginCamera, Draw and EndCamera for a camera, then
// overlays and EndFrame. The class remembers the program, blend, depth-write and cull state it
// last set and skips calls that would change nothing, so code that changes such state directly
// must also update or reset the matching member.
class GLBackend final : public Backend {
 public:
  bool Init() {
    // epoxy gives the version as major * 10 + minor: 33 is 3.3, and 21 is reported below as "2.1".
    if (epoxy_gl_version() < 33) {
      LogError("OpenGL 3.3 is required; the context offers " +
               std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10));
      return false;
    }
    overlayProgram_ = Link(builtin_shaders::OverlaySource(), "Overlay");
    ShaderSource bb = builtin_shaders::BillboardSource();
    billboardProgram_ = Link(bb, "Billboard");
    // The plain variant is linked first, as this replaces the fragment source with the textured
    // one.
    bb.fragment = builtin_shaders::WithDefine(bb.fragment, "BW_TEXTURED");
    billboardTextured_ = Link(bb, "Billboard (textured)");
    if (!overlayProgram_.valid || !billboardProgram_.valid || !billboardTextured_.valid)
      return false;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);

    // Bound wherever a texture is missing: multiplying by white leaves the other colours as they
    // are.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps, and a texture without them would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Billboards: one quad of corners, instanced.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &bbVao_);
    glBindVertexArray(bbVao_);
    glGenBuffers(1, &bbCorners_);
    glBindBuffer(GL_ARRAY_BUFFER, bbCorners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &bbInstances_);
    // An attribute pointer records the buffer bound at the time of the call, so the instance
    // buffer has to be bound before attributes 4 to 6 are described.
    glBindBuffer(GL_ARRAY_BUFFER, bbInstances_);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardGpu),
                          (void*)offsetof(BillboardGpu, positionSize));
    // A divisor of 1 moves on once per quad instead of once per corner, so all four corners share
    // one instance record.
    glVertexAttribDivisor(4, 1);
    glEnableVertexAttribArray(5);
    // GL_TRUE scales the bytes to 0..1: 255 arrives in the shader as 1.0.
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BillboardGpu),
                          (void*)offsetof(BillboardGpu, color));
    glVertexAttribDivisor(5, 1);
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, sizeof(BillboardGpu),
                          (void*)offsetof(BillboardGpu, rotation));
    glVertexAttribDivisor(6, 1);

    // Overlay: streamed vertices and indices.
    glGenVertexArrays(1, &ovVao_);
    glBindVertexArray(ovVao_);
    glGenBuffers(1, &ovVbo_);
    glGenBuffers(1, &ovEbo_);
    glBindBuffer(GL_ARRAY_BUFFER, ovVbo_);
    // The vertex array remembers its index buffer, so this binding must happen while ovVao_ is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ovEbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          (void*)offsetof(OverlayVertex, position));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          (void*)offsetof(OverlayVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          (void*)offsetof(OverlayVertex, color));
    glBindVertexArray(0);
    return true;
  }

  ~GLBackend() override {
    for (auto& [id, p] : programs_)
      if (p.id) glDeleteProgram(p.id);
    if (overlayProgram_.id) glDeleteProgram(overlayProgram_.id);
    if (billboardProgram_.id) glDeleteProgram(billboardProgram_.id);
    if (billboardTextured_.id) glDeleteProgram(billboardTextured_.id);
    for (auto& [id, m] : meshes_) FreeMesh(m);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : targets_) FreeTarget(t);
    GLuint bufs[] = {bbCorners_, bbInstances_, ovVbo_, ovEbo_};
    glDeleteBuffers(4, bufs);
    GLuint vaos[] = {bbVao_, ovVao_};
    glDeleteVertexArrays(2, vaos);
    glDeleteTextures(1, &white_);
  }

  bool needsGeometry() const override { return true; }

  void BeginFrame(int w, int h, bool clearScreen) override {
    frame_++;
    screenW_ = w;
    screenH_ = h;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    // Scissor, colour mask and depth mask all limit glClear, so they are opened up before
    // clearing.
    glDisable(GL_SCISSOR_TEST);
    if (clearScreen) {
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthMask(GL_TRUE);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, so geometry drawn again at the same depth replaces what is there.
    glDepthFunc(GL_LEQUAL);
    // Triangles that run clockwise on screen are front faces, the reverse of GL's default; the
    // culling in ApplyState() depends on it.
    glFrontFace(GL_CW);
    // Someone else (the GUI) may have changed the state since the last frame.
    currentProgram_ = 0;
    // -1 matches no real state, so the first ApplyState() of the frame sets everything.
    blend_ = zWrite_ = cull_ = -1;
    lastDraw_ = {};
  }

  void BeginCamera(const CameraView& v) override {
    // A new number makes each program take the view, projection and ambient light again at its
    // first draw under this camera. Counting starts at 1 because 0 in a program means none set.
    ++cameraPass_;
    lastDraw_ = {};
    Rect r = v.pixelRect;
    if (v.target) {
      // This may build the target, which leaves framebuffer 0 bound, so the bind has to come after
      // it.
      GpuTarget& t = EnsureTarget(*v.target);
      glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo ? t.msFbo : t.fbo);
      t.drawn = true;
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(GLint(r.x), GLint(r.y), GLsizei(r.width), GLsizei(r.height));
    if (v.clear != CameraClearFlags::Nothing) {
      // glClear ignores the viewport; only the scissor keeps a camera with a partial rect from
      // wiping the rest of the target.
      glEnable(GL_SCISSOR_TEST);
      glScissor(GLint(r.x), GLint(r.y), GLsizei(r.width), GLsizei(r.height));
      glDepthMask(GL_TRUE);
      GLbitfield bits = GL_DEPTH_BUFFER_BIT;
      if (v.clear == CameraClearFlags::SolidColor) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(v.background.r, v.background.g, v.background.b, v.background.a);
        bits |= GL_COLOR_BUFFER_BIT;
      }
      glClear(bits);
      glDisable(GL_SCISSOR_TEST);
      // The depth mask was opened directly above, so the remembered state is brought into line.
      zWrite_ = 1;
    }
  }

  void EndCamera(const CameraView& v) override {
    if (!v.target) return;
    auto it = targets_.find(v.target->id());
    if (it == targets_.end()) return;
    GpuTarget& t = it->second;
    if (t.msFbo) {
      // Resolves the samples into the plain texture. A multisample resolve needs equal source and
      // destination sizes; only colour is copied, as the depth is not used after the camera.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
      glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Draws one item by setting the state, program, uniforms and mesh in turn, and leaves out
  // whatever the last draw or the program already holds. The ambient light is sent once per
  // program and camera pass, so it must be the same for all items of a pass.
  void Draw(const CameraView& v, const DrawItem& item, const Vector3& ambient) override {
    const Material& mat = *item.material;
    const PropertySet& block = item.renderer->propertyBlock().properties();
    // Sorting puts the draws of one material side by side: the second and later of a run
    // have nothing about the material to work out or set again.
    const bool sameMaterial =
        block.empty() && lastDraw_.id == mat.id() && lastDraw_.version == mat.version();
    if (!sameMaterial) lastState_ = mat.renderState();
    ApplyState(lastState_);
    // Armed again below only once this draw has set everything the next of its material skips.
    lastDraw_ = {};
    const RenderGeometry& g = item.geometry;
    if (g.billboards) {
      DrawBillboards(v, item);
      return;
    }
    if (!g.mesh) return;
    Program* prog = sameMaterial ? lastProgram_ : ProgramFor(mat, block);
    if (!prog) return;
    Use(*prog);
    glUniformMatrix4fv(prog->model, 1, GL_FALSE, &g.model[0][0]);
    if (prog->normalMatrix >= 0) {
      // The inverse transpose keeps normals at right angles to the surface under uneven scaling: a
      // model stretched by 2 along x scales the normal's x by 0.5.
      glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(g.model)));
      glUniformMatrix3fv(prog->normalMatrix, 1, GL_FALSE, &nm[0][0]);
    }
    if (prog->cameraPass != cameraPass_) {
      prog->cameraPass = cameraPass_;
      glUniformMatrix4fv(prog->view, 1, GL_FALSE, &v.view[0][0]);
      glUniformMatrix4fv(prog->projection, 1, GL_FALSE, &v.projection[0][0]);
      if (prog->cameraPos >= 0) glUniform3fv(prog->cameraPos, 1, &v.eye[0]);
      if (prog->ambient >= 0) glUniform3fv(prog->ambient, 1, &ambient[0]);
    }
    SetLights(*prog, item.lights);
    // Skipped within a run of one material: its uniforms stay in the program and its textures on
    // their units, since nothing between two such draws changes either.
    if (!sameMaterial) ApplyMaterial(*prog, mat, block);
    GpuMesh& gm = EnsureMesh(*g.mesh);
    // Values from a block must not pass for the material's, so such a draw leaves lastDraw_
    // cleared and the next one starts afresh.
    if (block.empty()) {
      lastDraw_ = {mat.id(), mat.version()};
      lastProgram_ = prog;
    }
    if (gm.indexCount == 0) return;
    glBindVertexArray(gm.vao);
    glDrawElements(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
  }

  // Draws a batch onto the window, over whatever is there. All vertices and indices are uploaded
  // once; then each command draws its range of indices, with transform, viewport and depth test
  // changed only when the segment changes.
  void DrawOverlay(const OverlayBatch& batch, int w, int h) override {
    if (batch.empty()) return;
    lastDraw_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Use(overlayProgram_);
    glBindVertexArray(ovVao_);
    glBindBuffer(GL_ARRAY_BUFFER, ovVbo_);
    StreamBuffer(GL_ARRAY_BUFFER, ovVboBytes_, batch.vertices().data(),
                 GLsizeiptr(batch.vertices().size() * sizeof(OverlayVertex)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ovEbo_);
    StreamBuffer(GL_ELEMENT_ARRAY_BUFFER, ovEboBytes_, batch.indices().data(),
                 GLsizeiptr(batch.indices().size() * sizeof(uint32_t)));
    glDisable(GL_CULL_FACE);
    // The GL calls here bypass ApplyState(), so the cull, blend and depth-write members are marked
    // unknown and the next scene draw sets them again.
    cull_ = -1;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blend_ = -1;
    glDepthMask(GL_FALSE);
    zWrite_ = -1;
    glActiveTexture(GL_TEXTURE0);
    // -1 matches no segment, so the first command sets up its own.
    int segment = -1;
    bool visible = true;
    for (const auto& cmd : batch.commands()) {
      if (cmd.segment != segment) {
        segment = cmd.segment;
        const auto& seg = batch.segments()[size_t(segment)];
        visible = true;
        if (seg.worldSpace) {
          if (!seg.camera) {
            // The flag outlasts this command: the segment's later commands do not come through
            // here again and are stopped by the visible test below.
            visible = false;
            continue;
          }
          // World-space vertices go from the segment's local space to the world and then through
          // its camera. The camera's pixel rectangle becomes the viewport, so they land where its
          // scene was drawn.
          Matrix4x4 m = seg.camera->viewProjectionMatrix() * seg.localToWorld;
          glUniformMatrix4fv(overlayProgram_.transform, 1, GL_FALSE, &m[0][0]);
          Rect r = seg.camera->pixelRect();
          glViewport(GLint(r.x), GLint(r.y), GLsizei(r.width), GLsizei(r.height));
          if (seg.depthTest) {
            glEnable(GL_DEPTH_TEST);
          } else {
            glDisable(GL_DEPTH_TEST);
          }
        } else {
          // Maps pixels with the origin at the bottom left to clip space: (0, 0) goes to (-1, -1)
          // and (w, h) to (1, 1).
          Matrix4x4 m = glm::ortho(0.0f, float(w), 0.0f, float(h), -1.0f, 1.0f);
          glUniformMatrix4fv(overlayProgram_.transform, 1, GL_FALSE, &m[0][0]);
          glViewport(0, 0, w, h);
          glDisable(GL_DEPTH_TEST);
        }
      }
      if (!visible || cmd.indexCount == 0) continue;
      BindTexture(cmd.texture);
      glUniform1i(overlayProgram_.hasClip, cmd.hasClip ? 1 : 0);
      if (cmd.hasClip) {
        glUniform4f(overlayProgram_.clip, cmd.clip.xMin(), cmd.clip.yMin(), cmd.clip.xMax(),
                    cmd.clip.yMax());
      }
      // GL wants a byte offset into the bound index buffer: firstIndex 6 becomes 24.
      glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
                     (void*)(uintptr_t(cmd.firstIndex) * sizeof(uint32_t)));
    }
    // BeginFrame() is otherwise the only place that turns the depth test on, so a scene drawn
    // later in the frame relies on this.
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, w, h);
    glBindVertexArray(0);
  }

  // Unbinds the vertex array and program so that GL code run between frames cannot alter them by
  // accident.
  void EndFrame() override {
    glBindVertexArray(0);
    glUseProgram(0);
    currentProgram_ = 0;
    if (frame_ % 300 == 0) Evict();
  }

  void UploadTexture(const Texture2D& t) override { EnsureTexture(t); }

  bool CreateTarget(const RenderTexture& t) override {
    EnsureTarget(t);
    return true;
  }

  void ReleaseTarget(uint64_t id) override {
    auto it = targets_.find(id);
    if (it == targets_.end()) return;
    FreeTarget(it->second);
    targets_.erase(it);
  }

  // Gives RGBA bytes, bottom row first as GL stores them, and nothing for a target no camera has
  // drawn. It reads the resolved image, so with several samples the camera must have ended first.
  std::vector<uint8_t> ReadTarget(const RenderTexture& t) override {
    auto it = targets_.find(t.id());
    if (it == targets_.end() || !it->second.drawn) return {};
    GpuTarget& g = it->second;
    std::vector<uint8_t> px(size_t(g.width) * size_t(g.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return px;
  }

  // Reads the back buffer at the size given to the last BeginFrame(). It has to run before the
  // buffers are swapped, as their contents are undefined after that.
  std::vector<uint8_t> ReadScreen(int& w, int& h) override {
    w = screenW_;
    h = screenH_;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }

 private:
  void Use(const Program& p) {
    if (currentProgram_ != p.id) {
      glUseProgram(p.id);
      currentProgram_ = p.id;
    }
  }

  void ApplyState(const Material::State& st) {
    // Packs both factors into one number to compare: 5 and 10 give 5 * 256 + 10 + 1 = 1291. The 1
    // keeps factors 0 and 0 apart from blending switched off, which is 0.
    int blend = st.blend ? (st.srcBlend << 8 | st.dstBlend) + 1 : 0;
    if (blend != blend_) {
      if (st.blend) {
        glEnable(GL_BLEND);
        // Alpha accumulates as coverage so the frame stays opaque where the scene is.
        glBlendFuncSeparate(BlendFactor(st.srcBlend), BlendFactor(st.dstBlend), GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      blend_ = blend;
    }
    int z = st.zWrite ? 1 : 0;
    if (z != zWrite_) {
      glDepthMask(st.zWrite ? GL_TRUE : GL_FALSE);
      zWrite_ = z;
    }
    // 0 shows both sides, 1 hides front faces and any other value hides back faces.
    if (st.cull != cull_) {
      if (st.cull == 0) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(st.cull == 1 ? GL_FRONT : GL_BACK);
      }
      cull_ = st.cull;
    }
  }

  // A texture property that is present but null counts as no texture, so the material gets the
  // cheaper untextured variant.
  static bool HasMainTexture(const Material& m, const PropertySet& block) {
    static const int mainTex = PropertyToID("_MainTex");
    auto* bt = block.FindTexture(mainTex);
    auto* mt = m.properties().FindTexture(mainTex);
    return (bt && *bt) || (mt && *mt);
  }

  // Built-in shaders come in a textured and an untextured variant; registered ones as written.
  Program* ProgramFor(const Material& m, const PropertySet& block) {
    const Shader* s = m.shader().get();
    if (!s) return nullptr;
    bool variant = s->kind() != Shader::Kind::Custom && HasMainTexture(m, block);
    // Each shader takes two neighbouring keys: id 7 uses 14 for the plain variant and 15 for the
    // textured one.
    uint64_t key = s->id() * 2 + (variant ? 1 : 0);
    auto it = programs_.find(key);
    if (it == programs_.end()) {
      ShaderSource src = s->source();
      if (variant) src.fragment = builtin_shaders::WithDefine(src.fragment, "BW_TEXTURED");
      // Failed links are stored too, so a broken shader is compiled and logged once rather than at
      // every draw.
      it = programs_.emplace(key, Link(src, s->name())).first;
      currentProgram_ = 0;  // linking leaves no program in use
    }
    // Pointers to the map's elements survive rehashing, and entries stay until the back end goes,
    // so lastProgram_ may hold on to the result.
    return it->second.valid ? &it->second : nullptr;
  }

  // The value of a vector property: the renderer's block, then the material, then (for the
  // base colour) its older names, then the shader's default, then white for colours.
  Vector4 VectorValue(int id, const Material& m, const PropertySet& block) {
    static const int base = PropertyToID("_BaseColor");
    static const int legacy = PropertyToID("_Color");
    static const int tint = PropertyToID("_TintColor");
    if (const Vector4* v = block.FindVector(id)) return *v;
    if (const Vector4* v = m.properties().FindVector(id)) return *v;
    if (id == base) {
      if (const Vector4* v = block.FindVector(legacy)) return *v;
      if (const Vector4* v = m.properties().FindVector(legacy)) return *v;
      if (const Vector4* v = m.properties().FindVector(tint)) return *v;
      // The base colour ends here, in white, without asking the shader for a declared default.
      // Other properties go on to that default and then to zero.
      return Vector4(1);
    }
    if (m.shader())
      if (const ShaderProperty* p = m.shader()->FindProperty(PropertyName(id)))
        return p->defaultValue;
    return Vector4(0);
  }

  // Looks in the block, then the material, then takes the x of the shader's default, and ends at
  // 0.
  float FloatValue(int id, const Material& m, const PropertySet& block) {
    if (const float* v = block.FindFloat(id)) return *v;
    if (const float* v = m.properties().FindFloat(id)) return *v;
    if (m.shader())
      if (const ShaderProperty* p = m.shader()->FindProperty(PropertyName(id)))
        return p->defaultValue.x;
    return 0;
  }

  // Light uniforms keep their values in the program: most draws light as the last did.
  static void SetLights(Program& prog, const LightSet& lights) {
    if (prog.lightsSet && SameLights(prog.lights, lights)) return;
    prog.lights = lights;
    prog.lightsSet = true;
    if (prog.lightCount >= 0) glUniform1i(prog.lightCount, lights.count);
    // With no lights the arrays keep their old contents, which the shader's loop does not read.
    // When lights return, the count differs, so SameLights() fails and the arrays are sent again.
    if (lights.count > 0) {
      if (prog.lightDir >= 0) glUniform3fv(prog.lightDir, lights.count, &lights.direction[0][0]);
      if (prog.lightColor >= 0) glUniform3fv(prog.lightColor, lights.count, &lights.color[0][0]);
    }
  }

  static bool SameLights(const LightSet& a, const LightSet& b) {
    if (a.count != b.count) return false;
    // Entries past count are leftovers and are not compared.
    for (int i = 0; i < a.count; ++i)
      if (a.direction[i] != b.direction[i] || a.color[i] != b.color[i]) return false;
    return true;
  }

  // The material's values go to the program when it last held another material's (or a
  // property block's); the textures are bound again in any case, as every program shares the
  // texture units.
  void ApplyMaterial(Program& prog, const Material& m, const PropertySet& block) {
    if (!block.empty()) {
      SetProperties(prog, m, block);
      // The uniforms now mix block and material values, so the program is marked as holding no
      // known material and the next plain draw sends everything.
      prog.materialId = 0;
      return;
    }
    if (prog.materialId == m.id() && prog.materialVersion == m.version()) {
      for (size_t i = 0; i < prog.props.size(); ++i) {
        if (prog.props[i].type != GL_SAMPLER_2D) continue;
        glActiveTexture(GLenum(GL_TEXTURE0 + prog.props[i].unit));
        // BindTexture() also uploads a texture that has changed since and marks it as used, which
        // keeps Evict() from freeing it.
        BindTexture(prog.textures[i]);
        glActiveTexture(GL_TEXTURE0);
      }
      return;
    }
    SetProperties(prog, m, block);
    prog.materialId = m.id();
    prog.materialVersion = m.version();
  }

  // Sends every property the program declares, chosen by its GLSL type. The program must already
  // be in use, as the glUniform calls go to the current one.
  void SetProperties(Program& prog, const Material& m, const PropertySet& block) {
    prog.textures.assign(prog.props.size(), nullptr);
    for (size_t i = 0; i < prog.props.size(); ++i) {
      const Program::Prop& p = prog.props[i];
      switch (p.type) {
        case GL_FLOAT_VEC4: {
          Vector4 v = VectorValue(p.id, m, block);
          glUniform4fv(p.location, 1, &v[0]);
          break;
        }
        case GL_FLOAT_VEC3: {
          Vector4 v = VectorValue(p.id, m, block);
          // Passes the address of a four-part vector, of which GL reads the first three.
          glUniform3fv(p.location, 1, &v[0]);
          break;
        }
        case GL_FLOAT_VEC2: {
          Vector4 v = VectorValue(p.id, m, block);
          glUniform2fv(p.location, 1, &v[0]);
          break;
        }
        case GL_FLOAT:
          glUniform1f(p.location, FloatValue(p.id, m, block));
          break;
        case GL_INT:
        case GL_BOOL:
          // The value is cut, not rounded: 1.9 becomes 1.
          glUniform1i(p.location, int(FloatValue(p.id, m, block)));
          break;
        case GL_SAMPLER_2D: {
          const Texture* t = nullptr;
          if (auto* bt = block.FindTexture(p.id)) t = bt->get();
          // A null texture in the block falls back to the material's; if that is missing too,
          // BindTexture() uses white.
          if (!t)
            if (auto* mt = m.properties().FindTexture(p.id)) t = mt->get();
          prog.textures[i] = t;
          glActiveTexture(GLenum(GL_TEXTURE0 + p.unit));
          BindTexture(t);
          // Unit 0 stays the active one between calls, so a texture uploaded on its own is bound
          // there and does not displace a material's texture.
          glActiveTexture(GL_TEXTURE0);
          break;
        }
        default:
          break;
      }
    }
  }

  // Draws all billboards of an item in one instanced call. The back end's billboard programs are
  // used whatever the material's shader; the material supplies only property values, textures and
  // the render state that Draw() has already applied.
  void DrawBillboards(const CameraView& v, const DrawItem& item) {
    const auto& list = *item.geometry.billboards;
    if (list.empty()) return;
    const PropertySet& block = item.renderer->propertyBlock().properties();
    Program& prog = HasMainTexture(*item.material, block) ? billboardTextured_ : billboardProgram_;
    Use(prog);
    if (prog.cameraPass != cameraPass_) {
      prog.cameraPass = cameraPass_;
      glUniformMatrix4fv(prog.view, 1, GL_FALSE, &v.view[0][0]);
      glUniformMatrix4fv(prog.projection, 1, GL_FALSE, &v.projection[0][0]);
      glUniform3fv(prog.cameraRight, 1, &v.right[0]);
      glUniform3fv(prog.cameraUp, 1, &v.up[0]);
    }
    // Sent for every batch, as the limit belongs to the item and not to the camera pass.
    glUniform1f(prog.maxScreen, item.geometry.maxScreenSize);
    ApplyMaterial(prog, *item.material, block);
    bbScratch_.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      bbScratch_[i].positionSize = glm::vec4(list[i].position, list[i].size);
      bbScratch_[i].color = list[i].color;
      bbScratch_[i].rotation = list[i].rotation;
    }
    glBindVertexArray(bbVao_);
    glBindBuffer(GL_ARRAY_BUFFER, bbInstances_);
    StreamBuffer(GL_ARRAY_BUFFER, bbBytes_, bbScratch_.data(),
                 GLsizeiptr(bbScratch_.size() * sizeof(BillboardGpu)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(list.size()));
  }

  // Replaces a streamed buffer's contents, growing it when needed.
  static void StreamBuffer(GLenum target, GLsizeiptr& capacity, const void* data,
                           GLsizeiptr bytes) {
    if (bytes > capacity) {
      // Growing to at least double keeps reallocations rare: from 100 bytes, a need of 120 gives
      // 200 and a need of 300 gives 300.
      capacity = std::max(bytes, capacity * 2);
      glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    } else {
      // Fresh storage under the same name lets the driver finish earlier draws from the old
      // contents instead of making this upload wait for them.
      glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);  // orphan
    }
    glBufferSubData(target, 0, bytes, data);
  }

  // Returns the mesh's GL buffers, uploading only when the version has changed or nothing was
  // uploaded yet. The vao test covers a mesh whose own version is still the entry's initial 0.
  GpuMesh& EnsureMesh(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsed = frame_;
    if (g.version == mesh.version() && g.vao) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
      // One vertex is 12 floats, 48 bytes: position from float 0, normal from 3, colour from 6 and
      // UV from 10. The packing loop below and the attribute numbers in the shaders must agree
      // with this.
      const GLsizei stride = 12 * sizeof(float);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)(10 * sizeof(float)));
    }
    // Binding the index buffer changes whichever vertex array is bound, so the mesh's own must be
    // current before the uploads.
    glBindVertexArray(g.vao);
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    const auto& uv = mesh.uvs();
    scratch_.resize(v.size() * 12);
    for (size_t i = 0; i < v.size(); ++i) {
      float* o = &scratch_[i * 12];
      // Normals, colours and UVs may be shorter than the vertex list; missing ones become an
      // upward normal, white and (0, 0).
      Vector3 nn = i < n.size() ? n[i] : Vector3(0, 1, 0);
      Vector4 cc = i < c.size() ? c[i] : Vector4(1);
      Vector2 tt = i < uv.size() ? uv[i] : Vector2(0);
      o[0] = v[i].x;
      o[1] = v[i].y;
      o[2] = v[i].z;
      o[3] = nn.x;
      o[4] = nn.y;
      o[5] = nn.z;
      o[6] = cc.r;
      o[7] = cc.g;
      o[8] = cc.b;
      o[9] = cc.a;
      o[10] = tt.x;
      o[11] = tt.y;
    }
    GLsizeiptr vbytes = GLsizeiptr(scratch_.size() * sizeof(float));
    GLsizeiptr ibytes = GLsizeiptr(mesh.triangles().size() * sizeof(uint32_t));
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Meshes that change often reuse a growing buffer, while the others get one of exactly the
    // right size.
    if (mesh.isDynamic()) {
      StreamBuffer(GL_ARRAY_BUFFER, g.vboBytes, scratch_.data(), vbytes);
    } else {
      glBufferData(GL_ARRAY_BUFFER, vbytes, scratch_.data(), GL_STATIC_DRAW);
      g.vboBytes = vbytes;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    if (mesh.isDynamic()) {
      StreamBuffer(GL_ELEMENT_ARRAY_BUFFER, g.eboBytes, mesh.triangles().data(), ibytes);
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, mesh.triangles().data(), GL_STATIC_DRAW);
      g.eboBytes = ibytes;
    }
    g.indexCount = GLsizei(mesh.triangles().size());
    g.version = mesh.version();
    return g;
  }

  static void FreeMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m = GpuMesh{};
  }

  // Acts on the texture bound at the moment. The mipmap filter is chosen only when mipmaps exist,
  // since sampling without them would find the texture incomplete.
  static void ApplySampling(const Texture& t, bool mipmaps) {
    GLint mag = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = t.filterMode() == FilterMode::Point ? GL_NEAREST
                : mipmaps                           ? GL_LINEAR_MIPMAP_LINEAR
                                                    : GL_LINEAR;
    GLint wrap = t.wrapMode() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }

  // Binds the texture only when it uploads; on a hit it just returns the name, so BindTexture()
  // binds it in either case.
  GLuint EnsureTexture(const Texture2D& t) {
    GpuTexture& g = textures_[t.id()];
    g.lastUsed = frame_;
    if (g.id && g.version == t.version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.pixels().data());
    bool mips = t.filterMode() == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling(t, mips);
    g.version = t.version();
    return g.id;
  }

  // Binds to the active unit, so callers pick the unit first. For a render texture it takes the
  // resolved colour image, and for null the white pixel.
  void BindTexture(const Texture* t) {
    GLuint id = white_;
    if (t) {
      if (t->isRenderTexture()) {
        const auto& rt = static_cast<const RenderTexture&>(*t);
        GpuTarget& g = EnsureTarget(rt);
        id = g.color;
      } else {
        id = EnsureTexture(static_cast<const Texture2D&>(*t));
      }
    }
    glBindTexture(GL_TEXTURE_2D, id);
  }

  GpuTarget& EnsureTarget(const RenderTexture& rt) {
    GpuTarget& t = targets_[rt.id()];
    // A request for 8 samples on a driver that offers 4 gives 4. The comparison below uses the
    // reduced number, or the target would be rebuilt at every call.
    int samples = std::min(rt.antiAliasing(), std::max(maxSamples_, 1));
    if (t.fbo && t.width == rt.width() && t.height == rt.height() && t.samples == samples &&
        t.depthBits == rt.depthBits())
      return t;
    // A change of size, samples or depth rebuilds the target from nothing: the old image is lost
    // and drawn goes back to false. For a new entry there is nothing to free.
    FreeTarget(t);
    t.width = rt.width();
    t.height = rt.height();
    t.samples = samples;
    t.depthBits = rt.depthBits();
    // 24 bits or more get a 24-bit buffer, and anything lower gets 16.
    GLenum depthFormat = rt.depthBits() >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    ApplySampling(rt, false);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // With several samples the scene is drawn into msFbo, which has its own depth buffer, so the
    // resolve target needs none.
    if (samples <= 1 && rt.depthBits() > 0) {
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, t.width, t.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      LogError("render texture " + std::to_string(t.width) + "x" + std::to_string(t.height) +
               " is incomplete");
    if (samples > 1) {
      glGenFramebuffers(1, &t.msFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
      glGenRenderbuffers(1, &t.msColor);
      glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, t.width, t.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
      if (rt.depthBits() > 0) {
        glGenRenderbuffers(1, &t.msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
      }
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LogError("multisampled render texture is incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return t;
  }

  static void FreeTarget(GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
    if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
    t = GpuTarget{};
  }

  // Frees meshes and textures that no recent frame used; one that is needed again is simply
  // uploaded anew. Render targets stay until ReleaseTarget(), as their image could not be rebuilt
  // from engine data, and programs stay until the back end goes.
  void Evict() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
        FreeMesh(it->second);
        // erase() returns the next entry, so the iterator moves on only in the other branch.
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }

  Program overlayProgram_;
  Program billboardProgram_;
  Program billboardTextured_;
  std::unordered_map<uint64_t, Program> programs_;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::unordered_map<uint64_t, GpuTarget> targets_;
  GLuint white_ = 0;
  GLuint bbVao_ = 0, bbCorners_ = 0, bbInstances_ = 0;
  // The allocated size of the instance buffer, kept up to date by StreamBuffer(); the overlay's
  // two sizes below work the same way.
  GLsizeiptr bbBytes_ = 0;
  GLuint ovVao_ = 0, ovVbo_ = 0, ovEbo_ = 0;
  GLsizeiptr ovVboBytes_ = 0, ovEboBytes_ = 0;
  GLint maxSamples_ = 1;
  GLuint currentProgram_ = 0;
  // The blend key, depth write and cull mode last set through ApplyState(); -1 means unknown.
  int blend_ = -1, zWrite_ = -1, cull_ = -1;
  uint64_t cameraPass_ = 0;
  // The material of the last scene draw, when it had no property block (id 0: none), with the
  // state and program it resolved to.
  struct DrawnMaterial {
    uint64_t id = 0, version = 0;
  } lastDraw_;
  Material::State lastState_;
  Program* lastProgram_ = nullptr;
  uint64_t frame_ = 0;
  int screenW_ = 0, screenH_ = 0;
  // Kept between uploads so that packing vertices does not allocate memory each time.
  std::vector<float> scratch_;
  std::vector<BillboardGpu> bbScratch_;
};

}  // namespace

// Wants a current GL context, which Init() checks for its version and uses to build the shared
// programs and buffers.
std::unique_ptr<Backend> CreateGLBackend() {
  auto be = std::make_unique<GLBackend>();
  if (!be->Init()) return nullptr;
  return be;
}

}  // namespace engine::render
