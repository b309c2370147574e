/*
 * Tries out, before play, what entering each mode depends on, and stops at the first failure with
 * an error that names the file. CheckModes takes the modes from the enum's name table, so a mode
 * added there is checked without a change here. The routes are loaded once and searched anew for
 * each mode.
 */
#include "game/match/mode_check.h"

#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "game/common/match_types.h"
#include "game/frontend/match_scene_routing.h"
#include "game/match/game_mode_definition.h"

namespace brasswold::match {

namespace {

using engine::assets::AssetError;
using engine::assets::ReadContext;
using engine::assets::Resources;
using frontend::MatchSceneRouting;

void CheckDefinition(common::GameModeKind kind) {
  const std::string path = GameModeDefinition::ResourcePathFor(kind);
  const auto definition = Resources::Load<GameModeDefinition>(path);
  if (!definition) {
    throw AssetError(Resources::FileFor(path) + ": the definition of the " + ToString(kind) +
                     " mode is missing");
  }
  // The path is chosen by mode, but the kind is read from the file, so a definition stored under
  // another mode's path is caught here.
  if (definition->ModeKind() != kind) {
    ReadContext ctx(Resources::FileFor(path));
    ReadContext::Scope scope(ctx, "modeKind");
    ctx.Fail(ToString(definition->ModeKind()) + " in the definition of the " + ToString(kind) +
             " mode");
  }
}

void CheckRoute(const MatchSceneRouting& routing, common::GameModeKind kind) {
  ReadContext ctx(Resources::FileFor(routing.path()));
  ReadContext::Scope scope(ctx, "routes");
  const auto& routes = routing.Routes();
  // Null entries and other modes' routes are passed over, and the return below ends the search at
  // the first match. With two routes to one mode, a bad scene in the second goes unreported.
  for (size_t i = 0; i < routes.size(); ++i) {
    if (!routes[i] || routes[i]->Mode() != kind) continue;
    // The first route of a mode is the one a match takes.
    ReadContext::Scope item(ctx, i);
    ReadContext::Scope field(ctx, "scenePath");
    const std::string& scene = routes[i]->ScenePath();
    if (scene.empty()) ctx.Fail("the " + ToString(kind) + " route names no scene");
    if (!engine::core::SceneManager::IsRegistered(scene)) {
      ctx.Fail("no scene \"" + scene + "\" is built into this program");
    }
    return;
  }
  // Reached only when the loop found no route for the mode.
  ctx.Fail("no route leads to the " + ToString(kind) + " mode");
}

}  // namespace

void CheckModes() {
  const std::string routesPath(MatchSceneRouting::ResourceName);
  const auto routing = Resources::Load<MatchSceneRouting>(routesPath);
  // Must come before the loop, which dereferences the routes for each mode.
  if (!routing) throw AssetError(Resources::FileFor(routesPath) + ": the scene routes are missing");
  for (const auto& [name, kind] : engine::assets::EnumNamesOf<common::GameModeKind>()) {
    CheckDefinition(kind);
    CheckRoute(*routing, kind);
  }
}

}  // namespace brasswold::match
