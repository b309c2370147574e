#include "game/abilities/ability_indicator.h"

#include <functional>
#include <map>

#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace brasswold::abilities {

namespace {

std::map<std::string, std::shared_ptr<engine::render::Material>>& Cache() {
  static auto* cache = new std::map<std::string, std::shared_ptr<engine::render::Material>>();
  return *cache;
}

// A hue picked from the path, so indicators of different loadouts differ; bright and mostly
// see-through, drawn on the ground under the combatant.
engine::Vector4 TintFor(const std::string& path) {
  static const engine::Vector4 kTints[] = {
      {1.00f, 0.78f, 0.25f, 0.35f}, {0.35f, 0.85f, 1.00f, 0.35f}, {0.55f, 1.00f, 0.45f, 0.35f},
      {1.00f, 0.45f, 0.80f, 0.35f}, {1.00f, 0.55f, 0.30f, 0.35f}, {0.70f, 0.55f, 1.00f, 0.35f},
  };
  return kTints[std::hash<std::string>{}(path) % std::size(kTints)];
}

}  // namespace

std::shared_ptr<engine::render::Material> ResolveIndicatorMaterial(const std::string& path) {
  if (path.empty()) return nullptr;
  auto& cache = Cache();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  auto material = engine::render::CreateUnlitMaterial(TintFor(path), path);
  material->SetRenderQueue(engine::render::render_queue::kTransparent);
  material->SetFloat("_ZWrite", 0.0f);
  material->SetFloat("_Cull", 0.0f);
  cache.emplace(path, material);
  return material;
}

}  // namespace brasswold::abilities
