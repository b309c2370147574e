#pragma once
// A development scene for effects against walls ("--dev --scene wall-impacts"): the match
// camera's framing (13 m up, 55 degrees) looks north at a wall of full collider height. The same
// impacts and explosions play again and again on both sides of it, the left group in front of
// the wall, the right group close behind it, where the wall hides them from the camera.

#include <string_view>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace brasswold::scenes::dev {

inline constexpr std::string_view kWallImpactsScene = "Dev/WallImpacts";
inline constexpr std::string_view kWallImpactsWall = "Impact Wall";

// Plays the scene's effects in turn, one round every `interval` seconds.
class WallImpactsDriver : public engine::core::Component {
 public:
  float interval = 0.4f;
  int rounds() const { return rounds_; }

  void Update() override;

 private:
  double nextAt_ = 0.2;
  int rounds_ = 0;
};

// Where the scene plays its effects: x across the wall, in front (south) of it or behind it.
engine::Vector3 WallImpactPoint(int index, bool behind);
inline constexpr int kWallImpactPoints = 3;

void RegisterWallImpacts();

}  // namespace brasswold::scenes::dev
