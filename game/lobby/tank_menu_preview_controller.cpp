/*
 * Replaces the model under the preview's root when another hero is asked for. The new instance is
 * built and placed completely before the old one is destroyed and the id recorded, so a request
 * that fails early leaves the preview and its id untouched.
 */
#include "game/lobby/tank_menu_preview_controller.h"

#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"

namespace brasswold::lobby {

namespace {

using engine::core::GameObject;

void SwitchOffShadows(const engine::core::Scene& scene) {
  for (GameObject* root : scene.rootObjects())
    for (engine::render::Light* light : root->GetComponentsInChildren<engine::render::Light>(true))
      light->SetShadows(engine::render::LightShadows::None);
}

}  // namespace

void TankMenuPreviewController::Awake() {
  currentTankId_.clear();
  const engine::core::Scene* scene = gameObject()->scene();
  if (scene && scene->name() == kMenuSceneName) SwitchOffShadows(*scene);
}

bool TankMenuPreviewController::ShowTank(const std::string& tankId) {
  GameObject* root = visualRoot.get();
  if (tankId.empty() || !root) return false;
  // The same id again counts as success without building a second copy.
  if (tankId == currentTankId_) return true;
  const auto catalog = characters::CharacterCatalog::Load();
  const auto loadout = catalog ? catalog->Resolve(tankId) : nullptr;
  // The catalog, the id's loadout or its visual may be missing; nothing has been changed up to
  // here.
  if (!loadout || !loadout->Visual()) return false;

  GameObject* instance = engine::core::Instantiate(*loadout->Visual(), root);
  instance->SetName(kInstancePrefix + tankId);
  for (engine::render::Renderer* renderer :
       instance->GetComponentsInChildren<engine::render::Renderer>(true)) {
    renderer->SetShadowCastingMode(engine::render::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
  }
  // A hero without a presentation stays at the root's origin with the identity rotation (w comes
  // first) and keeps its template's scale.
  instance->transform().SetLocalPosition({0, 0, 0});
  instance->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  const characters::HeroDefinition* hero = loadout->Hero().get();
  if (const characters::CharacterVisualDefinition* presentation =
          hero ? hero->Presentation().get() : nullptr) {
    instance->transform().SetLocalPosition(presentation->PreviewPosition());
    const float scale = presentation->PreviewScale();
    instance->transform().SetLocalScale({scale, scale, scale});
  }

  // On the first call there is no previous visual, and only the placeholder has to go.
  if (GameObject* previous = spawnedVisual_.get()) GameObject::Destroy(previous);
  if (GameObject* placeholder = initialVisual.get()) placeholder->SetActive(false);
  spawnedVisual_ = instance;
  currentTankId_ = tankId;
  return true;
}

}  // namespace brasswold::lobby
