#pragma once
// Materials of the ability indicator. A loadout names its indicator material by path; materials
// are not data assets, so the paths resolve here to shared translucent materials, one per path.

#include <memory>
#include <string>

namespace engine::render {
class Material;
}

namespace brasswold::abilities {

// The material for a path ("" gives none). The same path gives the same material.
std::shared_ptr<engine::render::Material> ResolveIndicatorMaterial(const std::string& path);

}  // namespace brasswold::abilities
