/*
 * Builds grass and breakable props out of primitives, map meshes and components. Each way of
 * making grass ends in BuildGrassTile: the rectangle patch turns its size into a cell list for the
 * cell patch, and PlantGrass derives cells from the beds' positions. A crate or barrel is first
 * assembled as a plain prop with a collider and then passed to MakeDestructible, which also takes
 * props made elsewhere. That step measures the prop, moves its children under one object, adds the
 * hidden wreck and hands the parts to the obstacle component. Materials are kept in function-local
 * statics and shared between props.
 */
#include "game/cover/bush_patch_builder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/scene.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "game/audio/combat_audio_emitter.h"
#include "game/combat/health.h"
#include "game/common/audio_clip.h"
#include "game/cover/destructible_obstacle.h"
#include "game/maps/map_meshes.h"
#include "game/vfx/combat_vfx_pool.h"
#include "game/vfx/effect_library.h"

namespace brasswold::cover {

namespace {

using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
namespace math = engine::math;
namespace physics = engine::physics;
namespace render = engine::render;

// Both the collider and the visible model are sized from these, so what blocks a shot matches what
// is drawn.
constexpr float kCrateSize = 1.5f;
constexpr float kBarrelRadius = 0.5f;
constexpr float kBarrelHeight = 1.3f;

struct ObstaclePalette {
  std::shared_ptr<render::Material> crate, crateBand, barrel, barrelRing, charred;
};

// Made on the first call and kept for the rest of the run, so all built obstacles share these five
// materials.
const ObstaclePalette& Palette() {
  static const ObstaclePalette p = [] {
    ObstaclePalette c;
    c.crate = render::CreateLitMaterial(Vector4(0.66f, 0.46f, 0.24f, 1), "Obstacle Crate");
    c.crateBand = render::CreateLitMaterial(Vector4(0.38f, 0.25f, 0.12f, 1), "Obstacle Band");
    c.barrel = render::CreateLitMaterial(Vector4(0.72f, 0.22f, 0.16f, 1), "Obstacle Barrel");
    c.barrelRing = render::CreateLitMaterial(Vector4(0.25f, 0.25f, 0.27f, 1), "Obstacle Ring");
    c.charred = render::CreateLitMaterial(Vector4(0.13f, 0.12f, 0.11f, 1), "Obstacle Charred");
    return c;
  }();
  return p;
}

// The wreck's colour of a prop's material: the same hue, scorched darker. One per material.
std::shared_ptr<render::Material> ScorchedOf(const std::shared_ptr<render::Material>& base) {
  // Keyed by material id, so props that share a material share its wreck copy too. The colour is
  // read when the copy is made; a later change to the base material does not reach it.
  static std::map<uint64_t, std::shared_ptr<render::Material>> cache;
  if (!base) return Palette().charred;
  auto& slot = cache[base->id()];
  if (!slot) {
    Vector4 colour = base->color();
    // Only the colour channels are darkened and the alpha is forced to 1: the crate's (0.66, 0.46,
    // 0.24) becomes about (0.30, 0.21, 0.11).
    colour = Vector4(Vector3(colour) * 0.45f, 1.0f);
    slot = render::CreateLitMaterial(colour, base->name() + " (Wreck)");
  }
  return slot;
}

GameObject* Piece(render::PrimitiveType type, const std::string& name, GameObject* parent,
                  Vector3 localPosition, Vector3 scale, float yawDegrees, float tiltDegrees,
                  const std::shared_ptr<render::Material>& material) {
  GameObject* g = render::CreatePrimitive(type, name, parent);
  g->transform().SetLocalPosition(localPosition);
  g->transform().SetLocalRotation(math::Euler(tiltDegrees, yawDegrees, 0.0f));
  g->transform().SetLocalScale(scale);
  g->GetComponent<render::MeshRenderer>()->SetSharedMaterial(material);
  return g;
}

// Rubble on the obstacle's footprint: a low stump and planks strewn around it. No colliders:
// the wreck stops neither shots nor walkers.
GameObject* BuildWreck(GameObject* prop, Vector3 size, bool round,
                       const std::shared_ptr<render::Material>& material) {
  GameObject* wreck = GameObject::Create("Wreck", prop);
  const auto scorched = ScorchedOf(material);
  const auto& charred = Palette().charred;
  // A quarter of the prop's height, but at most 0.3 m: a prop 0.8 m tall leaves 0.2 m, one 2 m
  // tall leaves 0.3 m.
  const float stumpHeight = std::min(0.3f, size.y * 0.25f);
  if (round) {
    // The cylinder primitive is two units tall at scale 1, so its vertical scale is half the
    // wanted height, while the box below takes the full height.
    Piece(render::PrimitiveType::Cylinder, "Stump", wreck, {0, stumpHeight * 0.5f, 0},
          {size.x * 0.85f, stumpHeight * 0.5f, size.z * 0.85f}, 0, 0, scorched);
  } else {
    Piece(render::PrimitiveType::Box, "Stump", wreck, {0, stumpHeight * 0.5f, 0},
          {size.x * 0.8f, stumpHeight, size.z * 0.8f}, 0, 0, scorched);
  }
  const float reach = std::max(size.x, size.z);
  const float plankLength = reach * 0.55f;
  for (int i = 0; i < 5; ++i) {
    // Fixed arithmetic instead of random numbers, so a prop of a given size always leaves the same
    // rubble. The planks lie at 17, 89, 161, 233 and 305 degrees, at 0.45, 0.57 or 0.69 of the
    // reach; with a reach of 2 m that is 0.9, 1.14 or 1.38 m from the middle.
    const float angle = static_cast<float>(i) * 72.0f + 17.0f;
    const float radians = angle * math::kPi / 180.0f;
    const float distance = reach * (0.45f + 0.12f * static_cast<float>(i % 3));
    const Vector3 at(std::cos(radians) * distance, 0.05f, std::sin(radians) * distance);
    Piece(render::PrimitiveType::Box, "Plank", wreck, at, {plankLength, 0.08f, 0.2f},
          angle + 40.0f * static_cast<float>(i % 2), i % 2 == 0 ? 8.0f : -6.0f,
          i == 2 ? charred : scorched);
  }
  // Raised by half its 8 mm thickness, so its underside lies level with the wreck's origin.
  Piece(render::PrimitiveType::Box, "Scorch", wreck, {0, 0.004f, 0},
        {reach * 1.5f, 0.008f, reach * 1.5f}, 23.0f, 0, charred);
  // Inactive from the start, so the rubble does not show together with the intact look.
  wreck->SetActive(false);
  return wreck;
}

// The prop's size from its renderers, taken around its own position (props stand upright), and
// how far below that position its foot lies.
struct PropExtent {
  Vector3 size{1.0f};
  float foot = 0.0f;
};

// The footprint is centred on the prop's position, so each horizontal size is twice the farther
// side: a prop reaching from x = -0.5 to x = 1 around its origin counts as 2 m wide, not 1.5 m.
// The height is the true height of the box, at least 0.1 m. A prop without renderers counts as a 1
// m cube with its foot at its origin.
PropExtent MeasureProp(GameObject* prop) {
  std::vector<render::Renderer*> renderers;
  prop->GetComponentsInChildren<render::Renderer>(renderers, true);
  if (renderers.empty()) return {};
  // Starts from a real renderer's box, since an empty box at the world origin would stretch the
  // result to there.
  engine::Bounds box = renderers.front()->bounds();
  for (const render::Renderer* r : renderers) box.Encapsulate(r->bounds());
  const Vector3 origin = prop->transform().position();
  const Vector3 reach = glm::max(glm::abs(box.max() - origin), glm::abs(box.min() - origin));
  PropExtent extent;
  extent.size = Vector3(2.0f * reach.x, std::max(0.1f, box.max().y - box.min().y), 2.0f * reach.z);
  extent.foot = box.min().y - origin.y;
  return extent;
}

}  // namespace

const std::shared_ptr<render::Material>& GrassMaterial() {
  static const std::shared_ptr<render::Material> material =
      render::CreateLitMaterial(Vector4(0.34f, 0.58f, 0.24f, 1.0f), "Bush Grass");
  return material;
}

// Position and rotation are set in world space after parenting, so the parent's own placement does
// not shift the tile. Turns repeat after four: 5 gives the same 90 degrees as 1.
GameObject* BuildGrassTile(GameObject* parent, Vector3 position, int variant, int quarterTurns) {
  engine::core::ConstructionScope scope;
  GameObject* tile = GameObject::Create("Grass Tile", parent);
  tile->transform().SetPosition(position);
  tile->transform().SetRotation(
      math::Euler(0.0f, 90.0f * static_cast<float>(quarterTurns % 4), 0.0f));
  tile->AddComponent<render::MeshFilter>(maps::MapMeshes::GrassTile(variant));
  auto* renderer = tile->AddComponent<render::MeshRenderer>();
  renderer->SetSharedMaterial(GrassMaterial());
  // Grass has no shadow of its own worth drawing under a hero.
  renderer->SetShadowCastingMode(render::ShadowCastingMode::Off);
  return tile;
}

GameObject* BuildBushPatch(GameObject* parent, Vector3 centre,
                           std::span<const engine::Vector2Int> cells, const std::string& name) {
  engine::core::ConstructionScope scope;
  GameObject* patch = GameObject::Create(name, parent);
  patch->transform().SetPosition(centre);
  for (const engine::Vector2Int& cell : cells) {
    const Vector3 at = centre + Vector3(static_cast<float>(cell.x) * kBushCellSize, 0.0f,
                                        static_cast<float>(cell.y) * kBushCellSize);
    // Neighbours differ in mesh and turn, so a patch reads as one thicket.
    const int variant = (cell.x + cell.y) & 1;
    // Masking keeps the result in 0..3 for negative offsets too, where a remainder could be
    // negative. Cell (1, 0) gets three turns and (0, 1) gets one, both with mesh 1; (1, 1) gets
    // mesh 0 and no turn, as 8 & 3 is 0.
    const int turns = (cell.x * 3 + cell.y * 5) & 3;
    BuildGrassTile(patch, at, variant, turns);
  }
  return patch;
}

GameObject* BuildBushPatch(GameObject* parent, Vector3 centre, int width, int depth,
                           const std::string& name) {
  std::vector<engine::Vector2Int> cells;
  // A size of zero or less becomes one cell, so a patch has at least one tile.
  width = std::max(1, width);
  depth = std::max(1, depth);
  for (int z = 0; z < depth; ++z) {
    for (int x = 0; x < width; ++x) cells.emplace_back(x, z);
  }
  // Offsets from the first cell; move the centre so the rectangle sits around it.
  const Vector3 first = centre - Vector3(static_cast<float>(width - 1) * 0.5f * kBushCellSize, 0.0f,
                                         static_cast<float>(depth - 1) * 0.5f * kBushCellSize);
  // The patch object stands on the first cell, not at `centre`: 3 x 2 cells around the origin put
  // it at x = -2, z = -1, with tiles from there to x = 2, z = 1.
  GameObject* patch = BuildBushPatch(parent, first, cells, name);
  return patch;
}

std::vector<GameObject*> PlantGrass(std::span<GameObject* const> beds) {
  engine::core::ConstructionScope scope;
  std::vector<GameObject*> tiles;
  for (GameObject* bed : beds) {
    // Empty entries are skipped, so the result can be shorter than `beds` and its indexes need not
    // match.
    if (!bed) continue;
    const Vector3 at = bed->transform().position();
    // Rounded to the nearest cell, because truncation would put beds at x = -1.9 and x = 0 in the
    // same cell and give them the same look.
    const int cellX = static_cast<int>(std::lround(at.x / kBushCellSize));
    const int cellZ = static_cast<int>(std::lround(at.z / kBushCellSize));
    tiles.push_back(BuildGrassTile(bed, at, (cellX + cellZ) & 1, (cellX * 3 + cellZ * 5) & 3));
  }
  return tiles;
}

vfx::CombatVfxPool* AddObstacleEffects(GameObject* holder) {
  engine::core::ConstructionScope scope;
  // Registered first, so that the template look-up below can find the explosion.
  vfx::RegisterEffectLibrary();
  auto* pool = holder->AddComponent<vfx::CombatVfxPool>();
  pool->Configure(nullptr, nullptr, engine::core::Templates::Find(vfx::effect_paths::kExplosion),
                  nullptr, 1, 2);
  return pool;
}

DestructibleObstacle* MakeDestructible(GameObject* prop, float maxHealth,
                                       vfx::CombatVfxPool* sharedEffects) {
  if (!prop) return nullptr;
  engine::core::ConstructionScope scope;

  // Measured before the wreck exists: the search includes inactive objects and would count the
  // rubble as part of the prop.
  const PropExtent extent = MeasureProp(prop);
  std::shared_ptr<render::Material> material;
  // The first renderer found lends its material to the wreck; without one the rubble is plain
  // charred.
  if (auto* first = prop->GetComponentInChildren<render::Renderer>(true)) {
    material = first->sharedMaterial();
  }
  // One capsule or sphere collider, even a trigger, is enough for the round stump; otherwise the
  // stump is a box.
  const bool round = prop->GetComponentInChildren<physics::CapsuleCollider>(true) ||
                     prop->GetComponentInChildren<physics::SphereCollider>(true);

  // The prop's current look becomes the intact visual, in its authored order.
  std::vector<GameObject*> look;
  // Collected before "Intact" is created, so that object is not moved under itself, and before the
  // moves below, which change the child count and indexes. Components on the prop itself, such as
  // the collider of a built crate, stay where they are.
  for (size_t i = 0; i < prop->transform().childCount(); ++i) {
    look.push_back(prop->transform().GetChild(i)->gameObject());
  }
  GameObject* intact = GameObject::Create("Intact", prop);
  intact->transform().SetLocalPosition(Vector3(0.0f));
  for (GameObject* child : look) child->transform().SetParent(&intact->transform(), true);

  DestructibleObstacle::ColliderList colliders;
  std::vector<physics::Collider*> found;
  prop->GetComponentsInChildren<physics::Collider>(found, true);
  for (physics::Collider* collider : found) {
    if (!collider->isTrigger()) colliders.emplace_back(collider);
  }

  GameObject* wreck = BuildWreck(prop, extent.size, round, material);
  // The rubble lies on the ground the prop stood on.
  wreck->transform().SetLocalPosition(Vector3(0.0f, extent.foot, 0.0f));

  // A Health already on the prop keeps its own maximum and `maxHealth` is then ignored; a new one
  // gets at least 1 point.
  auto* health = prop->GetComponent<combat::Health>();
  if (!health) health = prop->AddComponent<combat::Health>(std::max(1.0f, maxHealth));
  vfx::CombatVfxPool* pool = sharedEffects ? sharedEffects : AddObstacleEffects(prop);
  auto* emitter = prop->AddComponent<audio::CombatAudioEmitter>();
  emitter->UseBuiltInDefaults();
  auto* obstacle = prop->AddComponent<DestructibleObstacle>();
  // Comes last because it needs every part made above; the collider list is moved away here and
  // must not be used afterwards.
  obstacle->Configure(health, intact, wreck, std::move(colliders), pool, emitter);
  return obstacle;
}

DestructibleObstacle* BuildDestructibleObstacle(GameObject* parent, Vector3 foot,
                                                const DestructibleObstacleOptions& options,
                                                const std::string& name) {
  engine::core::ConstructionScope scope;
  const ObstaclePalette& colour = Palette();
  const bool crate = options.style == ObstacleStyle::Crate;
  GameObject* root = GameObject::Create(name.empty() ? (crate ? "Crate" : "Barrel") : name, parent);
  root->transform().SetPosition(foot);
  if (crate) {
    const Vector3 size(kCrateSize);
    auto* box = root->AddComponent<physics::BoxCollider>();
    box->SetSize(size);
    // The root stands at the foot, so collider and model are raised by half their height, 0.75 m
    // for the crate.
    box->SetCenter({0, size.y / 2, 0});
    Piece(render::PrimitiveType::Box, "Model", root, {0, size.y / 2, 0}, size, 0, 0, colour.crate);
    // Band and brace are 4 cm larger than the crate, so they stand out 2 cm on each side instead
    // of sharing its faces, which would flicker.
    Piece(render::PrimitiveType::Box, "Band", root, {0, size.y / 2, 0},
          {size.x + 0.04f, 0.18f, size.z + 0.04f}, 0, 0, colour.crateBand);
    Piece(render::PrimitiveType::Box, "Brace", root, {0, size.y / 2, 0},
          {0.18f, size.y + 0.04f, size.z + 0.04f}, 0, 0, colour.crateBand);
  } else {
    auto* capsule = root->AddComponent<physics::CapsuleCollider>();
    capsule->SetRadius(kBarrelRadius);
    capsule->SetHeight(kBarrelHeight);
    capsule->SetCenter({0, kBarrelHeight / 2, 0});
    const float d = 2 * kBarrelRadius;
    Piece(render::PrimitiveType::Cylinder, "Model", root, {0, kBarrelHeight / 2, 0},
          {d, kBarrelHeight / 2, d}, 0, 0, colour.barrel);
    // One ring 0.3 m from each end: at heights 0.3 m and 1.0 m on the 1.3 m barrel.
    for (float h : {0.3f, kBarrelHeight - 0.3f}) {
      Piece(render::PrimitiveType::Cylinder, "Ring", root, {0, h, 0}, {d + 0.05f, 0.04f, d + 0.05f},
            0, 0, colour.barrelRing);
    }
  }
  // Zero or a negative value selects the style's default.
  const float health =
      options.maxHealth > 0.0f ? options.maxHealth : (crate ? kCrateHealth : kBarrelHealth);
  // The pieces must already be children here, since this call measures them and moves them under
  // "Intact".
  return MakeDestructible(root, health, options.sharedEffects);
}

}  // namespace brasswold::cover
