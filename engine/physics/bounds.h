#pragma once
// An axis-aligned box in world space (a collider's bounds).

#include "engine/math/bounds.h"

namespace engine::physics {

using Bounds = engine::Bounds;

}  // namespace engine::physics
