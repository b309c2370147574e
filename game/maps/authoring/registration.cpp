#include "game/maps/authoring/registration.h"

#include "engine/assets/resources.h"
#include "game/maps/authoring/map_asset_templates.h"
#include "game/maps/authoring/map_candidate_batch_report.h"
#include "game/maps/authoring/map_generation_settings.h"
#include "game/maps/authoring/map_theme_definition.h"
#include "game/maps/authoring/map_validation_settings.h"

namespace brasswold::maps::authoring {

void RegisterMapAuthoring() {
  // The catalogue and theme data name these templates; they must exist before any is read.
  RegisterMapAssetTemplates();
  engine::assets::Resources::RegisterType<MapValidationSettings>();
  engine::assets::Resources::RegisterType<MapCandidateBatchReport>();
  engine::assets::Resources::RegisterType<MapThemeDefinition>();
  engine::assets::Resources::RegisterType<MapGenerationSettings>();
}

}  // namespace brasswold::maps::authoring
