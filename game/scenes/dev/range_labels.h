#pragma once
// Labels of the development ranges, readable at 1280 x 720: plates lying on the ground that
// name what stands behind them, and a panel on the screen for the figures a range counts.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"

namespace brasswold::scenes::dev {

struct GroundPlateStyle {
  engine::Vector2 size{250, 44};  // canvas units
  float unitsPerMetre = 100.0f;
  // Degrees about its own x axis: the plate faces a camera looking north and down this much.
  float tilt = 55.0f;
  float titleSize = 26.0f;
  float detailSize = 18.0f;
};

struct GroundPlate {
  engine::ui::Text* title = nullptr;
  engine::ui::Text* detail = nullptr;  // none without a detail line
};

// A dark plate whose lower edge rests on the ground at `at`: a bold title in `colour`, and under
// it a smaller detail line when `detail` is not empty.
GroundPlate CreateGroundPlate(engine::core::GameObject* parent, engine::render::Camera* camera,
                              engine::Vector3 at, const std::string& title,
                              const std::string& detail, engine::Vector4 colour,
                              const GroundPlateStyle& style = {});

// A screen panel (1280 x 720 reference) at the top left corner `at` with a bold heading and
// `columns` texts of lines side by side under it, which the range fills.
std::vector<engine::ui::Text*> CreateFiguresPanel(const std::string& name,
                                                  const std::string& heading, engine::Vector2 at,
                                                  engine::Vector2 size, int columns = 1);

}  // namespace brasswold::scenes::dev
