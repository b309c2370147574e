#pragma once
// The immediate-mode debug GUI (Dear ImGui) around Runtime::RunGuiPass (internal to the render
// library; the host sets it up).
//
// Windowed: each drawn frame opens a GUI frame, runs every component's OnGUI inside it and
// draws what they produced over the frame (nothing is drawn when no component drew anything).
// Frames with no OnGUI to run open no GUI frame at all.
// Headless: a GUI context with no renderer: OnGUI code runs the same, nothing is drawn.
// Without a host (plain tests) there is no GUI context and the pass does not run.

struct SDL_Window;
union SDL_Event;
struct ImFont;

namespace engine::render::gui {

bool InitWindowed(SDL_Window* window, void* glContext);
bool InitHeadless(int width, int height);
void Shutdown();
bool active();
// Forwards a window event to the GUI (mouse over the overlay and the like).
void ProcessEvent(const SDL_Event& event);
// Runs the GUI pass; returns whether anything was drawn.
bool RunFrame(int width, int height);
// Draws the last frame's GUI again (screenshots).
void Replay();
// The faces of debug boxes: DejaVu Sans at 12 pixels and DejaVu Sans Bold at 13 (with the
// dashes and bullets of the game's texts); the built-in font when the files are missing; none
// without a GUI.
ImFont* LabelFont();
ImFont* HeaderFont();

}  // namespace engine::render::gui
