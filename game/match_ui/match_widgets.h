#pragma once
// The building blocks of the match screens (HUD, plates, intro, result): labels in the
// screens' type scale, bars, filled overlays and placed rectangles, all coloured from the UI
// theme. Every label made here shows its text literally (rich text stays off), since match
// screens show player and bot names.

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine::ui {
struct UiTheme;
}

namespace brasswold::match_ui::widgets {

// Points of a parent rectangle, for anchors and pivots.
inline constexpr engine::Vector2 kTop{0.5f, 1};
inline constexpr engine::Vector2 kTopLeft{0, 1};
inline constexpr engine::Vector2 kTopRight{1, 1};
inline constexpr engine::Vector2 kBottom{0.5f, 0};
inline constexpr engine::Vector2 kBottomLeft{0, 0};
inline constexpr engine::Vector2 kBottomRight{1, 0};
inline constexpr engine::Vector2 kCentre{0.5f, 0.5f};

// The UI theme every match screen takes its colours from.
const engine::ui::UiTheme& Theme();
// Activates or deactivates an object, touching it only when that changes something (activation
// runs callbacks down the tree); nothing for none.
void SetShown(engine::core::GameObject* object, bool shown);

// The type scale of the match screens.
inline constexpr float kSmall = 16;
inline constexpr float kBody = 20;
inline constexpr float kLarge = 24;
inline constexpr float kTitle = 32;
inline constexpr float kHeadline = 44;
inline constexpr float kDisplay = 64;

// Places a rectangle by one anchor point of its parent (both anchors there) with a pivot.
engine::ui::RectTransform* Place(engine::core::GameObject* object, engine::Vector2 anchor,
                                 engine::Vector2 pivot, engine::Vector2 position,
                                 engine::Vector2 size);
// An empty rectangle placed like Place.
engine::core::GameObject* Box(const std::string& name, engine::core::GameObject* parent,
                              engine::Vector2 anchor, engine::Vector2 pivot,
                              engine::Vector2 position, engine::Vector2 size);
// A rounded panel placed like Place.
engine::ui::Image* Panel(const std::string& name, engine::core::GameObject* parent,
                         engine::ui::Color color, engine::Vector2 anchor, engine::Vector2 pivot,
                         engine::Vector2 position, engine::Vector2 size, int radius = 12);
// A label stretched over its parent (place it afterwards when it needs another box). Bold by
// default: the match screens are mostly figures and titles. It never wraps mid-glyph: long
// texts shrink to fit down to 60 % of the size.
engine::ui::Text* Label(const std::string& name, engine::core::GameObject* parent,
                        const std::string& text, float size, engine::ui::Color color,
                        engine::ui::TextAnchor alignment, bool bold = true);
// A bar the player cannot move: a track and a fill that follows the value (0..1).
engine::ui::Slider* Bar(const std::string& name, engine::core::GameObject* parent,
                        engine::ui::Color fill, engine::Vector2 size);
// An image filled by `method` from `origin`, stretched over its parent.
engine::ui::Image* Fill(const std::string& name, engine::core::GameObject* parent,
                        std::shared_ptr<engine::render::Sprite> sprite, engine::ui::Color color,
                        engine::ui::Image::FillMethod method, engine::ui::Image::Origin origin);
// A copy of a white sprite in a colour, for images whose colour is set by their sprite.
std::shared_ptr<engine::render::Sprite> Tinted(const std::shared_ptr<engine::render::Sprite>& white,
                                               engine::ui::Color color);

}  // namespace brasswold::match_ui::widgets
