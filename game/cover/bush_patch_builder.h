#pragma once
// Scene-builder helpers for the map features of the arenas: bush patches (grass tiles a hero
// can hide in) and destructible obstacles. Call them while building a gameplay scene, before
// the match controller wakes (scene builders run inside a construction scope, so anything built
// in the same builder is in place when the controller's bush system looks for grass).
//
// Bushes: one grass tile per 2 m map cell. A tile is an object holding one of the listed
// gameplay grass meshes (MapMeshes::GrassTile, named in "BW_BushStealthSettings"); the bush
// system turns each into a concealing box 2 m wide and 3 m tall. Keep patches at least 2 x 2
// cells so a hero fits inside with room to move, and off the main routes.
//
// Obstacles: BuildDestructibleObstacle makes a breakable crate or barrel; MakeDestructible
// turns an existing prop (its children become the intact look, its colliders the blocking
// ones) into one. Heroes have 100 to 180 hit points; a crate takes about two heroes' worth.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/render/material.h"

namespace brasswold::vfx {
class CombatVfxPool;
}

namespace brasswold::cover {

class DestructibleObstacle;

inline constexpr float kBushCellSize = 2.0f;

// The shared material of the grass tiles (lit, green).
const std::shared_ptr<engine::render::Material>& GrassMaterial();

// One grass tile standing at `position` (world), named "Grass Tile". The variant picks the
// mesh; quarter turns rotate it about the vertical axis so neighbours do not repeat.
engine::core::GameObject* BuildGrassTile(engine::core::GameObject* parent, engine::Vector3 position,
                                         int variant = 0, int quarterTurns = 0);

// A patch of tiles under a new object named `name` at `centre`; each cell is an offset in whole
// map cells along X (x) and Z (y) from the centre cell.
engine::core::GameObject* BuildBushPatch(engine::core::GameObject* parent, engine::Vector3 centre,
                                         std::span<const engine::Vector2Int> cells,
                                         const std::string& name = "Bush Patch");
// A rectangle of width x depth cells centred on `centre` (even sizes centre on a cell corner).
engine::core::GameObject* BuildBushPatch(engine::core::GameObject* parent, engine::Vector3 centre,
                                         int width, int depth,
                                         const std::string& name = "Bush Patch");
// A grass tile on each object (a bed of an arena layout), as its child at its origin; returns
// the tiles.
std::vector<engine::core::GameObject*> PlantGrass(std::span<engine::core::GameObject* const> beds);

enum class ObstacleStyle { Crate, Barrel };

struct DestructibleObstacleOptions {
  ObstacleStyle style = ObstacleStyle::Crate;
  float maxHealth = 0.0f;  // 0: the style's default (crate 300, barrel 200)
  // The effect pool that plays the explosion; none: the obstacle gets a small one of its own.
  vfx::CombatVfxPool* sharedEffects = nullptr;
};

// A breakable crate (1.5 m cube) or barrel (1 m wide, 1.3 m tall) whose foot stands at
// `foot`, named `name` (the style's name when empty).
DestructibleObstacle* BuildDestructibleObstacle(engine::core::GameObject* parent,
                                                engine::Vector3 foot,
                                                const DestructibleObstacleOptions& options = {},
                                                const std::string& name = {});

// Makes an existing prop breakable: its current children move under a new "Intact" child, a
// "Wreck" child (inactive) is built from its size and colours, its non-trigger colliders
// become the obstacle's, and it gets a Health of `maxHealth` (unless it has one), an effect
// pool (unless `sharedEffects` is given) and a sound emitter.
DestructibleObstacle* MakeDestructible(engine::core::GameObject* prop, float maxHealth,
                                       vfx::CombatVfxPool* sharedEffects = nullptr);

inline constexpr float kCrateHealth = 300.0f;
inline constexpr float kBarrelHealth = 200.0f;

// The obstacles' own effect pool: the built-in explosion only, one made ahead.
vfx::CombatVfxPool* AddObstacleEffects(engine::core::GameObject* holder);

}  // namespace brasswold::cover
