#pragma once
// Small pieces every scene builder uses: a primitive with a material, and a solid block.

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace brasswold::scenes::kit {

// A primitive child placed and scaled locally, drawn with a shared material.
engine::core::GameObject* Visual(engine::render::PrimitiveType type, const std::string& name,
                                 engine::core::GameObject* parent, engine::Vector3 localPosition,
                                 engine::Vector3 scale,
                                 const std::shared_ptr<engine::render::Material>& material);

// A box collider centred at `centre` (world) with its model "<name> Model".
engine::core::GameObject* Block(const std::string& name, engine::core::GameObject* root,
                                engine::Vector3 centre, engine::Vector3 size,
                                const std::shared_ptr<engine::render::Material>& material);

}  // namespace brasswold::scenes::kit
