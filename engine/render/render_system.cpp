#include "engine/render/render_system.h"

namespace engine::render {

namespace {
struct State {
  BackendKind backend = BackendKind::None;
  FrameStats stats;
  std::vector<DrawRecord> draws;
  bool gui = true;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void RenderSystem::StartNull() {
  S().backend = BackendKind::Null;
}
bool RenderSystem::StartOpenGL() {
  return false;
}
void RenderSystem::Stop() {
  S().backend = BackendKind::None;
}
BackendKind RenderSystem::backend() {
  return S().backend;
}
void RenderSystem::RenderFrame() {
  OverlayBatch::frame().Clear();
}
const FrameStats& RenderSystem::lastFrameStats() {
  return S().stats;
}
const std::vector<DrawRecord>& RenderSystem::lastFrameDraws() {
  return S().draws;
}
void RenderSystem::SetGuiPassEnabled(bool enabled) {
  S().gui = enabled;
}
bool RenderSystem::guiPassEnabled() {
  return S().gui;
}
std::vector<uint8_t> RenderSystem::ReadScreenPixels(int& width, int& height) {
  width = height = 0;
  return {};
}
void RenderSystem::UploadTexture(const Texture2D&) {}
bool RenderSystem::CreateTarget(RenderTexture&) {
  return true;
}
void RenderSystem::ReleaseTarget(const RenderTexture&) {}
std::vector<uint8_t> RenderSystem::ReadTarget(const RenderTexture&) {
  return {};
}

}  // namespace engine::render
