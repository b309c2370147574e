/*
 * Turns a text map into an arena. The constructor checks the rows and keeps a copy; At and
 * CellCentre then give a cell's character and its world position, with the middle cell on the
 * origin. BuildArenaGeometry walks the cells from the bottom row up and from left to right, merges
 * runs of walls or cover into single blocks, and turns the other symbols into props, markers or
 * plain positions gathered in the returned ArenaGeometry. That walk also fixes the numbers in
 * object names and the order of the lists. Grass is planted last, when all bush beds are known.
 */
#include "game/scenes/arena_layout.h"

#include <memory>
#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/cover/bush_patch_builder.h"
#include "game/cover/destructible_obstacle.h"
#include "game/maps/map_marker.h"
#include "game/match/modes/mode_builders.h"
#include "game/match/spawn_system.h"
#include "game/scenes/scene_kit.h"

namespace brasswold::scenes {

namespace {

using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
namespace math = engine::math;
namespace physics = engine::physics;
namespace render = engine::render;

constexpr float kWallHeight = 2.4f;
constexpr float kCoverHeight = 1.0f;
// The border is drawn this low (its collider keeps the full wall height): the camera looks north
// over the south border, and a taller one hid the heroes standing against it.
constexpr float kBorderDrawnHeight = 0.7f;
constexpr float kGroundThickness = 0.5f;
// The floor's top lies just below 0: bodies standing at height 0 must not start a sweep
// already touching it.
constexpr float kGroundTop = -0.02f;
constexpr float kChestSize = 1.4f;
// The characters a map may use. The constructor refuses any other, so a new symbol has to be added
// here as well as in the switch of BuildArenaGeometry; without a case there it would build
// nothing.
constexpr std::string_view kLegend = "#=co*BRFHXbr.";

struct Palette {
  std::shared_ptr<render::Material> ground, border, wall, cover, chest, chestBand, bush, blue, red,
      neutral, reactor;
};

const Palette& Colours() {
  // Built on first use and kept, so all arenas share the same materials.
  static const Palette p = [] {
    Palette c;
    c.ground = render::CreateLitMaterial(Vector4(0.42f, 0.45f, 0.38f, 1), "Arena Ground");
    c.border = render::CreateLitMaterial(Vector4(0.36f, 0.34f, 0.33f, 1), "Arena Border");
    c.wall = render::CreateLitMaterial(Vector4(0.58f, 0.54f, 0.48f, 1), "Arena Wall");
    c.cover = render::CreateLitMaterial(Vector4(0.50f, 0.52f, 0.56f, 1), "Arena Cover");
    c.chest = render::CreateLitMaterial(Vector4(0.18f, 0.42f, 0.46f, 1), "Arena Chest");
    c.chestBand = render::CreateLitMaterial(Vector4(0.86f, 0.70f, 0.26f, 1), "Arena Chest Band");
    c.reactor = render::CreateLitMaterial(Vector4(0.30f, 0.85f, 0.80f, 1), "Arena Reactor");
    c.bush = render::CreateLitMaterial(Vector4(0.27f, 0.40f, 0.22f, 1), "Arena Bush Bed");
    c.blue = render::CreateLitMaterial(Vector4(0.25f, 0.45f, 0.95f, 1), "Arena Blue");
    c.red = render::CreateLitMaterial(Vector4(0.92f, 0.28f, 0.22f, 1), "Arena Red");
    c.neutral = render::CreateLitMaterial(Vector4(0.85f, 0.78f, 0.35f, 1), "Arena Neutral");
    return c;
  }();
  return p;
}

using kit::Visual;

// A solid block standing on the ground, its foot centred at `base`.
GameObject* Block(const std::string& name, GameObject* parent, Vector3 base, Vector3 size,
                  const std::shared_ptr<render::Material>& material) {
  // Lifts the foot position by half the height to get the block's centre: a wall 2.4 high with its
  // foot at 0 is centred at 1.2.
  return kit::Block(name, parent, base + Vector3(0, size.y / 2, 0), size, material);
}

// Stops bodies and shots like a wall, drawn low (see kBorderDrawnHeight).
GameObject* BorderWall(const std::string& name, GameObject* parent, Vector3 base, Vector3 size,
                       const std::shared_ptr<render::Material>& material) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform().SetPosition(base + Vector3(0, size.y / 2, 0));
  g->AddComponent<physics::BoxCollider>()->SetSize(size);
  // The model hangs below the collider's centre so that both stand on the ground. For a height of
  // 2.4 the centre is at 1.2 and the offset is (0.7 - 2.4) / 2 = -0.85, so the model is centred at
  // 0.35 and spans 0 to 0.7.
  Visual(render::PrimitiveType::Box, name + " Model", g, {0, (kBorderDrawnHeight - size.y) / 2, 0},
         {size.x, kBorderDrawnHeight, size.z}, material);
  return g;
}

// A chest reads apart from the crates: teal with a golden lid band, for the mode that breaks it.
GameObject* Chest(GameObject* parent, int index, Vector3 base) {
  const Vector3 size(kChestSize);
  GameObject* g = match::modes::BuildBattleRoyaleCrate(parent, index, base, size, Colours().chest);
  // The band is 0.04 wider than the chest, so it stands out 0.02 on each side instead of sharing
  // the chest's faces. Its centre is 0.72 * 1.4, about 1.01, above the chest's origin.
  Visual(render::PrimitiveType::Box, "Lid Band", g, {0, 0.72f * size.y, 0},
         {size.x + 0.04f, 0.16f, size.z + 0.04f}, Colours().chestBand);
  return g;
}

// A crate or barrel that breaks when shot to zero, its explosion from the arena's one pool.
GameObject* Obstacle(GameObject* parent, cover::ObstacleStyle style, const std::string& name,
                     Vector3 base, vfx::CombatVfxPool* effects) {
  cover::DestructibleObstacleOptions options;
  options.style = style;
  options.sharedEffects = effects;
  return cover::BuildDestructibleObstacle(parent, base, options, name)->gameObject();
}

GameObject* Marker(GameObject* parent, const std::string& name, Vector3 at, Vector3 facing,
                   maps::MapMarkerKind kind, const std::shared_ptr<render::Material>& colour) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform().SetPosition(at);
  // A zero facing keeps the default rotation. That happens for a free-for-all spawn on the centre
  // cell, whose facing is -at.
  if (math::SqrMagnitude(facing) > 0.0f) {
    g->transform().SetRotation(math::LookRotation(math::Normalized(facing)));
  }
  // Added before the development-only pad, because the marker is needed in every build; the
  // free-for-all case reads it back from the object.
  g->AddComponent<maps::MapMarker>()->Configure(kind, 1.0f);
  // A flat pad shows where the point lies, for whoever builds the arenas; a player would take
  // it for a combatant's marker.
  if (!engine::core::Runtime::devMode()) return g;
  Visual(render::PrimitiveType::Cylinder, "Pad", g, {0, 0.01f, 0}, {1.4f, 0.01f, 1.4f}, colour);
  return g;
}

}  // namespace

ArenaLayout::ArenaLayout(std::vector<std::string_view> rows) {
  // The emptiness test comes first because the width is read from the first row.
  if (rows.empty() || rows.front().empty()) throw std::invalid_argument("an arena needs cells");
  width_ = static_cast<int>(rows.front().size());
  height_ = static_cast<int>(rows.size());
  // An even size has no middle cell, and CellCentre would place the arena half a cell off the
  // origin.
  if (width_ % 2 == 0 || height_ % 2 == 0) {
    throw std::invalid_argument("arena sizes are odd, so that a cell sits on the origin");
  }
  for (std::string_view row : rows) {
    if (static_cast<int>(row.size()) != width_) {
      throw std::invalid_argument("arena rows differ in length");
    }
    for (char c : row) {
      if (kLegend.find(c) == std::string_view::npos) {
        throw std::invalid_argument(std::string("unknown arena cell '") + c + "'");
      }
    }
    // Copies the text, so the views passed in need not outlive the constructor.
    rows_.emplace_back(row);
  }
}

// Rows are written top first but y grows upward, so y = 0 reads the last row; with 3 rows, y = 2
// reads index 0. There is no bounds check: x and y must lie inside the map.
char ArenaLayout::At(int x, int y) const {
  return rows_[static_cast<size_t>(height_ - 1 - y)][static_cast<size_t>(x)];
}

// The integer halving finds the middle cell: for a width of 5, x = 2 gives 0 and x = 4 gives two
// cell sizes to the right.
Vector3 ArenaLayout::CellCentre(int x, int y) const {
  return {static_cast<float>(x - width_ / 2) * kCellSize, 0.0f,
          static_cast<float>(y - height_ / 2) * kCellSize};
}

int ArenaLayout::Count(char kind) const {
  int n = 0;
  for (const std::string& row : rows_) {
    for (char c : row) n += c == kind ? 1 : 0;
  }
  return n;
}

ArenaGeometry BuildArenaGeometry(const ArenaLayout& layout, const std::string& name) {
  const Palette& colour = Colours();
  ArenaGeometry g;
  g.root = GameObject::Create(name);
  GameObject* solids = GameObject::Create("Walls", g.root);
  GameObject* props = GameObject::Create("Props", g.root);
  // Crates and barrels break, their explosions from one pool of the arena.
  vfx::CombatVfxPool* effects =
      cover::AddObstacleEffects(GameObject::Create("Obstacle Effects", props));
  GameObject* bushes = GameObject::Create("Bush Beds", g.root);
  GameObject* markers = GameObject::Create("Markers", g.root);

  // The slab's foot lies one thickness below its top.
  Block("Ground", g.root, Vector3(0, kGroundTop - kGroundThickness, 0),
        Vector3(layout.WorldWidth(), kGroundThickness, layout.WorldDepth()), colour.ground);

  const float cell = ArenaLayout::kCellSize;
  for (int y = 0; y < layout.Height(); ++y) {
    // x is advanced in the body: past the whole run for walls and cover, by one for anything else.
    for (int x = 0; x < layout.Width();) {
      const char c = layout.At(x, y);
      if (c == '#' || c == '=') {
        // Extends the run over equal neighbours in this row. "###" starting at x = 2 ends at 4 and
        // becomes one block three cells long, centred on cell 3. Runs don't merge across rows.
        int end = x;
        while (end + 1 < layout.Width() && layout.At(end + 1, y) == c) ++end;
        const Vector3 from = layout.CellCentre(x, y);
        const Vector3 to = layout.CellCentre(end, y);
        const float length = static_cast<float>(end - x + 1) * cell;
        const bool wall = c == '#';
        // The whole run counts as border when it lies in an edge row or touches a side column, so
        // a wall reaching inward from the side is drawn low along its full length. Cover on the
        // edge is still built as cover.
        const bool border =
            wall && (y == 0 || y == layout.Height() - 1 || x == 0 || end == layout.Width() - 1);
        // Walls and cover share one counter that starts at 0, so the numbers within one kind can
        // skip.
        const std::string blockName =
            std::string(wall ? "Wall " : "Cover ") + std::to_string(g.blocks);
        const Vector3 size(length, wall ? kWallHeight : kCoverHeight, cell);
        if (border) {
          BorderWall(blockName, solids, (from + to) * 0.5f, size, colour.border);
        } else {
          Block(blockName, solids, (from + to) * 0.5f, size, wall ? colour.wall : colour.cover);
        }
        ++g.blocks;
        x = end + 1;
        continue;
      }
      const Vector3 at = layout.CellCentre(x, y);
      switch (c) {
        case 'c':
          g.crates.push_back(Obstacle(props, cover::ObstacleStyle::Crate,
                                      "Crate " + std::to_string(g.crates.size() + 1), at, effects));
          break;
        case 'o':
          g.barrels.push_back(Obstacle(props, cover::ObstacleStyle::Barrel,
                                       "Barrel " + std::to_string(g.barrels.size() + 1), at,
                                       effects));
          break;
        case 'H':
          g.chests.push_back(Chest(props, static_cast<int>(g.chests.size()) + 1, at));
          break;
        case 'X': {
          // A glowing pad where the cells appear; nothing on it blocks them.
          GameObject* pad = GameObject::Create("Reactor Pad", markers);
          pad->transform().SetPosition(at);
          Visual(render::PrimitiveType::Cylinder, "Pad", pad, {0, 0.02f, 0}, {3.2f, 0.02f, 3.2f},
                 colour.reactor);
          g.reactors.push_back(at);
          break;
        }
        case 'b':
          // Deposits leave only a position; no object is made for them.
          g.blueDeposits.push_back(at);
          break;
        case 'r':
          g.redDeposits.push_back(at);
          break;
        case '*': {
          GameObject* bed =
              GameObject::Create("Bush Bed " + std::to_string(g.bushBeds.size() + 1), bushes);
          bed->transform().SetPosition(at);
          Visual(render::PrimitiveType::Box, "Bed", bed, {0, 0.005f, 0}, {cell, 0.01f, cell},
                 colour.bush);
          g.bushBeds.push_back(bed);
          break;
        }
        case 'B':
        case 'R': {
          const bool blue = c == 'B';
          auto& list = blue ? g.blueSpawns : g.redSpawns;
          // Numbers run separately for each team. Blue faces +x and red -x, wherever the spawn
          // lies.
          GameObject* m = Marker(
              markers,
              std::string(blue ? "Blue Spawn " : "Red Spawn ") + std::to_string(list.size() + 1),
              at, Vector3(blue ? 1.0f : -1.0f, 0, 0),
              blue ? maps::MapMarkerKind::BlueSpawn : maps::MapMarkerKind::RedSpawn,
              blue ? colour.blue : colour.red);
          auto* point = m->AddComponent<match::TeamSpawnPoint>();
          point->Configure(blue ? common::TeamId::Blue : common::TeamId::Red);
          list.push_back(point);
          break;
        }
        case 'F': {
          // Passing -at as the facing turns the spawn towards the origin.
          GameObject* m =
              Marker(markers, "Free-For-All Spawn " + std::to_string(g.freeForAllSpawns.size() + 1),
                     at, -at, maps::MapMarkerKind::FFASpawn, colour.neutral);
          g.freeForAllSpawns.push_back(m->GetComponent<maps::MapMarker>());
          break;
        }
        // Only the empty '.' cell arrives here, as the constructor has rejected unknown
        // characters.
        default:
          break;
      }
      ++x;
    }
  }

  cover::PlantGrass(g.bushBeds);
  return g;
}

}  // namespace brasswold::scenes
