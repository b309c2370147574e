#include "engine/render/gui.h"

#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "engine/core/runtime.h"

namespace engine::render::gui {

namespace {
enum class Mode { None, Windowed, Headless };
Mode mode = Mode::None;
ImFont* labelFont = nullptr;
ImFont* headerFont = nullptr;

bool Readable(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file) std::fclose(file);
  return file != nullptr;
}

// The built-in font stays the first (the default of every box); the debug faces come after it.
void AddFonts(ImGuiIO& io) {
  io.Fonts->AddFontDefault();
  labelFont = headerFont = nullptr;
  const char* env = std::getenv("BRASSWOLD_FONT_DIR");
  const std::string dir = env && *env ? env : "/usr/share/fonts/truetype/dejavu";
  // Latin with its accents, and the dashes, bullets and ellipsis of the game's texts.
  static const ImWchar ranges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0};
  const std::string regular = dir + "/DejaVuSans.ttf";
  const std::string bold = dir + "/DejaVuSans-Bold.ttf";
  if (Readable(regular))
    labelFont = io.Fonts->AddFontFromFileTTF(regular.c_str(), 12, nullptr, ranges);
  if (Readable(bold)) headerFont = io.Fonts->AddFontFromFileTTF(bold.c_str(), 13, nullptr, ranges);
}

// What a skipped frame leaves behind of the window's input: characters and wheel turns a
// frame would have taken; the queue only empties inside a frame.
void DropQueuedInput() {
  ImGuiIO& io = ImGui::GetIO();
  io.InputQueueCharacters.resize(0);
  io.MouseWheel = io.MouseWheelH = 0;
}
}  // namespace

bool InitWindowed(SDL_Window* window, void* glContext) {
  if (mode != Mode::None) Shutdown();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  ImGui::StyleColorsDark();
  AddFonts(io);
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    ImGui::DestroyContext();
    return false;
  }
  mode = Mode::Windowed;
  return true;
}

bool InitHeadless(int width, int height) {
  if (mode != Mode::None) Shutdown();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(float(width), float(height));
  AddFonts(io);
  // Frames need a built font atlas even when nothing is drawn.
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  io.Fonts->SetTexID(nullptr);
  mode = Mode::Headless;
  return true;
}

void Shutdown() {
  if (mode == Mode::Windowed) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  if (mode != Mode::None) ImGui::DestroyContext();
  mode = Mode::None;
  labelFont = headerFont = nullptr;
}

bool active() {
  return mode != Mode::None;
}

void ProcessEvent(const SDL_Event& event) {
  if (mode == Mode::Windowed) ImGui_ImplSDL2_ProcessEvent(&event);
}

bool RunFrame(int width, int height) {
  if (mode == Mode::None) return false;
  // Most frames nothing draws in the overlay; a GUI frame of nothing still lays out its
  // implicit window and walks its lists.
  if (!engine::core::Runtime::HasGuiWork()) {
    DropQueuedInput();
    return false;
  }
  if (mode == Mode::Windowed) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
  } else {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DeltaTime = 1.0f / 60.0f;
  }
  ImGui::NewFrame();
  engine::core::Runtime::RunGuiPass();
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  bool drew = data && data->TotalVtxCount > 0;
  if (drew && mode == Mode::Windowed) ImGui_ImplOpenGL3_RenderDrawData(data);
  return drew;
}

void Replay() {
  if (mode != Mode::Windowed) return;
  ImDrawData* data = ImGui::GetDrawData();
  if (data && data->TotalVtxCount > 0) ImGui_ImplOpenGL3_RenderDrawData(data);
}

ImFont* LabelFont() {
  if (mode == Mode::None) return nullptr;
  return labelFont ? labelFont : ImGui::GetIO().Fonts->Fonts[0];
}

ImFont* HeaderFont() {
  if (mode == Mode::None) return nullptr;
  return headerFont ? headerFont : ImGui::GetIO().Fonts->Fonts[0];
}

}  // namespace engine::render::gui
