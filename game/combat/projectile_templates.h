#pragma once
// The built-in projectile templates: a trigger sphere on the layer that queries skip (so shots
// never hit each other), a glowing model and a trail. Headless runs build the same objects
// without materials.

#include <memory>
#include <string_view>

#include "engine/core/scene.h"

namespace brasswold::combat {

inline constexpr std::string_view kShellTemplate = "Brasswold/Projectiles/Shell";

// Registers the templates (once) and returns the shell.
std::shared_ptr<engine::core::ObjectTemplate> ShellTemplate();

}  // namespace brasswold::combat
