/*
 * Finds the scene and titles of a game mode in a list that is filled from a data asset through the
 * two DescribeFields methods.
 */
#include "game/frontend/match_scene_routing.h"

#include <utility>

namespace brasswold::frontend {

MatchSceneRouting::Route::Route(common::GameModeKind mode, std::string modeLabel,
                                std::string mapLabel, std::string scenePath)
    : mode_(mode),
      modeLabel_(std::move(modeLabel)),
      mapLabel_(std::move(mapLabel)),
      scenePath_(std::move(scenePath)) {}

void MatchSceneRouting::Route::DescribeFields(engine::assets::FieldList<Route>& f) {
  // The quoted names are the keys of the authored asset, so renaming one means changing the asset
  // too.
  f.Enum("mode", &Route::mode_, common::GameModeKind::Annihilation);
  f.String("modeLabel", &Route::modeLabel_);
  f.String("mapLabel", &Route::mapLabel_);
  f.String("scenePath", &Route::scenePath_);
}

bool MatchSceneRouting::TryGetRoute(common::GameModeKind mode, const Route*& route) const {
  for (const auto& entry : routes_) {
    if (entry && entry->Mode() == mode) {
      // Points into routes_, so the pointer must not be used after SetRoutes or once the asset is
      // gone. Empty entries were passed over above.
      route = &*entry;
      return true;
    }
  }
  route = nullptr;
  return false;
}

void MatchSceneRouting::DescribeFields(engine::assets::FieldList<MatchSceneRouting>& f) {
  f.Array("routes", &MatchSceneRouting::routes_);
}

}  // namespace brasswold::frontend
