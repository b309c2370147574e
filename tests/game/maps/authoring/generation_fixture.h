#pragma once
// What the generator tests share: the shipped catalogue and templates, and settings made in
// code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/render/renderer.h"
#include "game/maps/authoring/map_asset_templates.h"
#include "game/maps/authoring/map_generation_settings.h"
#include "game/maps/authoring/registration.h"
#include "game/maps/map_asset_catalog.h"
#include "game/maps/registration.h"

namespace brasswold::maps::authoring::test {

inline void RegisterOnce() {
  static const bool registered = [] {
    engine::core::Runtime::SetHeadless(true);
    engine::assets::Resources::RegisterLoader<engine::core::ObjectTemplate>(
        [](const std::string& path) { return engine::core::Templates::Find(path); });
    RegisterMaps();
    RegisterMapAuthoring();
    return true;
  }();
  (void)registered;
}

inline std::shared_ptr<MapAssetCatalog> ShippedCatalog() {
  RegisterOnce();
  return engine::assets::Resources::Load<MapAssetCatalog>("Brasswold/Maps/MapAssetCatalog");
}

inline MapTemplate Asset(const std::string& objectName) {
  RegisterOnce();
  return engine::core::Templates::Find(MapAssetTemplatePath(objectName));
}

// A box of the given size under "Tests/MapGen/<name>", its centre lifted by `lift`.
inline MapTemplate BoxTemplate(const std::string& name, engine::Vector3 size, float lift = 0.0f) {
  return engine::core::Templates::Register(
      "Tests/MapGen/" + name, [=](engine::core::GameObject* parent) {
        auto* root = engine::core::GameObject::Create(name, parent);
        auto* box =
            engine::render::CreatePrimitive(engine::render::PrimitiveType::Box, "Box", root);
        box->transform().SetLocalPosition(engine::Vector3(0, lift, 0));
        box->transform().SetLocalScale(size);
        return root;
      });
}

// Default settings with the mode, size and seed, the shipped destructible crate, no themes and
// no border (the generator's own stages alone).
inline MapGenerationSettings Settings(common::GameModeKind mode, MapSize size, int32_t seed,
                                      MapTheme theme = MapTheme::Mixed) {
  MapGenerationSettings s;
  s.Configure(seed, size, mode, theme, MapGenerationStrategy::CompetitiveSymmetric, 1.0f, 3, 0.09f,
              0.12f, 0.025f, Asset("BW_Destructible_Crate"));
  return s;
}

class GenerationTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterOnce(); }
  void TearDown() override { engine::core::Runtime::Reset(); }
};

}  // namespace brasswold::maps::authoring::test
