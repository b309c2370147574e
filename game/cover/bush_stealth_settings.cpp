/*
 * Moves the bush tuning between JSON and memory, resolving mesh paths and shader names to live
 * objects on reading and turning them back into text on writing. DescribeFields ties each JSON key
 * to its member, default and, where needed, codec. LoadShipped starts the load and turns an asset
 * error into a logged message and a null result.
 */
#include "game/cover/bush_stealth_settings.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "game/maps/map_meshes.h"

namespace brasswold::cover {

using engine::assets::Json;
using engine::assets::OrderedJson;
using engine::assets::ReadContext;

void GrassMeshListCodec::Read(const Json& j, Value& out, ReadContext& ctx) {
  if (j.is_null()) {
    out.clear();
    return;
  }
  if (!j.is_array())
    ctx.Fail("expected an array of mesh paths, got " + engine::assets::DescribeJson(j));
  // Entries gather in a local list, and out is replaced only after the loop has gone through the
  // whole array.
  Value meshes;
  for (size_t i = 0; i < j.size(); ++i) {
    // Enters the index in the context for this one iteration, so a failure can be tied to its
    // entry.
    ReadContext::Scope scope(ctx, i);
    if (!j[i].is_string()) {
      ctx.Fail("expected a mesh path, got " + engine::assets::DescribeJson(j[i]));
    }
    const auto& path = j[i].get_ref<const std::string&>();
    auto mesh = maps::MapMeshes::Find(path);
    if (!mesh) ctx.Fail("no map mesh \"" + path + "\"");
    meshes.push_back(std::move(mesh));
  }
  out = std::move(meshes);
}

OrderedJson GrassMeshListCodec::Write(const Value& v) {
  OrderedJson paths = OrderedJson::array();
  for (const auto& mesh : v) {
    const std::string path = maps::MapMeshes::PathOf(mesh.get());
    // A mesh without a known path keeps its place as null, so the array stays as long as the list.
    paths.push_back(path.empty() ? OrderedJson(nullptr) : OrderedJson(path));
  }
  return paths;
}

void ShaderByNameCodec::Read(const Json& j, Value& out, ReadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string())
    ctx.Fail("expected a shader name or null, got " + engine::assets::DescribeJson(j));
  const auto& name = j.get_ref<const std::string&>();
  if (name.empty()) {
    out = nullptr;
    return;
  }
  out = engine::render::Shader::Find(name);
  if (!out) ctx.Fail("no shader \"" + name + "\"");
}

OrderedJson ShaderByNameCodec::Write(const Value& v) {
  return v ? OrderedJson(v->name()) : OrderedJson(nullptr);
}

bool BushStealthSettings::IsGameplayGrass(const engine::render::Mesh* mesh) const {
  if (!mesh) return false;
  // Compares pointers, so a second mesh with equal geometry does not count. The null test above
  // also keeps a null argument from matching a null list entry.
  return std::any_of(gameplayGrassMeshes_.begin(), gameplayGrassMeshes_.end(),
                     [mesh](const auto& m) { return m.get() == mesh; });
}

void BushStealthSettings::ConfigureReveal(float proximityRadius, float afterAttack,
                                          float afterDamage) {
  // Values are stored unchecked and clamped by the getters: a radius of -2 stays -2 here and reads
  // as 0.
  bushProximityRevealRadius_ = proximityRadius;
  revealAfterAttackDuration_ = afterAttack;
  revealAfterDamageDuration_ = afterDamage;
}

void BushStealthSettings::ConfigurePresentation(
    float localAlpha, float grassAlpha, float grassRadius,
    std::shared_ptr<engine::render::Shader> readability) {
  localHiddenAlpha_ = localAlpha;
  visibleTankGrassAlpha_ = grassAlpha;
  visibleTankGrassRadius_ = grassRadius;
  readabilityShader_ = std::move(readability);
}

void BushStealthSettings::ConfigureGrass(std::vector<std::shared_ptr<engine::render::Mesh>> meshes,
                                         engine::Bounds tileVolume) {
  gameplayGrassMeshes_ = std::move(meshes);
  // Bounds is split into the two vectors that GrassTileBox can describe as fields; GrassTileVolume
  // joins them again.
  grassTileVolume_.center = tileVolume.center;
  grassTileVolume_.extents = tileVolume.extents;
}

std::shared_ptr<BushStealthSettings> BushStealthSettings::LoadShipped() {
  try {
    return engine::assets::Resources::Load<BushStealthSettings>(ResourceName);
  } catch (const engine::assets::AssetError& error) {
    engine::core::Log::Error("Bushes", std::string("bush concealment is off: ") + error.what());
    return nullptr;
  }
}

void BushStealthSettings::DescribeFields(engine::assets::FieldList<BushStealthSettings>& f) {
  using S = BushStealthSettings;
  // The defaults in this table repeat the member initialisers in the header. Change both together,
  // because BushStealthWorld::Initialize can fall back on a default-constructed object that never
  // passes through here.
  f.Float("bushProximityRevealRadius", &S::bushProximityRevealRadius_, 4.0f);
  f.Float("revealAfterAttackDuration", &S::revealAfterAttackDuration_, 1.0f);
  f.Float("revealAfterDamageDuration", &S::revealAfterDamageDuration_, 1.0f);
  f.Float("localHiddenAlpha", &S::localHiddenAlpha_, 0.7f);
  f.Float("visibleTankGrassAlpha", &S::visibleTankGrassAlpha_, 0.2f);
  f.Float("visibleTankGrassRadius", &S::visibleTankGrassRadius_, 5.0f);
  f.Add<std::shared_ptr<engine::render::Shader>, ShaderByNameCodec>(
      "readabilityShader", &S::readabilityShader_, nullptr);
  f.Add<std::vector<std::shared_ptr<engine::render::Mesh>>, GrassMeshListCodec>(
      "gameplayGrassMeshes", &S::gameplayGrassMeshes_, {});
  f.Record("grassTileVolume", &S::grassTileVolume_);
}

}  // namespace brasswold::cover
