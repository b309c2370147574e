#pragma once
// The interface's own sprites, drawn in code: white shapes with soft (anti-aliased) edges that
// images tint with their colour. Panels and frames are 9-sliced so one sprite fits any size.
// Each sprite is made once and shared.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/ui_types.h"

namespace engine::ui::sprites {

// A filled rounded rectangle, corner radius in pixels (= UI units at the default scale).
std::shared_ptr<render::Sprite> RoundedPanel(int radius, int padding = 2);
// The outline of a rounded rectangle, `thickness` pixels wide.
std::shared_ptr<render::Sprite> RoundedFrame(int radius, int thickness);
// A filled disc and a ring, `diameter` pixels across.
std::shared_ptr<render::Sprite> Circle(int diameter);
std::shared_ptr<render::Sprite> Ring(int diameter, int thickness);
// A soft drop shadow panel (alpha fading out over `blur` pixels around a rounded rectangle).
std::shared_ptr<render::Sprite> Shadow(int radius, int blur);
// A vertical gradient from opaque at the bottom to clear at the top (fades, glows).
std::shared_ptr<render::Sprite> VerticalFade(int height);
// An opaque vertical gradient in its own colours, from `bottom` to `top`: a backdrop that keeps
// its look wherever only the sprite is carried over (images draw it with white).
std::shared_ptr<render::Sprite> VerticalGradient(Color bottom, Color top, int height = 256);
// A 64 x 64 icon: "pause", "play", "close", "check", "star", "lock", "gem", "coin", "gear",
// "arrow_left", "arrow_right", "plus", "minus", "heart", "bolt", "shield", "joystick", "target",
// "arrowhead" (a solid triangle pointing up).
// None for an unknown name.
std::shared_ptr<render::Sprite> Icon(std::string_view name);
const std::vector<const char*>& IconNames();

}  // namespace engine::ui::sprites
