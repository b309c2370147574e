/*
 * Turns a fixed table of primitive shapes into named object templates that can be built on demand.
 * Registration walks the table and stores one builder per row under the row's path; no object is
 * made until a builder is called. A builder then creates a root object and hangs one primitive per
 * part under it, taking each material from a cache that copies of the same template share. The
 * builders and the cache both hold on to addresses inside the table, so the table must stay in
 * place and unchanged for the life of the program.
 */
#include "game/maps/authoring/map_asset_templates.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace brasswold::maps::authoring {

namespace {

using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
using engine::render::PrimitiveType;

// One primitive of a template. Position and size are relative to the template's root, so moving,
// turning or scaling the root carries the parts along.
struct Part {
  PrimitiveType shape;
  Vector3 position;  // local centre
  Vector3 size;      // local scale of the unit primitive
  Vector4 colour;
};

// One row of the table. The name is used three times: as the end of the registered path, as the
// name of the root object and as the name passed to its materials. It is a bare pointer, so it
// must point to text that outlives the table, as string literals do.
struct TemplateSpec {
  const char* name;
  std::vector<Part> parts;
};

constexpr Vector4 kGrass{0.36f, 0.55f, 0.28f, 1};
constexpr Vector4 kSand{0.82f, 0.72f, 0.50f, 1};
constexpr Vector4 kSnow{0.90f, 0.93f, 0.97f, 1};
constexpr Vector4 kStone{0.55f, 0.55f, 0.57f, 1};
constexpr Vector4 kDirt{0.50f, 0.40f, 0.30f, 1};
// Shared by the steel barricade, the flag pole, the pipe and the arena barrel; a new tint changes
// all four.
constexpr Vector4 kSteel{0.45f, 0.48f, 0.52f, 1};
constexpr Vector4 kWood{0.55f, 0.38f, 0.22f, 1};
constexpr Vector4 kRock{0.48f, 0.46f, 0.44f, 1};
constexpr Vector4 kLeaf{0.22f, 0.45f, 0.20f, 1};
constexpr Vector4 kCloud{0.95f, 0.96f, 0.98f, 1};
constexpr Vector4 kStorm{0.62f, 0.64f, 0.70f, 1};

// A tile two metres square and 0.4 m thick, centred on its origin (the visual pass fits it to
// the cell and puts its top at ground height).
TemplateSpec Ground(const char* name, Vector4 colour) {
  return {name, {{PrimitiveType::Box, {0, 0, 0}, {2.0f, 0.4f, 2.0f}, colour}}};
}

// The centre is raised by half the height so that the base rests at y = 0: a height of 1.2 puts
// the centre at 0.6.
TemplateSpec Box(const char* name, Vector3 size, Vector4 colour) {
  return {name, {{PrimitiveType::Box, {0, size.y / 2, 0}, size, colour}}};
}

// Both spheres reach slightly below the root so that the rock looks set into the ground. The large
// one has its centre at 0.35 and half its height at 0.4 of the size, so a rock of size 1.8 sinks
// by 0.09; the small one sinks by the same amount.
TemplateSpec Rock(const char* name, float size, Vector4 colour) {
  return {
      name,
      {{PrimitiveType::Sphere, {0, size * 0.35f, 0}, {size, size * 0.8f, size * 0.9f}, colour},
       {PrimitiveType::Sphere, {size * 0.25f, size * 0.2f, 0.1f}, Vector3(size * 0.5f), colour}}};
}

TemplateSpec Plant(const char* name, float size, Vector4 colour) {
  return {name, {{PrimitiveType::Sphere, {0, size * 0.5f, 0}, Vector3(size), colour}}};
}

// Clouds are puffs of spheres below the ground plane's edge; heavy ones are wider and darker.
TemplateSpec Cloud(const char* name, float width, bool heavy) {
  const Vector4 colour = heavy ? kStorm : kCloud;
  // The side puffs reach past the nominal width: at width 9 the cloud spans x from -4.725 to 4.95.
  // Unlike the boxes it is centred on its root, not rested on it.
  return {name,
          {{PrimitiveType::Sphere, {0, 0, 0}, {width, width * 0.45f, width * 0.7f}, colour},
           {PrimitiveType::Sphere, {width * 0.3f, width * 0.12f, 0}, Vector3(width * 0.5f), colour},
           {PrimitiveType::Sphere,
            {-width * 0.3f, width * 0.08f, width * 0.1f},
            Vector3(width * 0.45f),
            colour}}};
}

// Built on the first call and never changed afterwards, so pointers to its rows and parts stay
// valid.
const std::vector<TemplateSpec>& Specs() {
  // Names must be unique, because a second row with the same name would replace the first one's
  // builder. The header spells out the path of BW_Destructible_Crate separately, so renaming that
  // row means changing both.
  static const std::vector<TemplateSpec> specs = {
      Ground("BW_Ground_Grass_Top", kGrass),
      Ground("BW_Ground_Sand_Top", kSand),
      Ground("BW_Ground_Snow_Top", kSnow),
      Ground("BW_Ground_Stone_Top", kStone),
      Ground("BW_Ground_Dirt_Path_Top", kDirt),
      Box("BW_Barricade_Steel", {1.8f, 1.2f, 0.6f}, kSteel),
      {"BW_Wooden_Spike_Row",
       {{PrimitiveType::Box, {0, 0.3f, 0}, {1.8f, 0.6f, 0.5f}, kWood},
        {PrimitiveType::Cylinder, {-0.6f, 0.9f, 0}, {0.2f, 0.4f, 0.2f}, kWood},
        {PrimitiveType::Cylinder, {0.6f, 0.9f, 0}, {0.2f, 0.4f, 0.2f}, kWood}}},
      Box("BW_Concrete_Block", {1.6f, 1.1f, 1.6f}, kStone),
      Rock("BW_Rock_A_01", 1.8f, kRock),
      Rock("BW_Rock_A_02", 0.9f, kRock),
      Rock("BW_Rock_B_01", 1.6f, {0.42f, 0.40f, 0.38f, 1}),
      Rock("BW_Rock_Sandstone", 1.2f, {0.76f, 0.58f, 0.40f, 1}),
      Rock("BW_Rock_Ice", 1.1f, {0.70f, 0.85f, 0.95f, 1}),
      {"BW_Broken_Wall_A_02",
       {{PrimitiveType::Box, {0, 0.8f, 0}, {1.9f, 1.6f, 0.5f}, kStone},
        {PrimitiveType::Box, {0.55f, 1.8f, 0}, {0.8f, 0.4f, 0.5f}, kStone}}},
      Box("BW_Dungeon_Pillar", {1.2f, 2.6f, 1.2f}, {0.35f, 0.33f, 0.38f, 1}),
      Box("BW_Crate_Stack", {1.4f, 1.4f, 1.4f}, kWood),
      Box("BW_Sandbag_Wall", {1.8f, 0.9f, 0.8f}, {0.70f, 0.62f, 0.45f, 1}),
      Box("BW_Construction_Barricade", {1.8f, 1.0f, 0.4f}, {0.92f, 0.55f, 0.15f, 1}),
      Box("BW_Fence_Section", {1.9f, 1.2f, 0.2f}, kWood),
      Box("BW_Ammo_Box", {0.6f, 0.4f, 0.4f}, {0.30f, 0.38f, 0.22f, 1}),
      {"BW_Flag",
       {{PrimitiveType::Cylinder, {0, 0.9f, 0}, {0.08f, 0.9f, 0.08f}, kSteel},
        {PrimitiveType::Box, {0.3f, 1.5f, 0}, {0.6f, 0.4f, 0.02f}, {0.85f, 0.2f, 0.2f, 1}}}},
      {"BW_Tire_Pile",
       {{PrimitiveType::Cylinder, {0, 0.15f, 0}, {0.8f, 0.15f, 0.8f}, {0.12f, 0.12f, 0.12f, 1}},
        {PrimitiveType::Cylinder, {0, 0.45f, 0}, {0.8f, 0.15f, 0.8f}, {0.12f, 0.12f, 0.12f, 1}}}},
      {"BW_Wooden_Sign",
       {{PrimitiveType::Box, {0, 0.5f, 0}, {0.1f, 1.0f, 0.1f}, kWood},
        {PrimitiveType::Box, {0, 1.0f, 0}, {0.8f, 0.4f, 0.06f}, kWood}}},
      {"BW_Modular_Pipe", {{PrimitiveType::Cylinder, {0, 0.25f, 0}, {0.5f, 0.6f, 0.5f}, kSteel}}},
      Plant("BW_Bush_Round", 0.9f, kLeaf),
      Plant("BW_Grass_Tuft", 0.5f, {0.40f, 0.62f, 0.30f, 1}),
      Plant("BW_Flower_Patch", 0.5f, {0.85f, 0.55f, 0.70f, 1}),
      {"BW_Cactus", {{PrimitiveType::Capsule, {0, 0.7f, 0}, {0.35f, 0.7f, 0.35f}, kLeaf}}},
      Plant("BW_Dry_Shrub", 0.6f, {0.55f, 0.50f, 0.30f, 1}),
      Plant("BW_Frost_Fern", 0.6f, {0.60f, 0.78f, 0.80f, 1}),
      Cloud("BW_Cloud_01", 9.0f, true),
      Cloud("BW_Cloud_02", 8.0f, true),
      Cloud("BW_Cloud_03", 6.0f, false),
      Cloud("BW_Cloud_04", 5.5f, false),
      Cloud("BW_Cloud_05", 5.0f, false),
      Cloud("BW_Cloud_06", 4.5f, false),
      Cloud("BW_Cloud_07", 4.0f, false),
      Cloud("BW_Cloud_08", 4.0f, false),
      Cloud("BW_Cloud_09", 3.5f, false),
      Cloud("BW_Cloud_10", 3.0f, false),
      Box("BW_Arena_Wall", {2.0f, 2.4f, 2.0f}, {0.58f, 0.54f, 0.48f, 1}),
      Box("BW_Arena_Low_Cover", {2.0f, 1.0f, 2.0f}, {0.50f, 0.52f, 0.56f, 1}),
      Box("BW_Arena_Crate", {1.3f, 1.3f, 1.3f}, kWood),
      {"BW_Arena_Barrel", {{PrimitiveType::Cylinder, {0, 0.6f, 0}, {1.0f, 0.6f, 1.0f}, kSteel}}},
      Box("BW_Arena_Chest", {1.4f, 1.4f, 1.4f}, {0.18f, 0.42f, 0.46f, 1}),
      Ground("BW_Arena_Bush_Bed", {0.27f, 0.40f, 0.22f, 1}),
      Box("BW_Destructible_Crate", {1.4f, 1.2f, 1.4f}, {0.62f, 0.45f, 0.25f, 1}),
  };
  return specs;
}

// One material per part, shared by every copy of the template.
const std::shared_ptr<engine::render::Material>& MaterialOf(const TemplateSpec& spec,
                                                            const Part& part) {
  // Keyed by the part's address, not by its colour: two parts of equal colour still get separate
  // materials. Entries are never removed, so each material lives until the program ends.
  static std::map<const Part*, std::shared_ptr<engine::render::Material>> materials;
  auto& material = materials[&part];
  if (!material) material = engine::render::CreateLitMaterial(part.colour, spec.name);
  return material;
}

GameObject* Build(const TemplateSpec& spec, GameObject* parent) {
  GameObject* root = GameObject::Create(spec.name, parent);
  int index = 0;
  for (const Part& part : spec.parts) {
    // Parts are numbered from 0 in table order, as in "BW_Flag Part 0" for the pole and "BW_Flag
    // Part 1" for the cloth.
    GameObject* g = engine::render::CreatePrimitive(
        part.shape, std::string(spec.name) + " Part " + std::to_string(index++), root);
    g->transform().SetLocalPosition(part.position);
    g->transform().SetLocalScale(part.size);
    g->GetComponent<engine::render::MeshRenderer>()->SetSharedMaterial(MaterialOf(spec, part));
  }
  return root;
}

}  // namespace

// Only joins the two strings and does not check that such a template exists: "BW_Flag" gives
// "Brasswold/Maps/Assets/BW_Flag".
std::string MapAssetTemplatePath(std::string_view objectName) {
  return std::string(kMapAssetTemplateRoot) + std::string(objectName);
}

void RegisterMapAssetTemplates() {
  for (const TemplateSpec& spec : Specs()) {
    // The builder captures the row by reference. That holds up after this loop ends because the
    // row belongs to the static table, not to the loop.
    engine::core::Templates::Register(MapAssetTemplatePath(spec.name),
                                      [&spec](GameObject* parent) { return Build(spec, parent); });
  }
}

}  // namespace brasswold::maps::authoring
