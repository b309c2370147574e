#include "engine/render/gui.h"

#include <SDL.h>
#include <imgui.h>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "engine/core/runtime.h"

namespace engine::render::gui {

namespace {
enum class Mode { None, Windowed, Headless };
Mode mode = Mode::None;
}  // namespace

bool InitWindowed(SDL_Window* window, void* glContext) {
  if (mode != Mode::None) Shutdown();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  ImGui::StyleColorsDark();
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
}

bool active() {
  return mode != Mode::None;
}

void ProcessEvent(const SDL_Event& event) {
  if (mode == Mode::Windowed) ImGui_ImplSDL2_ProcessEvent(&event);
}

bool RunFrame(int width, int height) {
  if (mode == Mode::None) return false;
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

}  // namespace engine::render::gui
